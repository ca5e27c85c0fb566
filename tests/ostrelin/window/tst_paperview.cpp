// A result's paper in the teachers' window, offscreen over a real database holding
// stored papers: opened from the results tab (button and double click), an older
// result that says it has no questions, the questions' counts on the bank tab, and
// the printed paper read back from its PDF.
#include "ostrelin/window/GradesTab.h"
#include "ostrelin/window/ManagerContext.h"
#include "tests/ostrelin/ManagerFixture.h"
#include "ostrelin/window/PaperDialog.h"
#include "tests/ostrelin/PaperFixture.h"
#include "ostrelin/window/PaperTexts.h"
#include "tests/ostrelin/PrintFixtures.h"
#include "ostrelin/window/RecordsTab.h"
#include "platform/Seams.h"
#include "ostrelin/window/frmOstrelin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ostrelin;

namespace {

// Returns the first row whose cell in column `col` has exactly `text`, skipping rows where that
// cell has no item. Gives -1 when nothing matches, an empty table included, so callers check `row
// >= 0` before using it.
int rowOf(QTableWidget *table, int col, const QString &text)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, col) && table->item(r, col)->text() == text)
            return r;
    return -1;
}

// The row of the results table (a model) whose column `col` shows `text`.
int rowOf(const QAbstractItemModel *model, int col, const QString &text)
{
    // Reads each row's display data as a string in the model's current order, so after a sort the
    // row number it returns is a row number in the sorted view. Gives -1 when no row matches.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, col).data().toString() == text)
            return r;
    return -1;
}

// Always yields columnCount entries, with an empty string where a cell has no item, so an index in
// the list is the column index in the table.
QStringList rowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

// Searches all descendants of `parent` for a button with exactly this caption. A missing button
// stops the whole run through qFatal, because no later step of the test could go on without it.
QPushButton *button(QWidget *parent, const QString &caption)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    qFatal("no button %s", qPrintable(caption));
}

// What the paper dialog showed when it came up over the results tab.
struct SeenPaper {
    // Stays false when no paper dialog became the active modal widget while `open` ran, so tests
    // check it before anything else.
    bool shown = false;
    QString title, head, note;
    bool questionsVisible = false;
    QStringList sections;        // the nine "score / full" cells
    QStringList tabs;
    // One list per table row, each built by rowTexts, so `judge[i].at(c)` is cell (i, c) of the
    // dialog's judge table.
    QList<QStringList> judge, choice;
};

// Runs `open` and reads the paper dialog it brings up, then closes it.
SeenPaper seePaper(const std::function<void()> &open)
{
    SeenPaper seen;
    QTimer poll;   // dies with this call: a dialog that never came leaves nothing behind
    // The paper dialog is modal, so `open` blocks inside the dialog's event loop. This timer
    // callback runs inside that loop, reads the dialog, and closes it, which is what lets `open`
    // return.
    QObject::connect(&poll, &QTimer::timeout, [&seen, &poll] {
        auto *dialog = qobject_cast<PaperDialog *>(QApplication::activeModalWidget());
        // Until the dialog is up there is no matching modal widget, so this tick does nothing and
        // the next one tries again.
        if (!dialog)
            return;
        // Stopped before anything is read, so a later tick cannot read the dialog a second time
        // while it closes.
        poll.stop();
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.head = dialog->head()->text();
        // Visibility is judged relative to the dialog, so a hidden note reads as an empty string,
        // which matches the empty notes expected in the test data.
        seen.note = dialog->note()->isVisibleTo(dialog) ? dialog->note()->text() : QString();
        seen.questionsVisible = dialog->questions()->isVisibleTo(dialog);
        seen.sections = rowTexts(dialog->sections(), 0);
        for (int i = 0; i < dialog->questions()->count(); ++i)
            seen.tabs << dialog->questions()->tabText(i);
        for (int r = 0; r < dialog->judgeTable()->rowCount(); ++r)
            seen.judge << rowTexts(dialog->judgeTable(), r);
        for (int r = 0; r < dialog->choiceTable()->rowCount(); ++r)
            seen.choice << rowTexts(dialog->choiceTable(), r);
        // Closing the dialog ends its modal loop; without this click `open` would never return.
        button(dialog, texts::Close)->click();
    });
    poll.start(10);
    // If no dialog ever opens, `open` returns at once and `seen.shown` stays false.
    open();
    return seen;
}

} // namespace

