// The key of the day and the recording of a result, including two clients that
// compute the same key at the same moment.
#include "exam/ExamConnection.h"
#include "exam/ExamResults.h"
#include "exam/ExamStatements.h"
#include "ExamTestDb.h"

#include <sqlite3.h>

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace exam;

namespace {

// The day every case records on; the expected keys are the prefix CJ, this date and a number, such
// as CJ-2003-11-03-1.
const QDate Day(2003, 11, 3);

// Fixes the prefix, date column, key column and table that MakeDailyKey is given, so each case
// only chooses the connection and, if it needs to, the day.
QString dailyKey(ExamConnection &db, const QDate &day = Day)
{
    return MakeDailyKey(db, day, QStringLiteral("CJ"), QStringLiteral("Test_date"), QStringLiteral("Grade_Id"),
                        QStringLiteral("tblGrade"));
}

// Lets another client store a result of the same day just before this client's
// insert is compiled, that is after this client has made its key: the moment at
// which two graders clash.
struct RivalBeforeInsert {
    // The second connection that stores the rival results. It is borrowed from the case, which
    // keeps it alive until the authorizer is removed.
    ExamConnection *rival = nullptr;
    // Each pre-empted insert takes one from this count. Once it reaches zero, the grader's next
    // insert into tblGrade passes with no rival before it.
    int rivalResults = 0;        // how many inserts to pre-empt
    // Holds one entry per rival result, in order: the key it was stored under, or "failed: "
    // followed by its error.
    QStringList rivalKeys;

    // Has the shape of an sqlite3 authorizer callback: user data, action code and four strings. It
    // runs while the grader's statement is compiled. So the rival's row is stored after the grader
    // has made its key but before the grader's insert executes. It returns SQLITE_OK every time,
    // so the grader's own statement is never denied; the clash comes only from the key the rival
    // has already taken.
    static int authorize(void *self, int action, const char *table, const char *, const char *, const char *)
    {
        auto *state = static_cast<RivalBeforeInsert *>(self);
        // Only inserts into tblGrade count, with the table name compared without regard to case.
        // Reads or other tables the grader compiles do not trigger a rival.
        if (action == SQLITE_INSERT && qstricmp(table, "tblgrade") == 0 && state->rivalResults > 0) {
            --state->rivalResults;
            // The rival records through the same RecordExamResult, on its own connection. The
            // authorizer is set on the grader's handle only, so the rival's insert does not call
            // back into this function.
            const RecordedResult rival = RecordExamResult(*state->rival, Day, QStringLiteral("rival"), 1, QString());
            state->rivalKeys << (rival.stored ? rival.key : QStringLiteral("failed: ") + rival.error);
        }
        return SQLITE_OK;
    }
};

} // namespace

// Each case builds its own database file in dir_ through freshDb, so no rows carry over from one
// case to the next.
class TestResults : public QObject {
    Q_OBJECT
private:
    // The temporary folder for all database files of the run, removed together with the test
    // object.
    QTemporaryDir dir_;
    // Counts the files made so far, so each fresh database gets its own name: grades1.mdb,
    // grades2.mdb and so on.
    int files_ = 0;

