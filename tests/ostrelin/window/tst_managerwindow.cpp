// The teachers' window offscreen, over a real encrypted database: its tabs, the
// results filtered, sorted, summed up and exported as shown, students and questions
// edited through the forms and buttons, the bank warning, and the 数据库 tab making a
// database where there was none.
#include "Csv.h"
#include "DatabaseTab.h"
#include "GradesTab.h"
#include "ManagerContext.h"
#include "ManagerFixture.h"
#include "PrintFixtures.h"
#include "RecordDialog.h"
#include "RecordsTab.h"
#include "Records.h"
#include "Seams.h"
#include "TeacherPassword.h"
#include "frmOstrelin.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ostrelin;

namespace {

QStringList column(QTableWidget *table, int col)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, col)->text();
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
    platform::MessageAnswer answer_ = platform::MessageAnswer::Yes;

    std::unique_ptr<frmOstrelin> demoWindow()
    {
        const QString path = dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_));
        fillDemo(*createExamTestDb(path));
        return std::make_unique<frmOstrelin>(path, kExamPassword, demoFiles);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        platform::seams().messageBox = [this](const platform::MessageRequest &request) {
            asked_ << request.text;
            return request.buttons == platform::MessageButtons::YesNo ? answer_ : platform::MessageAnswer::Ok;
        };
    }
    void init()
    {
        asked_.clear();
        answer_ = platform::MessageAnswer::Yes;
    }

    void opensOnResults()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        QCOMPARE(window->size(), QSize(800, 600));
        QCOMPARE(window->windowTitle(), QStringLiteral("考核管理"));
        QStringList tabs;
        for (int i = 0; i < window->tabs()->count(); ++i)
            tabs << window->tabs()->tabText(i);
        QCOMPARE(tabs, QStringList({"成绩", "考生", "题库", "数据库"}));
        QCOMPARE(window->tabs()->currentWidget(), window->grades());
        QCOMPARE(window->students()->table()->rowCount(), 30);
        QVERIFY(asked_.isEmpty());
        // Esc closes it, as it closes the program's other screens.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void resultsFilteredSortedExported()
    {
        std::unique_ptr<frmOstrelin> window = demoWindow();
        GradesTab *grades = window->grades();
        QCOMPARE(grades->table()->rowCount(), 4);
        QCOMPARE(grades->summaryText(), QStringLiteral("显示 4 条成绩　平均分 660.6　最高分 900"));

        grades->setFilter({{}, {}, QStringLiteral("2026001"), {}});
        QCOMPARE(column(grades->table(), 1), QStringList({"2026001", "2026001"}));
        QCOMPARE(grades->summaryText(), QStringLiteral("显示 2 条成绩　平均分 871.3　最高分 900"));
        // The split scores sort as numbers, not as texts ("100" after "60").
        grades->setFilter({});
        grades->table()->sortByColumn(5, Qt::AscendingOrder);
        QCOMPARE(column(grades->table(), 5), QStringList({"", "60", "100", "120"}));

        const QString file = dir_.filePath(QStringLiteral("shown.csv"));
        QVERIFY(grades->exportCsv(file).ok);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const CsvParse parsed = parseCsv(csv.readAll());
        QCOMPARE(parsed.records.size(), 5);
        QCOMPARE(parsed.records.at(2).fields.at(5), QStringLiteral("60"));   // in the order shown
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

        const int row = int(column(students->table(), 0).indexOf(QStringLiteral("2026500")));
        std::unique_ptr<RecordDialog> edit(students->editDialog(row));
        edit->setField(1, QString());
        QVERIFY(!edit->submit());
        QVERIFY2(edit->refusal().contains(QStringLiteral("StudentName")), qPrintable(edit->refusal()));
        edit->setField(1, QStringLiteral("吴五六"));
        QVERIFY(edit->submit());
        QCOMPARE(students->table()->item(row, 1)->text(), QStringLiteral("吴五六"));

        // 删除 asks first; No keeps the student, Yes deletes.
        students->table()->selectRow(row);
        answer_ = platform::MessageAnswer::No;
        button(students, QStringLiteral("删除(&D)"))->click();
        QCOMPARE(students->table()->rowCount(), 31);
        answer_ = platform::MessageAnswer::Yes;
        students->table()->selectRow(row);
        button(students, QStringLiteral("删除(&D)"))->click();
        QCOMPARE(asked_.size(), 2);
        QCOMPARE(students->table()->rowCount(), 30);
        QVERIFY(!column(students->table(), 0).contains(QStringLiteral("2026500")));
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
        frmOstrelin nothing(missing, kExamPassword, demoFiles);
        QCOMPARE(nothing.tabs()->currentWidget(), nothing.database());
        QCOMPARE(nothing.students()->table()->rowCount(), 0);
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
        frmOstrelin window(path, kExamPassword, demoFiles);
        const std::optional<QString> hash = storedTeacherPasswordHash(*window.context()->db());
        const Outcome empty = window.database()->createDatabase(false);
        QVERIFY2(empty.ok, qPrintable(empty.message));
        QCOMPARE(window.students()->table()->rowCount(), 0);
        QCOMPARE(window.grades()->table()->rowCount(), 0);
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