class TestPaperView : public QObject {
    Q_OBJECT
private:
    // Holds the database file and the exported PDFs for all tests.
    QTemporaryDir dir_;
    QString file_;
    platform::ScopedSeams seams_;
    // Every message-box request the program makes, gathered by the seam set in initTestCase. init
    // clears it before each test, so sizes and texts count for one test only.
    QList<platform::MessageRequest> shown_;

    // Each test builds a fresh window over the same database file, and the unique_ptr destroys
    // that window when the test ends.
    std::unique_ptr<frmOstrelin> window() { return std::make_unique<frmOstrelin>(file_, ExamPassword, demoFiles); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("papers.mdb"));
        // The database is built once: the test database, then the demo data, then the stored demo
        // papers that the tests read.
        auto db = createExamTestDb(file_);
        fillDemo(*db);
        addDemoPapers(*db);
        // Each message is recorded and answered Ok instead of being shown, so no test blocks on a
        // message box and tests can check what was said.
        platform::seams().messageBox = [this](const platform::MessageRequest &request) {
            shown_ << request;
            return platform::MessageAnswer::Ok;
        };
    }
    void init() { shown_.clear(); }

    void resultOpensItsPaper_data()
    {
        QTest::addColumn<QString>("gradeId");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("firstSection");   // 行星齿轮装配
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("tabs");
        // The same judge-tab title appears in the first case's expected tabs.
        const QString nineteen = QStringLiteral("判断题（答对 19 题 / 共 20 题）");
        QTest::newRow("paper-with-answers-by-button")
            << "CJ-2026-03-02-1" << false
            << "学号：2026001　姓名：王浩然　考试日期：2026-03-02　总分：842.5 分（满分 955 分）" << "45 / 60" << ""
            << QStringList{nineteen, QStringLiteral("选择题（答对 9 题 / 共 10 题）")};
        QTest::newRow("paper-by-double-click")
            << "CJ-2026-04-10-1" << true
            << "学号：2026001　姓名：王浩然　考试日期：2026-04-10　总分：900 分（满分 955 分）" << "60 / 60" << ""
            << QStringList{QStringLiteral("判断题（答对 20 题 / 共 20 题）"), QStringLiteral("选择题（答对 10 题 / 共 10 题）")};
        // An empty tabs list means the question tabs must be hidden and the note must read
        // NoQuestions.
        QTest::newRow("older-result-says-so")
            << "CJ-2026-03-02-2" << false
            << "学号：2026002　姓名：李思琪　考试日期：2026-03-02　总分：600 分（满分 955 分）" << "30 / 60"
            << texts::NoQuestions << QStringList{};
        // For a remark the form cannot parse, the note is the stored remark, a newline, then
        // NoQuestions, and the first section shows "— / 60".
        QTest::newRow("remark-not-in-form")
            << "CJ-2026-05-01-1" << true
            << "学号：2026003　姓名：张子轩　考试日期：2026-05-01　总分：300 分（满分 955 分）" << "— / 60"
            << texts::RemarkAsStored.arg(QStringLiteral("旧格式的备注")) + QLatin1Char('\n') + texts::NoQuestions
            << QStringList{};
    }
    void resultOpensItsPaper()
    {
        QFETCH(QString, gradeId);
        QFETCH(bool, doubleClick);
        QFETCH(QString, head);
        QFETCH(QString, firstSection);
        QFETCH(QString, note);
        QFETCH(QStringList, tabs);
        std::unique_ptr<frmOstrelin> manager = window();
        GradesTab *grades = manager->grades();
        manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(manager.get()));
        QTableView *table = grades->table();
        // Sorting puts the rows in an order other than the loaded one, so the row found by grade
        // id and `gradeIdAt(row)` must agree on the view's row numbering.
        table->sortByColumn(3, Qt::DescendingOrder);   // the results shown in another order
        // Column 0 of the results model holds the grade id.
        const int row = rowOf(table->model(), 0, gradeId);
        QVERIFY(row >= 0);
        QCOMPARE(grades->gradeIdAt(row), gradeId);
        const SeenPaper seen = seePaper([&] {
            if (doubleClick) {
                // The cell in column 1 of that row, in viewport coordinates, is where the clicks
                // land.
                const QRect cell = table->visualRect(table->model()->index(row, 1));
                // As a hand does it: the first click, then the second that makes it double.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                // Without a double click, the row is selected and the ViewPaper button opens it.
                table->selectRow(row);
                button(grades, texts::ViewPaper)->click();
            }
        });
        QVERIFY(seen.shown);
        // A paper that opens shows no message box.
        QVERIFY(shown_.isEmpty());
        QCOMPARE(seen.title, texts::PaperTitle.arg(gradeId));
        QCOMPARE(seen.head, head);
        QCOMPARE(seen.sections.size(), 9);
        QCOMPARE(seen.sections.first(), firstSection);
        QCOMPARE(seen.note, note);
        QCOMPARE(seen.questionsVisible, !tabs.isEmpty());
        // Results without questions stop here; their tabs and tables are not checked.
        if (tabs.isEmpty())
            return;
        QCOMPARE(seen.tabs, tabs);
        // The judge table has 20 rows and the choice table 10, and the judge table's first column
        // numbers the rows 1 to 20.
        QCOMPARE(seen.judge.size(), 20);
        QCOMPARE(seen.choice.size(), 10);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(seen.judge[i].first(), QString::number(i + 1));
        if (gradeId == QLatin1String("CJ-2026-03-02-1")) {
            // The third statement answered wrong, the tenth choice left open.
            const QStringList third = seen.judge[2];
            // Column 4 holds the verdict. For the wrong statement, columns 2 and 3 differ, and
            // column 2 is one of the two judge answers; for the first, right statement the two
            // match.
            QCOMPARE(third.at(4), QStringLiteral("× 错"));
            QVERIFY(third.at(2) != third.at(3));
            QVERIFY(QStringList({"正确", "错误"}).contains(third.at(2)));
            QCOMPARE(seen.judge[0].at(4), QStringLiteral("√ 对"));
            QCOMPARE(seen.judge[0].at(2), seen.judge[0].at(3));
            QCOMPARE(seen.choice[9].at(2), QStringLiteral("未答"));
            QCOMPARE(seen.choice[9].at(4), QStringLiteral("× 错"));
            QCOMPARE(seen.choice[9].at(1).count(QLatin1Char('\n')), 4);   // the question, then A … D
        }
    }

    void noResultChosen()
    {
        std::unique_ptr<frmOstrelin> manager = window();
        // With no row selected, ViewPaper must refuse through exactly one message box.
        manager->grades()->table()->clearSelection();
        button(manager->grades(), texts::ViewPaper)->click();
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_[0].text, QStringLiteral("请先在表格中选中一行。"));
    }

    void resultStillInTheJournal()
    {
        std::unique_ptr<frmOstrelin> manager = window();
        // An empty grade id given to showPaper yields the PaperPending message instead of a
        // dialog.
        showPaper(manager->context(), QString(), manager.get());
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_[0].text, texts::PaperPending);
    }

    void bankShowsCounts_data()
    {
        QTest::addColumn<bool>("choiceBank");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("counts");   // drawn, right, rate
        // Each row gives drawn, right and rate: for example, choice 10 drawn twice and right once
        // shows 50%. A question never drawn shows "—" for the rate instead of a percentage of
        // zero.
        QTest::newRow("judge-answered-wrong-once") << false << "3" << QStringList{"1", "0", "0%"};
        QTest::newRow("judge-right-in-both-papers") << false << "12" << QStringList{"2", "2", "100%"};
        QTest::newRow("judge-never-drawn") << false << "45" << QStringList{"0", "0", "—"};
        QTest::newRow("choice-right-once-of-twice") << true << "10" << QStringList{"2", "1", "50%"};
        QTest::newRow("choice-never-drawn") << true << "15" << QStringList{"0", "0", "—"};
    }
    void bankShowsCounts()
    {
        QFETCH(bool, choiceBank);
        QFETCH(QString, key);
        QFETCH(QStringList, counts);
        std::unique_ptr<frmOstrelin> manager = window();
        RecordsTab *banks = manager->banks();
        // Switching the kind loads the chosen bank into the same table.
        banks->setKind(choiceBank ? ImportKind::Select : ImportKind::Judge);
        QTableWidget *table = banks->table();
        const int columns = table->columnCount();
        // The bank's own columns, 8 for choice and 4 for judge, come first, then three statistics
        // columns, giving 11 or 7 columns.
        QCOMPARE(columns, (choiceBank ? 8 : 4) + 3);
        QStringList headings;
        // Collects the last three headings, which must be the statistics headings.
        for (int c = columns - 3; c < columns; ++c)
            headings << table->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, texts::StatsHeadings);
        const int row = rowOf(table, 0, key);
        QVERIFY(row >= 0);
        // `mid(columns - 3)` takes the last three cells of the row: drawn, right and rate.
        QCOMPARE(rowTexts(table, row).mid(columns - 3), counts);
        // The bank's own columns are still the bank's.
        QCOMPARE(rowTexts(table, row).first(), key);
        QVERIFY(shown_.isEmpty());
    }

    void paperPrinted_data()
    {
        QTest::addColumn<QString>("gradeId");
        QTest::addColumn<QStringList>("expected");   // each somewhere in the document
        QTest::newRow("paper-with-answers")
            << "CJ-2026-03-02-1"
            << QStringList{"汽车自动变速器考试试卷", "成绩编号：CJ-2026-03-02-1", "总分：842.5 分（满分 955 分）",
                           "各部分成绩", "C1C3总成装配", "判断题 答对 19 题 / 共 20 题",
                           "选择题 答对 9 题 / 共 10 题", "未答", "× 错", "√ 对"};
        QTest::newRow("older-result-without-questions")
            << "CJ-2026-03-02-2"
            << QStringList{"成绩编号：CJ-2026-03-02-2", "总分：600 分（满分 955 分）", "变矩器装配", "逐题记录",
                           texts::NoQuestions};
    }
    void paperPrinted()
    {
        // Needs pdftotext on the path; without it the test is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
        QFETCH(QString, gradeId);
        QFETCH(QStringList, expected);
        std::unique_ptr<frmOstrelin> manager = window();
        StoredPaper paper;
        QString error;
        // Loads the stored paper straight from the database, without going through the results
        // tab.
        QVERIFY2(loadPaper(*manager->context()->db(), gradeId, &paper, &error), qPrintable(error));
        PaperDialog dialog(paper);
        const QString file = dir_.filePath(gradeId + QStringLiteral(".pdf"));
        const Outcome written = dialog.exportPdf(file);
        QVERIFY2(written.ok, qPrintable(written.message));
        const int pages = printtest::pdfPageCount(file);
        QVERIFY(pages >= 1);
        QString text;
        for (int page = 1; page <= pages; ++page) {
            const QString pageText = printtest::pdfPageText(file, page);
            // Every page must carry its own "page x of n" footer; with two pages, page 1 expects 第
            // 1 页 / 共 2 页.
            QVERIFY2(pageText.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages)), qPrintable(pageText));
            text += pageText;
        }
        // The words of one line may come back with a space between them: compare without.
        auto plain = [](QString s) { return s.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QLatin1Char('\n')); };
        for (const QString &words : expected)
            QVERIFY2(plain(text).contains(plain(words)), qPrintable(words + QStringLiteral(" not in:\n") + text));
        // Every question drawn is printed, each once, with its place.
        for (const PaperQuestion &question : paper.judge + paper.choice)
            QCOMPARE(plain(text).count(plain(question.content)), 1);
        // A paper with questions must need at least a second page.
        if (paper.hasQuestions())
            QVERIFY(pages >= 2);
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot. The moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestPaperView)
#include "tst_paperview.moc"
