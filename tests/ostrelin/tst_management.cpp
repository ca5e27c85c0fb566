// The data side of the teachers' window: the remark split into nine scores, the
// results with their filters and summary, students and questions added, edited and
// deleted, CSV round trips, new passwords, backup and restore, and long work that
// is cancelled leaving nothing half done.
#include "ostrelin/Backup.h"
#include "ostrelin/Csv.h"
#include "ostrelin/DatabaseCreation.h"
#include "tests/exam/DateTextCases.h"
#include "exam/ExamConnection.h"
#include "exam/ExamStatements.h"
#include "ostrelin/Grades.h"
#include "tests/platform/LinkAttacks.h"
#include "ManagerFixture.h"
#include "ostrelin/Records.h"
#include "ostrelin/ResultsExport.h"
#include "exam/ResultJournal.h"
#include "ostrelin/TeacherPassword.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ostrelin;

// Needed so that QTest data columns and QFETCH can carry these two types.
Q_DECLARE_METATYPE(ostrelin::ImportKind)
Q_DECLARE_METATYPE(ostrelin::GradeFilter)

namespace {

// Everything a table holds, in key order, to compare before and after.
QList<QStringList> snapshot(exam::ExamConnection &db)
{
    // Collects students, true/false and choice questions in loadRecords' order, then each result
    // as its table cells. A failed records load ends the whole run through qFatal, while a failed
    // grades load just adds no rows.
    QList<QStringList> all;
    for (ImportKind kind : {ImportKind::Students, ImportKind::Judge, ImportKind::Select}) {
        QList<QStringList> rows;
        QString error;
        if (!loadRecords(db, kind, &rows, &error))
            qFatal("%s", qPrintable(error));
        all += rows;
    }
    QList<GradeRow> grades;
    QString error;
    loadGrades(db, &grades, &error);
    for (const GradeRow &row : grades)
        all << gradeCells(row);
    return all;
}

// A progress callback that cancels once `after` rows are done.
Progress cancelAfter(int after)
{
    // Returns true to go on: cancelAfter(1500) lets done = 0 to 1499 pass and answers false at
    // 1500. cancelAfter(0) answers false to any done of 0 or more.
    return [after](int done, int) { return done < after; };
}

} // namespace

// Each test works on a file of its own from newPath(), so nothing one test changes reaches
// another. All the files live in dir_ and are removed with it.
class TestManagement : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int files_ = 0;

    // Gives db1.mdb, db2.mdb and so on; the counter never repeats within a run.
    QString newPath() { return dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_)); }
    // A new file filled by fillDemo(); the filter, order and edit tests below count on its rows.
    std::unique_ptr<exam::ExamConnection> demoDb()
    {
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(newPath());
        fillDemo(*db);
        return db;
    }

