// The teachers' window offscreen, over a real encrypted database: a normal window
// that keeps its size and asks before Esc ends it, the results columns at 800 x 600,
// the results filtered, sorted, summed up and exported as shown (the save dialogs
// through their seam), students sorted, searched, added, edited and deleted by name,
// imports naming every bad row, login slips as PDF, the bank warning, a library's
// message below the window's words, and the 数据库 tab making a database where there
// was none.
#include "ostrelin/Csv.h"
#include "ostrelin/window/DatabaseTab.h"
#include "ostrelin/window/GradesTab.h"
#include "ostrelin/window/ManagerContext.h"
#include "tests/ostrelin/ManagerFixture.h"
#include "tests/ostrelin/PrintFixtures.h"
#include "ostrelin/window/RecordDialog.h"
#include "ostrelin/window/RecordsTab.h"
#include "exam/ResultJournal.h"
#include "ostrelin/Records.h"
#include "platform/FileDialogs.h"
#include "platform/Seams.h"
#include "ostrelin/TeacherPassword.h"
#include "ostrelin/window/frmOstrelin.h"
#include "ostrelin/window/GradesModel.h"
#include "ostrelin/window/ManagerTexts.h"
#include "ostrelin/window/ManagerWidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace ostrelin;

namespace {

QStringList column(QTableWidget *table, int col)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, col)->text();
    return texts;
}

// A column of the results table (a column of gradeHeadings()), row by row as shown.
QStringList column(GradesTab *grades, int col)
{
    QStringList texts;
    for (int r = 0; r < grades->model()->rowCount(); ++r)
        texts << grades->model()->index(r, col).data().toString();
    return texts;
}

QStringList shownRowsOf(QTableWidget *table, int col)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r))
            texts << table->item(r, col)->text();
    }
    return texts;
}

QPushButton *button(QWidget *tab, const QString &caption)
{
    for (QPushButton *b : tab->findChildren<QPushButton *>()) {
        if (b->text() == caption)
            return b;
    }
    qFatal("no button %s", qPrintable(caption));
}

} // namespace