    // The optional path out-parameter lets a case open a second connection to the same file with
    // reopenExamTestDb.
    std::unique_ptr<ExamConnection> freshDb(QString *path = nullptr)
    {
        const QString file = dir_.filePath(QStringLiteral("grades%1.mdb").arg(++files_));
        if (path)
            *path = file;
        return createExamTestDb(file);
    }

private slots:
    // Each case lists the rows already stored and the key expected next. Together they show the
    // rule: the lowest number not yet used on that day, whatever prefix holds it, ignoring
    // suffixes that are not numbers.
    void makeDailyKey_data()
    {
        // Rows already in tblGrade: "key|date" with the date as stored.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("key");
        QTest::newRow("first-of-day") << QStringList{} << "CJ-2003-11-03-1";
        // The lowest free number is taken, not one past the highest. With 1, 2 and 4 stored, 3 is
        // free.
        QTest::newRow("one-two-four-gives-three")
            << QStringList{"CJ-2003-11-03-1|2003-11-03", "CJ-2003-11-03-2|2003-11-03", "CJ-2003-11-03-4|2003-11-03"}
            << "CJ-2003-11-03-3";
        // The rows are inserted from 10 down to 1, so insertion order cannot decide the result.
        // With 1 to 10 all taken, the next key is 11.
        QStringList oneToTen;
        for (int n = 10; n >= 1; --n)
            oneToTen << QStringLiteral("CJ-2003-11-03-%1|2003-11-03").arg(n);
        QTest::newRow("one-to-ten-gives-eleven") << oneToTen << "CJ-2003-11-03-11";
        // A gap at the start is filled first: 2 and 3 are stored, so the key is 1.
        QTest::newRow("first-missing")
            << QStringList{"CJ-2003-11-03-2|2003-11-03", "CJ-2003-11-03-3|2003-11-03"} << "CJ-2003-11-03-1";
        QTest::newRow("other-days-do-not-count")
            << QStringList{"CJ-2003-11-02-1|2003-11-02", "CJ-2003-11-04-1|2003-11-04", "CJ-2003-11-04-2|2003-11-04"}
            << "CJ-2003-11-03-1";
        // Numbers are shared across prefixes. XY's 1 and CJ's 2 are both taken, which leaves 3.
        QTest::newRow("other-prefixes-count")
            << QStringList{"XY-2003-11-03-1|2003-11-03", "CJ-2003-11-03-2|2003-11-03"} << "CJ-2003-11-03-3";
        // AB holds 2 and CJ holds 1, so both numbers are taken whatever the order and the prefix,
        // and the key is 3.
        QTest::newRow("other-prefix-out-of-order")
            << QStringList{"AB-2003-11-03-2|2003-11-03", "CJ-2003-11-03-1|2003-11-03"} << "CJ-2003-11-03-3";
        // The suffix x is skipped rather than stopping the search. Of the numbers, 1 and 2 are
        // used, so the key is 3.
        QTest::newRow("non-numeric-key-gives-next-free")
            << QStringList{"CJ-2003-11-03-1|2003-11-03", "CJ-2003-11-03-x|2003-11-03", "CJ-2003-11-03-2|2003-11-03"}
            << "CJ-2003-11-03-3";
        // Neither row gives a usable number for the day ("odd" has no date part at all), so the
        // day counts as empty and the key is 1.
        QTest::newRow("only-non-numeric-keys")
            << QStringList{"CJ-2003-11-03-abc|2003-11-03", "odd|2003-11-03"} << "CJ-2003-11-03-1";
        // A date stored with slashes still belongs to the day, with or without the leading zero in
        // the day of month.
        QTest::newRow("date-stored-with-slashes")
            << QStringList{"CJ-2003-11-03-1|2003/11/03", "CJ-2003-11-03-2|2003/11/3"} << "CJ-2003-11-03-3";
        // A date followed by a time of day still belongs to the day, whether a space or a T
        // separates them.
        QTest::newRow("date-stored-with-time-of-day")
            << QStringList{"CJ-2003-11-03-1|2003-11-03 10:15:00", "CJ-2003-11-03-2|2003-11-03T16:40:05"}
            << "CJ-2003-11-03-3";
    }
    // Only Grade_Id and Test_Date are filled, with the values bound. The key search must therefore
    // work on rows whose other columns are left to their defaults.
    void makeDailyKey()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, key);
        std::unique_ptr<ExamConnection> db = freshDb();
        for (const QString &row : rows) {
            // Every data row has exactly one '|': parts[0] is the key and parts[1] is the date as
            // stored.
            const QStringList parts = row.split(QLatin1Char('|'));
            mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values(?,?)"), {parts[0], parts[1]});
        }
        QCOMPARE(dailyKey(*db), key);
    }

    // With tblGrade gone, MakeDailyKey returns an empty string instead of a key or an error.
    void makeDailyKeyWithoutTableGivesNoKey()
    {
        std::unique_ptr<ExamConnection> db = freshDb();
        mustExecute(*db, QStringLiteral("drop table tblGrade"));
        QVERIFY(dailyKey(*db).isEmpty());
    }

    // Records two results in a row and reads the first back, to check every column
    // RecordExamResult fills.
    void recordStoresTheRow()
    {
        std::unique_ptr<ExamConnection> db = freshDb();
        // The remark mixes non-ASCII text with a single quote. It must be stored and read back
        // unchanged.
        const QString remark = QStringLiteral("考试各个部分成绩：判断题（47.5分/50分）it's");
        const RecordedResult first = RecordExamResult(*db, Day, QStringLiteral("2026001"), 842.5, remark);
        QVERIFY2(first.stored, qPrintable(first.error));
        QCOMPARE(first.key, QStringLiteral("CJ-2003-11-03-1"));
        // A total of 0 is stored like any other, and the day's key moves on to 2.
        const RecordedResult second = RecordExamResult(*db, Day, QStringLiteral("2026002"), 0, QString());
        QCOMPARE(second.key, QStringLiteral("CJ-2003-11-03-2"));

        ExamCursor row = db->openCursor(QStringLiteral("select * from tblGrade where Grade_Id=?"), {first.key});
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("Student_Id")).toString(), QStringLiteral("2026001"));
        // ExamPaper_Id and ExamPaperSumGrade are not among RecordExamResult's arguments, yet the
        // row must carry "01" and 955.
        QCOMPARE(row.value(QStringLiteral("ExamPaper_Id")).toString(), QStringLiteral("01"));
        // The date is read back in the form yyyy-MM-dd.
        QCOMPARE(row.value(QStringLiteral("Test_Date")).toString(), QStringLiteral("2003-11-03"));
        QCOMPARE(row.value(QStringLiteral("ExamPaperSumGrade")).toDouble(), 955.0);
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), 842.5);
        QCOMPARE(row.value(QStringLiteral("Remark")).toString(), remark);
    }

    // A row of the day whose date carries a time of day takes its key like any
    // other row of the day: the next result gets the next key and is stored.
    void recordBesideRowWithTimeOfDay()
    {
        std::unique_ptr<ExamConnection> db = freshDb();
        // The existing row's date carries 08:30:00. If the key search missed it, the record would
        // reuse key 1 and clash.
        mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-2003-11-03-1','2003-11-03 08:30:00')"));
        const RecordedResult result = RecordExamResult(*db, Day, QStringLiteral("2026001"), 700, QString());
        QVERIFY2(result.stored, qPrintable(result.error));
        QCOMPARE(result.key, QStringLiteral("CJ-2003-11-03-2"));
    }

    // A NaN total is turned away before anything is written: stored is false, an error is given
    // and tblGrade stays empty.
    void recordRefusesNonFiniteTotal()
    {
        std::unique_ptr<ExamConnection> db = freshDb();
        const RecordedResult result = RecordExamResult(*db, Day, QStringLiteral("x"), qQNaN(), QString());
        QVERIFY(!result.stored);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(countRows(*db, QStringLiteral("tblGrade")), 0);
    }

    // A missing table is reported through stored and error rather than by a crash or exception.
    void recordFailsWithoutTable()
    {
        std::unique_ptr<ExamConnection> db = freshDb();
        mustExecute(*db, QStringLiteral("drop table tblGrade"));
        const RecordedResult result = RecordExamResult(*db, Day, QStringLiteral("x"), 1, QString());
        QVERIFY(!result.stored);
        QVERIFY(!result.error.isEmpty());
    }

    // Each clash is one rival insert that takes the grader's freshly made key, so the grader tries
    // the next one. One clash gives key 2 and four clashes give key 5, so RecordExamResult makes
    // at most five attempts. The fifth lost attempt gives up with no key.
    void clashRetries_data()
    {
        QTest::addColumn<int>("clashes");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("one-clash-takes-next-key") << 1 << true << "CJ-2003-11-03-2";
        QTest::newRow("four-clashes-still-stored") << 4 << true << "CJ-2003-11-03-5";
        QTest::newRow("gives-up-after-five") << 5 << false << "";
    }
    // Runs only on the file database, for the reason the skip gives.
    void clashRetries()
    {
        SKIP_ON_SERVER("a server makes the day's key under a lock, so no rival takes it first; "
                       "tst_exam_server's fifty submitters show it");
        QFETCH(int, clashes);
        QFETCH(bool, stored);
        QFETCH(QString, key);
        QString path;
        // The grader and the rival are two connections to the same database file, located through
        // path.
        std::unique_ptr<ExamConnection> grader = freshDb(&path);
        std::unique_ptr<ExamConnection> rival = reopenExamTestDb(path);
        QVERIFY(rival);

        RivalBeforeInsert state;
        state.rival = rival.get();
        state.rivalResults = clashes;
        // The authorizer goes on the grader's handle only. It is taken off right after the record,
        // so the reads below, and any later use of the handle, run without the callback and its
        // stack-held state.
        sqlite3_set_authorizer(grader->handle(), &RivalBeforeInsert::authorize, &state);
        const RecordedResult result = RecordExamResult(*grader, Day, QStringLiteral("2026001"), 900, QString());
        sqlite3_set_authorizer(grader->handle(), nullptr, nullptr);

        // Each rival runs before the grader's insert on the same day. Rival n therefore gets key
        // n: CJ-2003-11-03-1 up to the number of clashes.
        QStringList expectedRivalKeys;
        for (int n = 1; n <= clashes; ++n)
            expectedRivalKeys << QStringLiteral("CJ-2003-11-03-%1").arg(n);
        QCOMPARE(state.rivalKeys, expectedRivalKeys);
        QCOMPARE(result.stored, stored);
        QCOMPARE(result.key, key);
        // The error text is empty exactly when the result was stored.
        QCOMPARE(result.error.isEmpty(), stored);
        // The table holds the rivals' rows plus the grader's own only if it was stored. Giving up
        // after five clashes leaves no partial row behind.
        QCOMPARE(countRows(*grader, QStringLiteral("tblGrade")), clashes + (stored ? 1 : 0));
        ExamCursor mine = grader->openCursor(QStringLiteral("select * from tblGrade where Student_Id='2026001'"));
        QCOMPARE(mine.recordCount(), stored ? 1 : 0);
    }

    // Two threads, each on its own connection to one file, record eight results each at the same
    // time. None may fail, and the sixteen keys must run from 1 to 16 without a gap or a repeat.
    void concurrentGradersStoreEveryResult()
    {
        QString path;
        // Used only to create the file: the returned connection is discarded at once, and each
        // thread opens its own.
        freshDb(&path);
        constexpr int perGrader = 8;
        // Each thread writes only its own slot, so the two lists need no lock and are read only
        // after both joins.
        QStringList failures[2];
        auto grade = [&](int grader) {
            std::unique_ptr<ExamConnection> db = reopenExamTestDb(path);
            if (!db) {
                failures[grader] << QStringLiteral("cannot open");
                return;
            }
            for (int i = 0; i < perGrader; ++i) {
                // Student ids g0-0 to g1-7 are all distinct; the total is just the loop index.
                const RecordedResult result = RecordExamResult(*db, Day, QStringLiteral("g%1-%2").arg(grader).arg(i), i, QString());
                if (!result.stored)
                    failures[grader] << result.error;
            }
        };
        std::thread first(grade, 0), second(grade, 1);
        first.join();
        second.join();
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable((failures[0] + failures[1]).join(u';')));

        std::unique_ptr<ExamConnection> db = reopenExamTestDb(path);
        // The loop below compares row n with key n, so it relies on dailyKeyList returning the
        // day's keys in numeric order.
        ExamCursor keys = db->openCursor(statements::dailyKeyList(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                                                   QStringLiteral("Grade_Id"), Day));
        QCOMPARE(keys.recordCount(), 2 * perGrader);
        for (int n = 1; !keys.eof(); keys.moveNext(), ++n)
            QCOMPARE(keys.value(QStringLiteral("Grade_Id")).toString(), QStringLiteral("CJ-2003-11-03-%1").arg(n));
    }
};

QTEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"