private slots:
    void initTestCase()
    {
        // Every path below is built in dir_, so a folder that could not be made fails the run here
        // rather than later.
        QVERIFY(dir_.isValid());
        // Results journaled by a test go beside its own database, never the program's.
        exam::setResultDatabaseFile(dir_.filePath(QStringLiteral("none.mdb")));
    }

    // A valid remark gives its nine scores in the order of the text. Any change to its shape gives
    // none: a section left out, a score in words, below zero or above its full marks, text after
    // the end, or a remark cut short.
    void splitRemark_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QList<double>>("scores");   // empty: not a remark of the grading
        const QString example = QStringLiteral(
            "考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）"
            "C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）判断题（47.5分/50分）选择题（45分/50分）");
        // The grading's own example, with a half point in the true/false section.
        QTest::newRow("grading-example") << example << QList<double>{45, 100, 120, 75, 200, 150, 60, 47.5, 45};
        QTest::newRow("all-zero") << remarkOf({0, 0, 0, 0, 0, 0, 0, 0, 0}) << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("full-marks") << remarkOf({60, 120, 120, 75, 225, 180, 75, 50, 50})
                                    << QList<double>{60, 120, 120, 75, 225, 180, 75, 50, 50};
        QTest::newRow("empty") << QString() << QList<double>{};
        QTest::newRow("other-text") << QStringLiteral("补考") << QList<double>{};
        // Removes the true/false section with its score, leaving eight.
        QTest::newRow("section-missing") << QString(example).remove(QStringLiteral("判断题（47.5分/50分）"))
                                         << QList<double>{};
        QTest::newRow("score-not-number") << QString(example).replace(QStringLiteral("（45分/60分）"),
                                                                      QStringLiteral("（四十五分/60分）"))
                                          << QList<double>{};
        QTest::newRow("negative-score") << QString(example).replace(QStringLiteral("（45分/60分）"),
                                                                    QStringLiteral("（-5分/60分）"))
                                        << QList<double>{};
        QTest::newRow("above-full-marks") << QString(example).replace(QStringLiteral("（45分/60分）"),
                                                                      QStringLiteral("（61分/60分）"))
                                          << QList<double>{};
        QTest::newRow("trailing-text") << example + QStringLiteral("作弊") << QList<double>{};
        // Drops the last three characters, which close the choice section.
        QTest::newRow("cut-short") << example.left(example.size() - 3) << QList<double>{};
    }
    // has_value() must agree with a non-empty expectation, and a split is compared score by score,
    // the 47.5 included.
    void splitRemark()
    {
        QFETCH(QString, remark);
        QFETCH(QList<double>, scores);
        const std::optional<SectionScores> split = ostrelin::splitRemark(remark);
        QCOMPARE(split.has_value(), !scores.isEmpty());
        if (split)
            QCOMPARE(QList<double>(split->begin(), split->end()), scores);
    }

    // Each row gives the count, mean and highest total of what a filter shows, and the fifth
    // result comes from the journal. For everything: (842.5 + 600 + 900 + 300 + 700) / 5 = 668.5.
    void gradesFiltered_data()
    {
        QTest::addColumn<GradeFilter>("filter");
        QTest::addColumn<QStringList>("students");   // in the order shown
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("highest");
        QTest::newRow("everything") << GradeFilter{} << QStringList{"2026001", "2026002", "2026001", "2026003", "2026004"}
                                    << (842.5 + 600 + 900 + 300 + 700) / 5 << 900.0;
        // Only 2026-03-02 is kept: 842.5 and 600, so the mean is 721.25.
        QTest::newRow("one-day-any-date-form") << GradeFilter{QDate(2026, 3, 2), QDate(2026, 3, 2), {}, {}}
                                               << QStringList{"2026001", "2026002"} << 721.25 << 842.5;
        QTest::newRow("range-open-end") << GradeFilter{QDate(2026, 4, 1), {}, {}, {}}
                                        << QStringList{"2026001", "2026003", "2026004"} << (900 + 300 + 700) / 3.0
                                        << 900.0;
        // The blanks around 001 must not stop the match. Both results of 2026001 are kept: (842.5
        // + 900) / 2 = 871.25.
        QTest::newRow("number-part") << GradeFilter{{}, {}, QStringLiteral(" 001 "), {}}
                                     << QStringList{"2026001", "2026001"} << 871.25 << 900.0;
        QTest::newRow("name") << GradeFilter{{}, {}, {}, QStringLiteral("李思琪")} << QStringList{"2026002"} << 600.0
                              << 600.0;
        QTest::newRow("date-and-number") << GradeFilter{QDate(2026, 4, 1), QDate(2026, 4, 30), "2026001", {}}
                                         << QStringList{"2026001"} << 900.0 << 900.0;
        // With nothing shown, the mean and the highest are both expected as 0.
        QTest::newRow("nothing-matches") << GradeFilter{{}, {}, QStringLiteral("9999"), {}} << QStringList{} << 0.0
                                         << 0.0;
    }
    // Checks the loaded rows and their cells first, then the filter and summary of each data row.
    void gradesFiltered()
    {
        QFETCH(GradeFilter, filter);
        QFETCH(QStringList, students);
        QFETCH(double, mean);
        QFETCH(double, highest);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        // A fifth result that the database could not take waits in the journal beside it.
        exam::setResultDatabaseFile(db->path());
        // With no connection the store cannot reach the database, so the result must go to the
        // journal, as the check of its outcome below requires.
        const exam::StoredResult journaled = exam::StoreExamResult(
            nullptr, {QDate(2026, 6, 1), QStringLiteral("2026004"), 700, remarkOf({50, 100, 100, 50, 150, 100, 50, 50, 50})});
        exam::setResultDatabaseFile(dir_.filePath(QStringLiteral("none.mdb")));
        QCOMPARE(int(journaled.outcome), int(exam::StoreOutcome::Journaled));

        QList<GradeRow> all;
        QString error;
        QVERIFY2(loadGrades(*db, &all, &error), qPrintable(error));
        QCOMPARE(all.size(), 5);
        // The journaled result comes last, marked pending, with the student's name looked up and a
        // placeholder text in its first cell where a key would be.
        QVERIFY(all.last().pending);
        QVERIFY(!all.last().studentName.isEmpty());
        QCOMPARE(gradeCells(all.last()).first(), QStringLiteral("（未交入数据库）"));
        QVERIFY(!all.at(3).sections);   // the remark of another form keeps its text
        QCOMPARE(gradeCells(all.at(3)).last(), QStringLiteral("旧格式的备注"));
        // Cells 4 to 12 hold the nine section scores and cell 13 the total, the same column
        // numbers the ordering tests use.
        QCOMPARE(gradeCells(all.at(0)).mid(4, 10),
                 QStringList({"45", "100", "120", "75", "200", "150", "60", "47.5", "45", "842.5"}));
        QCOMPARE(reportCells(all.at(0)), QStringList({"2026001", "王浩然", "2026-03-02", "45", "100", "120", "75", "200",
                                                      "150", "60", "47.5", "45", "842.5"}));
        // A pending result shows its date with a trailing asterisk.
        QCOMPARE(reportCells(all.last()).mid(2, 2), QStringList({"2026-06-01*", "50"}));
        // A row without sections still has as many report cells as there are headings.
        QCOMPARE(reportHeadings().size(), reportCells(all.at(3)).size());

        // The expected lists are in the loaded order, so the filter must keep that order.
        const QList<GradeRow> shown = filterGrades(all, filter);
        QStringList numbers;
        for (const GradeRow &row : shown)
            numbers << row.studentId;
        QCOMPARE(numbers, students);
        const GradeSummary summary = summarize(shown);
        QCOMPARE(summary.count, students.size());
        QCOMPARE(summary.mean, mean);
        QCOMPARE(summary.highest, highest);
    }

    // The same filters chosen by the database, a block of rows read at a time: the
    // same results in the same order, the same summary.
    void gradeTableFiltered_data() { gradesFiltered_data(); }
    // Uses the same data and expectations as gradesFiltered, but the rows come from
    // GradeTable::select and the summary from the table itself.
    void gradeTableFiltered()
    {
        QFETCH(GradeFilter, filter);
        QFETCH(QStringList, students);
        QFETCH(double, mean);
        QFETCH(double, highest);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        exam::setResultDatabaseFile(db->path());
        exam::StoreExamResult(nullptr, {QDate(2026, 6, 1), QStringLiteral("2026004"), 700,
                                        remarkOf({50, 100, 100, 50, 150, 100, 50, 50, 50})});
        exam::setResultDatabaseFile(dir_.filePath(QStringLiteral("none.mdb")));

        GradeTable table(db.get());
        QString error;
        // An empty ordering leaves the rows in their stored order, the order gradesFiltered
        // expects.
        QVERIFY2(table.select(filter, {}, &error), qPrintable(error));
        QStringList numbers;
        for (int r = 0; r < table.rowCount(); ++r)
            numbers << table.row(r).studentId;
        QCOMPARE(numbers, students);
        QCOMPARE(table.summary().count, students.size());
        QCOMPARE(table.summary().mean, mean);
        QCOMPARE(table.summary().highest, highest);
        // The journal's result is last and has no key; the others carry theirs.
        for (int r = 0; r < table.rowCount(); ++r)
            QCOMPARE(table.gradeIdAt(r).isEmpty(), table.row(r).pending);
        // Must be true exactly when the shown rows include 2026003, whose remark is of another
        // form.
        QCOMPARE(table.hasOtherRemarks(), students.contains(QStringLiteral("2026003")));
    }

    // The window reads a stored date by the database's own rule: the day it names,
    // shown as the file keeps it (a time of day after it stays in view), or, for a
    // text that names none, the text itself (and no day to filter by).
    void windowReadsDatesByTheRule_data() { addDateTextCases(); }
    // Each date text from addDateTextCases is stored as the Test_Date of one result. The row must
    // give the expected day and stored text, and when there is a day, a filter on that single day
    // must find the row.
    void windowReadsDatesByTheRule()
    {
        SKIP_ON_SERVER("a server's date column takes dates only, read by the server");
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, stored);
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(newPath());
        mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date,TestSumGrade) values('k','1',?,1)"),
                    {text});
        GradeTable table(db.get());
        QString error;
        QVERIFY2(table.select({}, {}, &error), qPrintable(error));
        // For a text that names no day, day is empty and the row's date must be an invalid QDate.
        QCOMPARE(table.row(0).date, QDate::fromString(day, Qt::ISODate));
        QCOMPARE(table.row(0).dateText, stored);
        if (!day.isEmpty()) {
            const QDate named = QDate::fromString(day, Qt::ISODate);
            QVERIFY(table.select({named, named, {}, {}}, {}, &error));
            QCOMPARE(table.rowCount(), 1);
        }
    }

    // Keys of the four stored results. The journaled one is absent, because the journal points at
    // none.mdb for this test. Column -1 keeps the stored order.
    void gradeTableOrdered_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("keys");
        const QString a = QStringLiteral("CJ-2026-03-02-1"), b = QStringLiteral("CJ-2026-03-02-2"),
                      c = QStringLiteral("CJ-2026-04-10-1"), d = QStringLiteral("CJ-2026-05-01-1");
        QTest::newRow("stored-order") << -1 << false << QStringList{a, b, c, d};
        QTest::newRow("date-newest-first") << 3 << true << QStringList{d, c, b, a};
        // Totals of 900, 842.5, 600 and 300 give c, a, b, d.
        QTest::newRow("total-highest-first") << 13 << true << QStringList{c, a, b, d};
        QTest::newRow("name") << 2 << false << QStringList{d, b, a, c};   // 张, 李, 王, 王 by code point
        // A section orders by its score; a result without one comes first, as an empty cell.
        QTest::newRow("section-c2") << 5 << false << QStringList{d, b, a, c};
        QTest::newRow("section-c2-descending") << 5 << true << QStringList{c, a, b, d};
        QTest::newRow("section-true-false") << 11 << false << QStringList{d, b, a, c};
    }
    // The second argument of select() is the ordering, a column and a direction; the keys are read
    // back through gradeIdAt().
    void gradeTableOrdered()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, keys);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        GradeTable table(db.get());
        QString error;
        QVERIFY2(table.select({}, {column, descending ? Qt::DescendingOrder : Qt::AscendingOrder}, &error),
                 qPrintable(error));
        QStringList shown;
        for (int r = 0; r < table.rowCount(); ++r)
            shown << table.gradeIdAt(r);
        QCOMPARE(shown, keys);
    }

    // Both CSV forms of the same results, block by block.
    void gradeTableExported()
    {
        // Filtered to 2026001 and ordered by total, highest first, so the table's first row is the
        // 900 result of 2026-04-10.
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        GradeTable table(db.get());
        QString error;
        QVERIFY(table.select({{}, {}, QStringLiteral("2026001"), {}}, {13, Qt::DescendingOrder}, &error));
        const QString shown = dir_.filePath(QStringLiteral("table.csv"));
        // The table form must match the headings and the cells the window shows.
        QVERIFY(exportGradeTable(table, GradeCsv::Table, shown).ok);
        QFile file(shown);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const CsvParse parsed = parseCsv(file.readAll());
        // A heading line and the two results of 2026001.
        QCOMPARE(parsed.records.size(), 3);
        QCOMPARE(parsed.records.at(0).fields, gradeHeadings());
        QCOMPARE(parsed.records.at(1).fields, gradeCells(table.row(0)));
        QCOMPARE(parsed.records.at(1).fields.at(13), QStringLiteral("900"));

        const QString stored = dir_.filePath(QStringLiteral("stored.csv"));
        QVERIFY(exportGradeTable(table, GradeCsv::Stored, stored).ok);
        QFile storedFile(stored);
        QVERIFY(storedFile.open(QIODevice::ReadOnly));
        const CsvParse storedRows = parseCsv(storedFile.readAll());
        // The stored form writes the table's own columns: key, student, paper, date, the paper's
        // 955 and the total.
        QCOMPARE(storedRows.records.at(0).fields, storedGradeColumns());
        QCOMPARE(storedRows.records.at(1).fields.mid(0, 6),
                 QStringList({"CJ-2026-04-10-1", "2026001", "01", "2026-04-10", "955", "900"}));
        // Cancelled, no file.
        const QString cancelled = dir_.filePath(QStringLiteral("cancelled.csv"));
        QVERIFY(!exportGradeTable(table, GradeCsv::Table, cancelled, cancelAfter(0)).ok);
        QVERIFY(!QFileInfo::exists(cancelled));
    }

    // Totals out of the paper's range (a database edited by hand) still give a mean:
    // nothing is forced into 32 bits, and a sum beyond the largest double is no infinity.
    void summaryOfTotalsOutOfRange_data()
    {
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QString>("mean");   // as the window shows it
        // 3e9 is beyond 2,147,483,647, the largest 32-bit int, and the half in the mean must
        // survive.
        QTest::newRow("beyond-32-bits") << QList<double>{3e9, 3e9 + 1} << "3000000000.5";
        // 1e308 + 1e308 is beyond the largest double (about 1.8e308), yet the mean must come out
        // as 1e308 in the window's format.
        QTest::newRow("near-the-largest-double") << QList<double>{1e308, 1e308} << exam::formatNumber(1e308);
        QTest::newRow("opposite-extremes") << QList<double>{1e308, -1e308} << "0";
        QTest::newRow("below-zero") << QList<double>{-1, -2} << "-1.5";
    }
    void summaryOfTotalsOutOfRange()
    {
        QFETCH(QList<double>, totals);
        QFETCH(QString, mean);
        QList<GradeRow> rows;
        for (double total : totals) {
            GradeRow row;
            row.total = total;
            rows << row;
        }
        // The full-width space after the number keeps a longer mean from passing: a shown 0.5
        // would not pass for 0.
        const QString shown = summarize(rows).describe();
        QVERIFY2(shown.contains(QStringLiteral("平均分 %1　").arg(mean)), qPrintable(shown));
    }

    // Each row gives a record to add, the same key with other values, an edit that must be
    // refused, and a piece of the refusal's message.
    void recordsEdited_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("edited");     // the added row changed
        QTest::addColumn<QStringList>("refused");    // an edit the exam could not use
        QTest::addColumn<QString>("reason");
        // Student fields are number, name and password; an empty name is refused.
        QTest::newRow("student") << ImportKind::Students << QStringList{"2026100", "赵一", "abc234"}
                                 << QStringList{"2026100", "赵一鸣", "xyz789"} << QStringList{"2026100", "", "p"}
                                 << "姓名是空的";
        QTest::newRow("student-number-taken") << ImportKind::Students << QStringList{"2026101", "钱二", "abc234"}
                                              << QStringList{"2026101", "钱二", "abc235"}
                                              << QStringList{"2026001", "钱二", "abc234"} << "已经有了";
        // Question fields are key, subject, text, then the answer; a true/false answer of 2 is
        // refused.
        QTest::newRow("judge") << ImportKind::Judge << QStringList{"500", "01", "行星齿轮有三个构件。", "1"}
                               << QStringList{"500", "01", "行星齿轮有四个构件。", "0"}
                               << QStringList{"500", "01", "行星齿轮有四个构件。", "2"} << "答案";
        QTest::newRow("select") << ImportKind::Select
                                << QStringList{"500", "01", "几档？", "一", "二", "三", "四", "C"}
                                << QStringList{"500", "01", "几个档？", "一", "二", "三", "四", "D"}
                                << QStringList{"500", "01", "几个档？", "一", "二", "三", "四", "E"} << "答案";
        // A key that is no number is refused, with the positive-whole-number text in the message.
        QTest::newRow("select-key-not-number") << ImportKind::Select
                                               << QStringList{"501", "01", "问", "一", "二", "三", "四", "A"}
                                               << QStringList{"501", "01", "问", "一", "二", "三", "四", "B"}
                                               << QStringList{"x1", "01", "问", "一", "二", "三", "四", "B"}
                                               << "正整数";
    }
    // Takes one record through its whole life: add it, refuse the same key again, edit it, refuse
    // an edit and keep the saved one, delete it back to the starting rows, then refuse an edit of
    // the deleted key.
    void recordsEdited()
    {
        QFETCH(ImportKind, kind);
        QFETCH(QStringList, added);
        QFETCH(QStringList, edited);
        QFETCH(QStringList, refused);
        QFETCH(QString, reason);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        QList<QStringList> before, rows;
        QString error;
        QVERIFY(loadRecords(*db, kind, &before, &error));

        Outcome outcome = addRecord(*db, kind, added);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QVERIFY(loadRecords(*db, kind, &rows, &error));
        QCOMPARE(rows.size(), before.size() + 1);
        QVERIFY(rows.contains(added));
        QVERIFY(!addRecord(*db, kind, added).ok);   // the same key twice

        outcome = updateRecord(*db, kind, added.first(), edited);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QVERIFY(loadRecords(*db, kind, &rows, &error));
        QVERIFY(rows.contains(edited) && !rows.contains(added));

        outcome = updateRecord(*db, kind, added.first(), refused);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        QVERIFY(loadRecords(*db, kind, &rows, &error));
        QVERIFY(rows.contains(edited));

        outcome = deleteRecords(*db, kind, {edited.first()});
        QVERIFY2(outcome.ok && outcome.rows == 1, qPrintable(outcome.message));
        QVERIFY(loadRecords(*db, kind, &rows, &error));
        QCOMPARE(rows, before);
        QVERIFY(!updateRecord(*db, kind, edited.first(), edited).ok);   // gone: nothing to save into
    }

    // The bank counts only questions of the exam's subject, while the next key looks at every row.
    // Question 900 of subject 02 leaves the choice bank at 32 but moves the next key to 901.
    void bankSizesAgainstMinimum()
    {
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(newPath());
        // An empty bank holds 0 questions, and its first key is 1.
        QCOMPARE(bankSize(*db, ImportKind::Judge), 0);
        QCOMPARE(nextQuestionKey(*db, ImportKind::Judge), 1);
        fillDemo(*db);
        // The demo fills the true/false bank to at least its minimum of 20.
        QVERIFY(bankSize(*db, ImportKind::Judge) >= minimumBankSize(ImportKind::Judge));
        QCOMPARE(minimumBankSize(ImportKind::Judge), 20);
        QCOMPARE(minimumBankSize(ImportKind::Select), 10);
        // Questions of another subject are no part of the exam's bank.
        mustExecute(*db, QStringLiteral("insert into tblSubjectSelect values(900, '02', 'q', 'a', 'b', 'c', 'd', 'A')"));
        QCOMPARE(bankSize(*db, ImportKind::Select), 32);
        QCOMPARE(nextQuestionKey(*db, ImportKind::Select), 901);
    }

    void csvRoundTrip_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::newRow("students") << ImportKind::Students;
        QTest::newRow("judge") << ImportKind::Judge;
        QTest::newRow("select") << ImportKind::Select;
    }
    // Export, then import into an empty file, must give the same records. The added row carries
    // commas, quotes, line breaks and cells that start with =, +, - or @.
    void csvRoundTrip()
    {
        QFETCH(ImportKind, kind);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        // Text that a CSV must quote, and a formula a spreadsheet must not run.
        const QStringList awkward = kind == ImportKind::Students
                                        ? QStringList{"2026200", "欧阳, \"小\"明", "=1+1"}
                                        : kind == ImportKind::Judge
                                              ? QStringList{"600", "01", "两行\n文字, 和\"引号\"", "1"}
                                              : QStringList{"600", "01", "问\n题", "-1", "+2", "@3", "a,b", "D"};
        QVERIFY(addRecord(*db, kind, awkward).ok);
        // The data tag names the file, one file per kind.
        const QString file = dir_.filePath(QStringLiteral("export-%1.csv").arg(QTest::currentDataTag()));
        const Outcome exported = exportRecords(*db, kind, file);
        QVERIFY2(exported.ok, qPrintable(exported.message));

        std::unique_ptr<exam::ExamConnection> fresh = createExamTestDb(newPath());
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const Outcome imported = importCsv(*fresh, kind, csv.readAll());
        QVERIFY2(imported.ok, qPrintable(imported.message));
        QList<QStringList> original, copy;
        QString error;
        QVERIFY(loadRecords(*db, kind, &original, &error));
        QVERIFY(loadRecords(*fresh, kind, &copy, &error));
        QCOMPARE(copy, original);
    }

    // Only the filtered rows are written: a heading and the two results of 2026001, the last one
    // matching the second shown row.
    void shownGradesExported()
    {
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        QList<GradeRow> all;
        QString error;
        QVERIFY(loadGrades(*db, &all, &error));
        const QString file = dir_.filePath(QStringLiteral("grades.csv"));
        const QList<GradeRow> shown = filterGrades(all, {{}, {}, QStringLiteral("2026001"), {}});
        QVERIFY(exportGradeRows(shown, file).ok);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const CsvParse parsed = parseCsv(csv.readAll());
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.records.size(), 3);
        QCOMPARE(parsed.records.at(0).fields, gradeHeadings());
        QCOMPARE(parsed.records.at(2).fields, gradeCells(shown.at(1)));
    }

    void cancelledWorkLeavesNothing_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("import") << "import";
        QTest::newRow("new-passwords") << "passwords";
        QTest::newRow("restore") << "restore";
    }
    // Each kind of work is cancelled partway. The database must equal its snapshot from before,
    // and the message must mention the cancel.
    void cancelledWorkLeavesNothing()
    {
        QFETCH(QString, work);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        const QString backup = dir_.filePath(QStringLiteral("cancel-%1.mdb").arg(work));
        // For restore, a student is added after the backup, so a restore that went through would
        // change the snapshot.
        if (work == QLatin1String("restore")) {
            QVERIFY(backupDatabase(*db, ExamPassword, backup).ok);
            QVERIFY(addRecord(*db, ImportKind::Students, {"2026300", "孙三", "pw3456"}).ok);
        }
        const QList<QStringList> before = snapshot(*db);
        Outcome outcome;
        if (work == QLatin1String("import")) {
            // 3,000 students, with the import cancelled at 1,500, halfway through.
            QByteArray csv = "Student_Id,StudentName,TestPassword\n";
            for (int i = 0; i < 3000; ++i)
                csv += QStringLiteral("S%1,学生%1,pw%1\n").arg(i).toUtf8();
            outcome = importCsv(*db, ImportKind::Students, csv, cancelAfter(1500));
        } else if (work == QLatin1String("passwords")) {
            QList<NewPassword> given;
            // An empty list means every student. Cancelled after 10, no password may be handed
            // out.
            outcome = renewPasswords(*db, {}, *QRandomGenerator::global(), &given, cancelAfter(10));
            QVERIFY(given.isEmpty());
        } else {
            outcome = restoreDatabase(*db, ExamPassword, backup, backup + QStringLiteral(".safety"), cancelAfter(20));
        }
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(QStringLiteral("取消")), qPrintable(outcome.message));
        // The snapshot covers records and results, so a half-done import, password change or
        // restore would show here.
        QCOMPARE(snapshot(*db), before);
    }

    // Every file the teachers' window and the command line write (results and
    // records as CSV, a backup, a new database), against whatever someone put at its
    // name: refused with a reason, nothing written through, nothing left beside.
    void writtenFilesNeverFollowTheName_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("attack");
        // One row for each writer and each kind of planted name that linkattacks::kinds() lists.
        for (const char *writer : {"results-csv", "shown-results-csv", "table-csv", "stored-csv", "students-csv", "backup",
                                   "new-database"}) {
            for (const QString &attack : linkattacks::kinds())
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(writer), attack)))
                    << QString::fromLatin1(writer) << attack;
        }
    }
    // plant() answers empty when it set things up, "SKIP: " with a reason when this system cannot,
    // and anything else on failure. untouched() answers empty when neither the name nor the
    // outside target changed.
    void writtenFilesNeverFollowTheName()
    {
        QFETCH(QString, writer);
        QFETCH(QString, attack);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        QTemporaryDir here;
        QVERIFY(QDir(here.path()).mkpath(QStringLiteral("out")));
        const QString name = here.filePath(QStringLiteral("out/written"));
        const QString outside = here.filePath(QStringLiteral("outside"));
        const QString planted = linkattacks::plant(attack, name, outside);
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));

        Outcome outcome;
        if (writer == QLatin1String("results-csv")) {
            outcome = exportGrades(*db, name);
        } else if (writer == QLatin1String("shown-results-csv")) {
            QList<GradeRow> rows;
            QString error;
            QVERIFY(loadGrades(*db, &rows, &error));
            outcome = exportGradeRows(rows, name);
        } else if (writer == QLatin1String("table-csv") || writer == QLatin1String("stored-csv")) {
            GradeTable table(db.get());
            QString error;
            QVERIFY2(table.select({}, {}, &error), qPrintable(error));
            outcome = exportGradeTable(table, writer == QLatin1String("table-csv") ? GradeCsv::Table : GradeCsv::Stored, name);
        } else if (writer == QLatin1String("students-csv")) {
            outcome = exportRecords(*db, ImportKind::Students, name);
        } else if (writer == QLatin1String("backup")) {
            outcome = backupDatabase(*db, ExamPassword, name);
        } else {
            // Hashed once for all rows of this test.
            static const QString hash = hashTeacherPassword(QStringLiteral("laoshi-4T65E"));
            outcome = initDatabase(name, ExamPassword, {}, true, hash);
        }
        // The writer must refuse with a message rather than write through what was planted.
        QVERIFY2(!outcome.ok, qPrintable(outcome.message));
        QVERIFY(!outcome.message.isEmpty());
        const QString changed = linkattacks::untouched(attack, name, outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        // Nothing may be left beside the planted name. The listing check is left out when the
        // folder itself is the planted link.
        if (attack != QLatin1String("folder-is-link"))
            QCOMPARE(QDir(here.filePath(QStringLiteral("out")))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("written")});
    }

    void newPasswords_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<int>("changed");
        QTest::newRow("one") << QStringList{"2026002"} << 1;
        QTest::newRow("two") << QStringList{"2026002", "2026003"} << 2;
        // An empty choice renews every student, the demo's 30.
        QTest::newRow("all") << QStringList{} << 30;
    }
    void newPasswords()
    {
        QFETCH(QStringList, chosen);
        QFETCH(int, changed);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        QList<QStringList> before, after;
        QString error;
        QVERIFY(loadRecords(*db, ImportKind::Students, &before, &error));
        // A fixed seed, so the passwords are the same on each run.
        QRandomGenerator random(7);
        QList<NewPassword> given;
        const Outcome outcome = renewPasswords(*db, chosen, random, &given);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QCOMPARE(given.size(), changed);
        QVERIFY(loadRecords(*db, ImportKind::Students, &after, &error));
        int differ = 0;
        // Rows are compared by position, so loadRecords must give the same order before and after;
        // only rows whose password changed count.
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i).at(2) == after.at(i).at(2))
                continue;
            ++differ;
            // Each changed student must have a slip with the password now stored and the stored
            // name.
            const auto slip = std::find_if(given.begin(), given.end(),
                                           [&](const NewPassword &p) { return p.studentId == after.at(i).at(0); });
            QVERIFY(slip != given.end());
            QCOMPARE(slip->password, after.at(i).at(2));
            QCOMPARE(slip->studentName, after.at(i).at(1));
            // Six characters from a to z and 2 to 9, without i, l, o, 0 and 1.
            QVERIFY(QRegularExpression(QStringLiteral("^[a-hjkmnp-z2-9]{6}$")).match(slip->password).hasMatch());
        }
        QCOMPARE(differ, changed);
    }

    void backupAndRestore()
    {
        // The journal secret is loaded before the backup so the database holds one, and the backup
        // can then be checked for leaving it out.
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        QVERIFY(exam::loadJournalSecret(*db));
        QString error;
        const QString firstHash = hashTeacherPassword(QStringLiteral("laoshi-first"));
        QVERIFY(storeTeacherPasswordHash(*db, firstHash, &error));
        const QList<QStringList> original = snapshot(*db);
        const QString backup = dir_.filePath(QStringLiteral("backup.mdb"));
        Outcome outcome = backupDatabase(*db, ExamPassword, backup);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // The backup opens like the database itself, teacher password included.
        std::unique_ptr<exam::ExamConnection> copy = exam::openExamDatabase(backup, ExamPassword, nullptr);
        QVERIFY(copy);
        QCOMPARE(storedTeacherPasswordHash(*copy), std::optional<QString>(firstHash));
        // The journal's secret stays in the database: a server's must not reach a file.
        QVERIFY(!copy->hasTable(QStringLiteral("tblJournalKey"))
                || copy->openCursor(QStringLiteral("select * from tblJournalKey")).eof());
        // Closed before the second backup writes to the same name.
        copy.reset();

        // A second backup to the same name keeps the first one aside.
        QVERIFY(backupDatabase(*db, ExamPassword, backup).ok);
        // The first backup was moved aside to a name matching backup.mdb.*.bak, so exactly one
        // such file exists.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("backup.mdb.*.bak")}).size(), 1);

        // Changes questions, students, results and the teacher password, so the restore has
        // something to undo in each.
        QVERIFY(deleteRecords(*db, ImportKind::Judge, {"1", "2", "3"}).ok);
        QVERIFY(addRecord(*db, ImportKind::Students, {"2026400", "周四", "pw4567"}).ok);
        mustExecute(*db, QStringLiteral("delete from tblGrade"));
        const QString laterHash = hashTeacherPassword(QStringLiteral("laoshi-later"));
        QVERIFY(storeTeacherPasswordHash(*db, laterHash, &error));
        const QList<QStringList> changed = snapshot(*db);

        const QString safety = dir_.filePath(QStringLiteral("before-restore.mdb"));
        // The safety file receives what the restore replaces, checked below against the changed
        // snapshot.
        outcome = restoreDatabase(*db, ExamPassword, backup, safety);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QCOMPARE(snapshot(*db), original);
        // The teacher who restores keeps the password they signed in with.
        QCOMPARE(storedTeacherPasswordHash(*db), std::optional<QString>(laterHash));
        // What was replaced is kept.
        std::unique_ptr<exam::ExamConnection> kept = exam::openExamDatabase(safety, ExamPassword, nullptr);
        QVERIFY(kept);
        QCOMPARE(snapshot(*kept), changed);
    }

    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not-a-database") << "text";
        QTest::newRow("other-password") << "password";
    }
    // A missing file, a text file and a database made with another password must each be refused
    // with the no-change message. The database stays as before, and no safety copy is made.
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QString, shape);
        std::unique_ptr<exam::ExamConnection> db = demoDb();
        const QList<QStringList> before = snapshot(*db);
        const QString file = dir_.filePath(QStringLiteral("bad-%1.mdb").arg(shape));
        if (shape == QLatin1String("text")) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Student_Id,StudentName\n");
        } else if (shape == QLatin1String("password")) {
            // Made with another password, so opening it with ExamPassword has to fail.
            std::unique_ptr<exam::ExamConnection> other = exam::ExamConnection::create(file, QStringLiteral("otherwords"));
            QVERIFY(exam::createExamTables(*other));
        }
        const QString safety = file + QStringLiteral(".safety");
        const Outcome outcome = restoreDatabase(*db, ExamPassword, file, safety);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(QStringLiteral("没有改动")), qPrintable(outcome.message));
        QCOMPARE(snapshot(*db), before);
        // A refused restore must not even write the safety copy.
        QVERIFY(!QFileInfo::exists(safety));
    }
};

QTEST_GUILESS_MAIN(TestManagement)
#include "tst_management.moc"