class TestManagerWindow : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int files_ = 0;
    platform::ScopedSeams seams_;
    QStringList asked_;                                      // texts of the boxes shown
    QStringList details_;                                    // and what they said below the text
    platform::MessageAnswer answer_ = platform::MessageAnswer::Yes;
    QList<platform::FileDialogRequest> dialogs_;             // file dialogs asked for
    platform::FileDialogAnswer chosen_;                      // what the teacher picks in them

    std::unique_ptr<frmOstrelin> demoWindow()
    {
        const QString path = dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_));
        fillDemo(*createExamTestDb(path));
        return std::make_unique<frmOstrelin>(path, ExamPassword, demoFiles);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // A settings store of this test's own (not the user's, nor one other tests
        // running at the same moment write the window's size into).
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
        platform::seams().messageBox = [this](const platform::MessageRequest &request) {
            asked_ << request.text;
            details_ << request.detail;
            return request.buttons == platform::MessageButtons::YesNo ? answer_ : platform::MessageAnswer::Ok;
        };
        platform::seams().fileDialog = [this](const platform::FileDialogRequest &request) {
            dialogs_ << request;
            return chosen_;
        };
    }
    void init()
    {
        asked_.clear();
        details_.clear();
        dialogs_.clear();
        chosen_ = {};
        answer_ = platform::MessageAnswer::Yes;
        QSettings(QStringLiteral("Pellinor"), QStringLiteral("KOLD_MIV")).remove(QStringLiteral("frmOstrelin"));
    }

    void opensOnResults()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        QCOMPARE(window->size(), QSize(800, 600));
        QVERIFY(window->minimumSize().width() < 800 && window->maximumSize().width() > 800);
        QCOMPARE(window->windowTitle(), QStringLiteral("考核管理"));
        QStringList tabs;
        for (int i = 0; i < window->tabs()->count(); ++i)
            tabs << window->tabs()->tabText(i);
        QCOMPARE(tabs, QStringList({"成绩", "考生", "题库", "数据库"}));
        QCOMPARE(window->tabs()->currentWidget(), window->grades());
        QCOMPARE(window->students()->table()->rowCount(), 30);
        QVERIFY(asked_.isEmpty());
        // Esc asks before it ends the program: No keeps the window, Yes closes it.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        answer_ = platform::MessageAnswer::No;
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(asked_, QStringList{texts::ConfirmQuit});
        QVERIFY(window->isVisible());
        answer_ = platform::MessageAnswer::Yes;
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The window shows before the results are read: the tab says it is reading them,
    // its table empty and greyed, and reads them once it has painted; asked for its
    // rows before that, it reads them at once. Never an empty list as the answer.
    void resultsReadOnceShown_data()
    {
        QTest::addColumn<bool>("askedFirst");
        QTest::addColumn<bool>("datesTickedFirst");
        QTest::newRow("shown-reads-after-its-paint") << false << false;
        QTest::newRow("asked-reads-at-once") << true << false;
        QTest::newRow("date-range-ticked-before-read") << true << true;
    }
    void resultsReadOnceShown()
    {
        QFETCH(bool, askedFirst);
        QFETCH(bool, datesTickedFirst);
        std::unique_ptr<frmOstrelin> window = demoWindow();
        GradesTab *grades = window->grades();
        auto *summary = grades->findChild<QLabel *>(QStringLiteral("summary"));
        auto *table = grades->findChild<QTableView *>(QStringLiteral("results"));
        QVERIFY(summary && table);
        QVERIFY(!grades->isRead());
        QCOMPARE(summary->text(), QStringLiteral("正在读取成绩…"));
        QVERIFY(!table->isEnabled());
        if (datesTickedFirst) {
            // The range then starts from the results' own days: it hides none of them.
            grades->findChild<QCheckBox *>()->setChecked(true);
            QVERIFY(grades->filter().from.isValid());
        }
        if (askedFirst) {
            QCOMPARE(grades->shownRows().size(), 4);
            QVERIFY(grades->isRead());
        } else {
            window->show();
            QTRY_VERIFY(grades->isRead());
        }
        QVERIFY(table->isEnabled());
        QCOMPARE(table->model()->rowCount(), 4);
        QVERIFY2(summary->text().startsWith(QStringLiteral("显示 4 条成绩")), qPrintable(summary->text()));
    }

    // The first reading runs on a connection and a thread of their own. While another
    // program holds the database locked (the clock stopped, so that the lock would be
    // waited for without end) the window's event loop keeps turning and the tab keeps
    // saying it is reading; once the lock goes the list is complete. Closed during the
    // reading, the window goes at once: the reading stops, nothing waits for the lock.
    // A lock held past the reading's wait: the tab says once that the results were not
    // read, reads nothing more on the window's thread (no second wait), shows no empty
    // list and exports none; 刷新 reads them once the lock is gone.
    void resultsReadOffTheWindowsThread_data()
    {
        QTest::addColumn<bool>("closedDuringRead");
        QTest::addColumn<bool>("lockOutlastsTheWait");
        QTest::newRow("read-aside-list-complete") << false << false;
        QTest::newRow("closed-during-read") << true << false;
        QTest::newRow("lock-outlasts-the-wait") << false << true;
    }
    void resultsReadOffTheWindowsThread()
    {
        QFETCH(bool, closedDuringRead);
        QFETCH(bool, lockOutlastsTheWait);
        const QString path = dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_));
        fillDemo(*createExamTestDb(path));
        auto window = std::make_unique<frmOstrelin>(path, ExamPassword, demoFiles);
        GradesTab *grades = window->grades();
        auto *summary = grades->findChild<QLabel *>(QStringLiteral("summary"));
        auto *table = grades->findChild<QTableView *>(QStringLiteral("results"));
        QVERIFY(summary && table);
        const platform::ScopedSeams frozen;
        static std::atomic<qint64> clockMs;
        clockMs = 1000;
        platform::seams().monotonicMs = [] { return clockMs.load(); };
        std::unique_ptr<exam::ExamConnection> holder = exam::ExamConnection::open(path, ExamPassword);
        QVERIFY(holder);
        QVERIFY(holder->execute(QStringLiteral("begin exclusive")).ok());

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        bool turned = false;
        QTimer::singleShot(100, window.get(), [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QVERIFY(!grades->isRead());
        QCOMPARE(summary->text(), QStringLiteral("正在读取成绩…"));
        QVERIFY(!table->isEnabled());
        // Typing into a filter meanwhile reads nothing here; the list comes with it.
        grades->findChild<QLineEdit *>(QStringLiteral("studentIdFilter"))->setText(QStringLiteral("2026001"));
        QVERIFY(!grades->isRead());

        if (closedDuringRead) {
            window->close();
            window.reset();
            QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
            return;
        }
        if (lockOutlastsTheWait) {
            clockMs = 1000 + 60'000;
            QTRY_COMPARE(summary->text(), texts::ResultsNotRead);
            QCOMPARE(asked_.size(), 1);
            QVERIFY(!grades->isRead());
            QVERIFY(!table->isEnabled());
            QCOMPARE(table->model()->rowCount(), 0);
            const QString csv = dir_.filePath(QStringLiteral("unread.csv"));
            QVERIFY(!grades->exportCsv(csv).ok);
            QVERIFY(!QFile::exists(csv));
            QCOMPARE(asked_.size(), 1);
            // 导出 CSV refuses before asking for a file.
            button(grades, texts::ExportCsv)->click();
            QVERIFY(dialogs_.isEmpty());
            QCOMPARE(asked_.size(), 2);
            QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
            button(grades, texts::Refresh)->click();
            QCOMPARE(summary->text(), QStringLiteral("正在读取成绩…"));
            QTRY_VERIFY(grades->isRead());
            QCOMPARE(table->model()->rowCount(), 2);
            QCOMPARE(asked_.size(), 2);
            return;
        }
        QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
        QTRY_VERIFY(grades->isRead());
        QVERIFY(table->isEnabled());
        QCOMPARE(table->model()->rowCount(), 2);
        QVERIFY2(summary->text().startsWith(QStringLiteral("显示 2 条成绩")), qPrintable(summary->text()));
        grades->findChild<QLineEdit *>(QStringLiteral("studentIdFilter"))->clear();
        QCOMPARE(table->model()->rowCount(), 4);
        QVERIFY(asked_.isEmpty());
    }

    // The window opens again at the size it was left, and maximised when it was.
    void keepsItsSize()
    {
        {
            std::unique_ptr<frmOstrelin> window = demoWindow();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->resize(760, 520);
            window->close();
        }
        {
            std::unique_ptr<frmOstrelin> window = demoWindow();
            QCOMPARE(window->size(), QSize(760, 520));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->showMaximized();
            QTRY_VERIFY(window->windowState() & Qt::WindowMaximized);
            window->close();
        }
        std::unique_ptr<frmOstrelin> window = demoWindow();
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        // Left maximised, the size it had before is kept for when it is restored (in twips).
        const QSettings settings(QStringLiteral("Pellinor"), QStringLiteral("KOLD_MIV"));
        QCOMPARE(settings.value(QStringLiteral("frmOstrelin/formWidth")).toString(), QStringLiteral("11400"));
        QCOMPARE(settings.value(QStringLiteral("frmOstrelin/formHeight")).toString(), QStringLiteral("7800"));
    }

    // At 800 x 600 the number, name, date and total come first and every section
    // after them is in view; the key follows; a remark column shows only while a
    // result shown has a remark in another form.
    void resultsColumnsAt800x600()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), QSize(800, 600));
        QTableView *table = window->grades()->table();
        QHeaderView *header = table->horizontalHeader();
        QStringList order;
        for (int visual = 0; visual < header->count(); ++visual)
            order << gradeHeadings().at(header->logicalIndex(visual));
        QCOMPARE(order.mid(0, 4), QStringList({"学号", "姓名", "考试日期", "总分"}));
        QCOMPARE(order.mid(4, 9), gradeHeadings().mid(4, 9));
        QCOMPARE(order.mid(13), QStringList({"成绩编号", "备注"}));
        const int viewport = table->viewport()->width();
        for (int visual = 0; visual < 13; ++visual) {
            const int logical = header->logicalIndex(visual);
            QVERIFY2(header->sectionViewportPosition(logical) + header->sectionSize(logical) <= viewport,
                     qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                    .arg(order.at(visual))
                                    .arg(header->sectionViewportPosition(logical) + header->sectionSize(logical))
                                    .arg(viewport)));
        }
        QVERIFY(!table->isColumnHidden(14));   // 2026003's remark is of another form
        window->grades()->setFilter({{}, {}, QStringLiteral("2026001"), {}});
        QVERIFY(table->isColumnHidden(14));
        // The paper dialog of a selected result finds it by its key.
        table->selectRow(1);
        QCOMPARE(window->grades()->selectedRows(), QList<int>{1});
        QCOMPARE(window->grades()->gradeIdAt(1), QStringLiteral("CJ-2026-04-10-1"));
    }

    // A result delivered from the journal as the window opens is marked ※ before its
    // student number, its tooltip saying when and on which computer it was written and
    // why the database did not take it then; a result stored at its hand-in is not.
    void journalDeliveredResultMarked()
    {
        const QString path = dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_));
        fillDemo(*createExamTestDb(path));
        exam::setResultDatabaseFile(path);
        const exam::StoredResult journaled =
            exam::StoreExamResult(nullptr, exam::ExamResult{QDate(2026, 6, 1), QStringLiteral("2026002"), 500, QString()});
        exam::setResultDatabaseFile(QString());
        QCOMPARE(journaled.outcome, exam::StoreOutcome::Journaled);
        frmOstrelin window(path, ExamPassword, demoFiles);
        GradesModel *model = window.grades()->model();
        QCOMPARE(model->rowCount(), 5);
        QStringList marked;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString number = model->index(row, 1).data().toString();
            const QString tip = model->index(row, 1).data(Qt::ToolTipRole).toString();
            QCOMPARE(number.startsWith(texts::JournalMarker), !tip.isEmpty());
            if (!tip.isEmpty()) {
                marked << number;
                QVERIFY2(tip.contains(QSysInfo::machineHostName()) && tip.contains(QStringLiteral("the exam database is not open")),
                         qPrintable(tip));
            }
        }
        QCOMPARE(marked, QStringList{texts::JournalMarker + QStringLiteral("2026002")});
    }

    void resultsFilteredSortedExported()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        GradesTab *grades = window->grades();
        QCOMPARE(grades->model()->rowCount(), 4);
        QCOMPARE(grades->summaryText(), QStringLiteral("显示 4 条成绩　平均分 660.6　最高分 900"));

        grades->setFilter({{}, {}, QStringLiteral("2026001"), {}});
        QCOMPARE(column(grades, 1), QStringList({"2026001", "2026001"}));
        QCOMPARE(grades->summaryText(), QStringLiteral("显示 2 条成绩　平均分 871.3　最高分 900"));
        // The split scores sort as numbers, not as texts ("100" after "60").
        grades->setFilter({});
        grades->table()->sortByColumn(5, Qt::AscendingOrder);
        QCOMPARE(column(grades, 5), QStringList({"", "60", "100", "120"}));
        grades->table()->sortByColumn(13, Qt::DescendingOrder);
        QCOMPARE(column(grades, 13), QStringList({"900", "842.5", "600", "300"}));

        // 导出 CSV: the dialog starts in the documents folder (never the program's),
        // and a name typed without its suffix gets it.
        const QString startFolder = platform::fileDialogFolder();
        chosen_ = {dir_.filePath(QStringLiteral("shown")), texts::CsvTableFilter};
        button(grades, texts::ExportCsv)->click();
        QCOMPARE(dialogs_.size(), 1);
        QCOMPARE(dialogs_.first().folder, startFolder);
        QVERIFY(dialogs_.first().folder != QCoreApplication::applicationDirPath());
        QCOMPARE(dialogs_.first().filters, QStringList({texts::CsvTableFilter, texts::CsvStoredFilter}));
        const QString file = dir_.filePath(QStringLiteral("shown.csv"));
        QFile csv(file);
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(asked_.join(QLatin1Char('\n'))));
        const CsvParse parsed = parseCsv(csv.readAll());
        QCOMPARE(parsed.records.size(), 5);
        QCOMPARE(parsed.records.at(0).fields, gradeHeadings());
        QCOMPARE(parsed.records.at(2).fields.at(13), QStringLiteral("842.5"));   // in the order shown
        // The other form the dialog offers is tblGrade as stored, as ostrelin export writes it.
        chosen_ = {dir_.filePath(QStringLiteral("stored.CSV")), texts::CsvStoredFilter};
        button(grades, texts::ExportCsv)->click();
        QFile stored(dir_.filePath(QStringLiteral("stored.CSV")));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(parseCsv(stored.readAll()).records.at(0).fields, storedGradeColumns());
    }

    void saveNamesGetTheirSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("csv-added") << "成绩" << "CSV 文件 (*.csv)" << "成绩.csv";
        QTest::newRow("pdf-added") << "登录条" << "PDF 文件 (*.pdf)" << "登录条.pdf";
        QTest::newRow("already-there") << "a.csv" << "CSV 文件 (*.csv)" << "a.csv";
        QTest::newRow("capitals-kept") << "A.PDF" << "PDF 文件 (*.pdf)" << "A.PDF";
        QTest::newRow("other-suffix-gets-its-own") << "成绩.2026" << "CSV 文件 (*.csv)" << "成绩.2026.csv";
        QTest::newRow("backup-first-pattern") << "KORVANE-1" << "考试数据库备份 (*.mdb *.bak)" << "KORVANE-1.mdb";
        QTest::newRow("any-file-unchanged") << "copy" << "所有文件 (*)" << "copy";
    }
    void saveNamesGetTheirSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        chosen_ = {dir_.filePath(typed), filter};
        QCOMPARE(platform::chooseSaveFile(nullptr, QStringLiteral("t"), {}, {filter}), dir_.filePath(saved));
    }

    void shownResultsToPdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
        std::unique_ptr<frmOstrelin> window = demoWindow();
        GradesTab *grades = window->grades();
        grades->setFilter({{}, {}, QStringLiteral("2026001"), {}});
        const QString file = dir_.filePath(QStringLiteral("shown.pdf"));
        const Outcome written = grades->exportPdf(file);
        QVERIFY2(written.ok, qPrintable(written.message));
        QCOMPARE(printtest::pdfPageCount(file), 1);
        const QString text = printtest::pdfPageText(file, 1);
        QCOMPARE(text.count(QStringLiteral("2026001")), 3);   // the filter in the head and two rows
        QVERIFY(!text.contains(QStringLiteral("2026002")));
        QVERIFY2(text.contains(QStringLiteral("学号含“2026001”")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("共 2 条成绩")), qPrintable(text));
    }

    void studentAddedEditedDeleted()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *students = window->students();
        std::unique_ptr<RecordDialog> add(students->addDialog());
        QCOMPARE(add->fields().at(2).size(), 6);   // a random password is offered
        add->setField(0, QStringLiteral("2026500"));
        add->setField(1, QStringLiteral("吴五"));
        QVERIFY(add->submit());
        QCOMPARE(students->table()->rowCount(), 31);
        QVERIFY(column(students->table(), 0).contains(QStringLiteral("2026500")));

        // The new student is selected and in view, wherever the order put it.
        const int row = int(column(students->table(), 0).indexOf(QStringLiteral("2026500")));
        QCOMPARE(students->chosenRows(), QList<int>{row});
        std::unique_ptr<RecordDialog> edit(students->editDialog(row));
        edit->setField(1, QString());
        QVERIFY(!edit->submit());
        QVERIFY2(edit->refusal().contains(QStringLiteral("姓名是空的")), qPrintable(edit->refusal()));
        edit->setField(1, QStringLiteral("吴五六"));
        QVERIFY(edit->submit());
        QCOMPARE(students->table()->item(row, 1)->text(), QStringLiteral("吴五六"));

        // 删除 asks first, naming the student; No keeps the student, Yes deletes.
        students->table()->selectRow(row);
        answer_ = platform::MessageAnswer::No;
        button(students, QStringLiteral("删除(&D)"))->click();
        QCOMPARE(asked_.last(), QStringLiteral("确定要删除考生 2026500 吴五六 吗？"));
        QCOMPARE(students->table()->rowCount(), 31);
        answer_ = platform::MessageAnswer::Yes;
        students->table()->selectRow(row);
        button(students, QStringLiteral("删除(&D)"))->click();
        QCOMPARE(asked_.size(), 2);
        QCOMPARE(students->table()->rowCount(), 30);
        QVERIFY(!column(students->table(), 0).contains(QStringLiteral("2026500")));
    }

    // The students sort by any column and are found by part of a number or a name;
    // a new student shown at the end of a long, sorted list is scrolled into view.
    void studentsSortedAndSearched()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->tabs()->setCurrentWidget(window->students());
        RecordsTab *students = window->students();
        students->table()->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(column(students->table(), 0).first(), QStringLiteral("2026030"));
        students->setSearch(QStringLiteral("王"));
        QCOMPARE(shownRowsOf(students->table(), 1), QStringList({"王浩然"}));
        students->setSearch(QStringLiteral("00"));
        QCOMPARE(shownRowsOf(students->table(), 0).size(), 9);   // 2026001 … 2026009
        // Several chosen: the question names them.
        students->setSearch(QString());
        students->table()->selectRow(0);
        students->table()->selectionModel()->select(students->table()->model()->index(1, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(students->deleteQuestion(students->chosenRows()),
                 QStringLiteral("确定要删除选中的 2 名考生吗？\n2026030 曹文杰\n2026029 邓可馨"));

        students->table()->sortByColumn(0, Qt::AscendingOrder);
        students->setSearch(QStringLiteral("2026"));
        std::unique_ptr<RecordDialog> add(students->addDialog());
        add->setField(0, QStringLiteral("2026999"));
        add->setField(1, QStringLiteral("尾"));
        QVERIFY(add->submit());
        const int row = int(column(students->table(), 0).indexOf(QStringLiteral("2026999")));
        QCOMPARE(row, 30);
        QCOMPARE(students->chosenRows(), QList<int>{row});
        const QRect shown = students->table()->visualItemRect(students->table()->item(row, 0));
        QVERIFY2(students->table()->viewport()->rect().contains(shown), "the new student is out of view");
    }

    // A file with many bad rows: every one is named (up to twenty), in the window's words.
    void importNamesEveryBadRow()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *students = window->students();
        QByteArray lines = "Student_Id,StudentName,TestPassword\n2026700,好,pw\n,空学号,pw\n2026701,,pw\n2026702,好,\n"
                           "2026001,重复,pw\n";
        const QString bad = dir_.filePath(QStringLiteral("many-bad.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        chosen_ = {bad, texts::CsvFilter};
        button(students, texts::ImportCsv)->click();
        QCOMPARE(asked_.size(), 1);
        const QString said = asked_.first();
        for (const QString &expected : {QStringLiteral("第 3 行：学号是空的"), QStringLiteral("第 4 行：姓名是空的"),
                                        QStringLiteral("第 5 行：考试密码是空的")})
            QVERIFY2(said.contains(expected), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Student_Id")) && !said.contains(QStringLiteral("StudentName")),
                 qPrintable(said));
        QCOMPARE(students->table()->rowCount(), 30);

        // Once the rows are right, a number already stored is named too.
        lines = "Student_Id,StudentName,TestPassword\n2026700,好,pw\n2026001,重复,pw\n";
        for (int i = 0; i < 25; ++i)
            lines += QByteArray::number(2026801 + i) + ",,pw\n";
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
        file.close();
        const Outcome many = students->importFile(bad);
        QVERIFY(!many.ok);
        QVERIFY2(many.message.contains(QStringLiteral("有 25 行不对"))
                     && many.message.contains(QStringLiteral("第 23 行"))
                     && !many.message.contains(QStringLiteral("第 24 行"))
                     && many.message.contains(QStringLiteral("另有 5 行")),
                 qPrintable(many.message));
        lines = "Student_Id,StudentName,TestPassword\n2026700,好,pw\n2026001,重复,pw\n2026002,又重复,pw\n";
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
        file.close();
        const Outcome taken = students->importFile(bad);
        QVERIFY2(taken.message.contains(QStringLiteral("第 3 行：学号“2026001”已经在数据库里"))
                     && taken.message.contains(QStringLiteral("第 4 行：学号“2026002”已经在数据库里")),
                 qPrintable(taken.message));
    }

    void loginSlipsAsPdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *students = window->students();
        students->table()->selectRow(int(column(students->table(), 0).indexOf(QStringLiteral("2026002"))));
        chosen_ = {dir_.filePath(QStringLiteral("slips")), texts::PdfFilter};
        button(students, texts::LoginSlipsPdf)->click();
        const QString file = dir_.filePath(QStringLiteral("slips.pdf"));
        QVERIFY2(QFileInfo::exists(file), qPrintable(asked_.join(QLatin1Char('\n'))));
        const QString text = printtest::pdfPageText(file, 1);
        QVERIFY2(text.contains(QStringLiteral("2026002")) && text.contains(QStringLiteral("wy5nan")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("2026001")));
    }

    // What a library says goes below the window's words, without control characters.
    void libraryTextBelowTheWords_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::newRow("server-refused")
            << QStringLiteral("连接不上考试数据库服务器 postgresql:host=10.0.0.9 dbname=pellinor：connection to server at "
                              "\"10.0.0.9\", port 5432 failed: FATAL:  password authentication failed for user \"pellinor\"\n")
            << QStringLiteral("连接不上考试数据库服务器 postgresql:host=10.0.0.9 dbname=pellinor。")
            << QStringLiteral("connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  password authentication "
                              "failed for user \"pellinor\"");
        QTest::newRow("escape-sequences-left-out")
            << QStringLiteral("读不出成绩：ERROR:\x1b[31m  relation \"tblgrade\" does not exist\x1b[0m\n\tLINE 1")
            << QStringLiteral("读不出成绩。")
            << QStringLiteral("ERROR:  relation \"tblgrade\" does not exist\n LINE 1");
        QTest::newRow("all-chinese") << QStringLiteral("第 3 行：学号是空的") << QStringLiteral("第 3 行：学号是空的")
                                     << QString();
    }
    void libraryTextBelowTheWords()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        warn(nullptr, message);
        QCOMPARE(asked_, QStringList{text});
        QCOMPARE(details_, QStringList{detail});
    }

    void importThroughTheTab()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *students = window->students();
        const QString bad = dir_.filePath(QStringLiteral("bad-students.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Student_Id,StudentName,TestPassword\n2026600,郑六,pw6789\n2026601,,pw\n");
        file.close();
        const Outcome refused = students->importFile(bad);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.message.contains(QStringLiteral("第 3 行")), qPrintable(refused.message));
        QCOMPARE(students->table()->rowCount(), 30);

        const QString exported = dir_.filePath(QStringLiteral("students-out.csv"));
        QVERIFY(students->exportFile(exported).ok);
        QVERIFY(students->deleteRows({0, 1}).ok);
        QCOMPARE(students->table()->rowCount(), 28);
        // The two deleted come back from the export; the 28 others are already there.
        const Outcome again = students->importFile(exported);
        QVERIFY(!again.ok);
        QCOMPARE(students->table()->rowCount(), 28);
    }

    void renamingStudentWithResultsAsks()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *students = window->students();
        const int row = int(column(students->table(), 0).indexOf(QStringLiteral("2026001")));
        std::unique_ptr<RecordDialog> edit(students->editDialog(row));
        edit->setField(0, QStringLiteral("2026901"));
        answer_ = platform::MessageAnswer::No;
        QVERIFY(!edit->submit());
        QCOMPARE(asked_.size(), 1);
        QVERIFY(asked_.first().contains(QStringLiteral("2 条成绩")));
        QVERIFY(column(students->table(), 0).contains(QStringLiteral("2026001")));
    }

    void questionEditedAndBankWarned()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        RecordsTab *banks = window->banks();
        banks->setKind(ImportKind::Select);
        QCOMPARE(banks->table()->rowCount(), 32);
        std::unique_ptr<RecordDialog> add(banks->addDialog());
        QCOMPARE(add->fields().mid(0, 2), QStringList({"33", "01"}));   // the next key, the exam's subject
        add->setField(2, QStringLiteral("变矩器的作用？"));
        for (int option = 3; option < 7; ++option)
            add->setField(option, QStringLiteral("选项%1").arg(option));
        add->setField(7, QStringLiteral("C"));
        QVERIFY(add->submit());
        QCOMPARE(banks->table()->rowCount(), 33);
        QCOMPARE(banks->table()->item(32, 7)->text(), QStringLiteral("C"));

        banks->setKind(ImportKind::Judge);
        QCOMPARE(banks->table()->item(0, 3)->text(), QStringLiteral("0 错误"));   // the demo's first statement is false
        QVERIFY(!banks->sizeText().contains(QStringLiteral("少于")));
        QList<int> surplus;
        for (int r = 19; r < banks->table()->rowCount(); ++r)
            surplus << r;
        QVERIFY(banks->deleteRows(surplus).ok);
        QCOMPARE(banks->table()->rowCount(), 19);
        QVERIFY2(banks->sizeText().contains(QStringLiteral("判断题只有 19 道，少于每份试卷要抽的 20 道")),
                 qPrintable(banks->sizeText()));
    }

    void databaseMadeAnewBackedUpRestored()
    {
        // Without a database there is no teacher password to carry into a new one.
        const QString missing = dir_.filePath(QStringLiteral("later/KORVANE.mdb"));
        frmOstrelin nothing(missing, ExamPassword, demoFiles);
        QCOMPARE(nothing.tabs()->currentWidget(), nothing.database());
        QCOMPARE(nothing.students()->table()->rowCount(), 0);
        QCOMPARE(nothing.grades()->model()->rowCount(), 0);
        QVERIFY(nothing.database()->stateText().contains(QStringLiteral("打不开")));
        QVERIFY(!nothing.database()->createDatabase(true).ok);
        QVERIFY(!QFileInfo::exists(missing));

        // An empty database made anew from the demo one keeps its teacher password.
        const QString path = dir_.filePath(QStringLiteral("KORVANE.mdb"));
        QString error;
        {
            std::unique_ptr<exam::ExamConnection> db = createExamTestDb(path);
            fillDemo(*db);
            QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(QStringLiteral("laoshi-4T65E")), &error));
        }
        frmOstrelin window(path, ExamPassword, demoFiles);
        const std::optional<QString> hash = storedTeacherPasswordHash(*window.context()->db());
        const Outcome empty = window.database()->createDatabase(false);
        QVERIFY2(empty.ok, qPrintable(empty.message));
        QCOMPARE(window.students()->table()->rowCount(), 0);
        QCOMPARE(window.grades()->model()->rowCount(), 0);
        QCOMPARE(storedTeacherPasswordHash(*window.context()->db()), hash);
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("KORVANE.mdb.*.bak")}).size(), 1);
        const Outcome demo = window.database()->createDatabase(true);
        QVERIFY2(demo.ok, qPrintable(demo.message));
        QCOMPARE(window.students()->table()->rowCount(), 30);
        QVERIFY2(window.database()->stateText().contains(QStringLiteral("考生 30 名")),
                 qPrintable(window.database()->stateText()));

        // A backup, a change, and the backup restored through the tab.
        const QString backup = dir_.filePath(QStringLiteral("tab-backup.mdb"));
        QVERIFY(window.database()->backUp(backup).ok);
        QVERIFY(window.students()->deleteRows({0, 1, 2}).ok);
        QCOMPARE(window.students()->table()->rowCount(), 27);
        const Outcome restored = window.database()->restore(backup);
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QCOMPARE(window.students()->table()->rowCount(), 30);
    }
};

QTEST_MAIN(TestManagerWindow)
#include "tst_managerwindow.moc"
