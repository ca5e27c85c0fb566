// The classroom server: statements whose values travel bound beside them, fifty
// students handing in within the same second, the server stopped during the exam and
// the journal delivered exactly once when it is back (also by two programs at once),
// a server that refuses the login, the connection setting, and ostrelin's init and
// copy between the file and the server. Against a throw-away cluster of its own.
#include "ostrelin/DatabaseCopy.h"
#include "exam/ExamBackend.h"
#include "exam/ExamConnection.h"
#include "exam/ExamDatabase.h"
#include "exam/ExamLocation.h"
#include "exam/ExamPaper.h"
#include "exam/ExamResults.h"
#include "exam/ExamStatements.h"
#include "ExamTestDb.h"
#include "exam/LoginRules.h"
#include "exam/ResultJournal.h"
#include "ostrelin/TeacherPassword.h"

#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <latch>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace exam;

Q_DECLARE_METATYPE(QVariantList)

namespace {

// The day all results are handed in on; every expected key is CJ-2003-11-03-n.
const QDate Day(2003, 11, 3);
// Serves as the teacher password hashed into the databases and as the content of the password
// files given to ostrelin.
const QString TeacherPassword = QStringLiteral("kelm-teacher-7");

// Every result has the same total and remark, so rows are told apart only by the student id.
ExamResult resultOf(const QString &studentId)
{
    return ExamResult{Day, studentId, 842.5, QStringLiteral("判断题（47.5分/50分）it's")};
}

// Logs the reason and returns null when the server cannot be reached, so callers check the pointer
// with QVERIFY.
std::unique_ptr<ExamConnection> connectTo(const QString &connectionString)
{
    QString error;
    std::unique_ptr<ExamConnection> db = ExamConnection::connectServer(connectionString, &error);
    if (!db)
        qWarning("%s", qPrintable(error));
    return db;
}

// A new database on the cluster with the exam tables; its connection string.
QString freshExamServer()
{
    // A fatal error here stops the whole run, since every server case depends on a database with
    // the exam tables.
    const QString connection = createServerTestDatabase();
    std::unique_ptr<ExamConnection> db = connectTo(connection);
    QString error;
    // loadJournalSecret reads the journal's secret from the new database. Results this process
    // journals later can then be delivered rather than held as suspicious, as
    // refusedLoginSaysUnreachable shows.
    if (!db || !createExamTables(*db, &error) || !loadJournalSecret(*db, &error))
        qFatal("cannot make the exam tables: %s", qPrintable(error));
    // The students the cases hand results in for.
    QStringList students{QStringLiteral("before"), QStringLiteral("during-1"), QStringLiteral("during-2"),
                         QStringLiteral("after"), QStringLiteral("x")};
    // Sixty S and sixty J students cover fiftySubmitters (S0 to S49) and twoDeliverersStoreOnce
    // (J0 to J19).
    for (int i = 0; i < 60; ++i)
        students << QStringLiteral("S%1").arg(i) << QStringLiteral("J%1").arg(i);
    addTestStudents(*db, students);
    return connection;
}

// tblGrade as "key|student|date|total", in key order.
QStringList gradeRows(ExamConnection &db)
{
    QStringList rows;
    // Ordering by length before the key puts CJ-2003-11-03-9 (15 characters) ahead of
    // CJ-2003-11-03-10 (16), so the keys come out in numeric order.
    ExamCursor cursor = db.openCursor(QStringLiteral("select * from tblGrade order by Test_Date, len(Grade_Id), Grade_Id"));
    for (; !cursor.eof(); cursor.moveNext())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(cursor.value(QStringLiteral("Grade_Id")).toString(),
                         cursor.value(QStringLiteral("Student_Id")).toString(),
                         cursor.value(QStringLiteral("Test_Date")).toString(),
                         formatNumber(cursor.value(QStringLiteral("TestSumGrade")).toDouble()));
    return rows;
}

// Lists the first count keys of Day in order, from CJ-2003-11-03-1 on.
QStringList expectedKeys(int count)
{
    QStringList keys;
    for (int n = 1; n <= count; ++n)
        keys << QStringLiteral("CJ-2003-11-03-%1").arg(n);
    return keys;
}

// Keeps the key field, the part before the first '|', of each row from gradeRows.
QStringList keysOf(const QStringList &rows)
{
    QStringList keys;
    for (const QString &row : rows)
        keys << row.section(QLatin1Char('|'), 0, 0);
    return keys;
}

// Creates missing parent folders and aborts the run on a failed or short write. The mode is
// applied with chmod after writing, so the umask does not change it.
void writeFile(const QString &path, const QByteArray &content, int mode)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT
private:
    // Holds the server journal folder and the files the cases write for the whole run.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // testCluster() is called once before any case. Server journals are then pointed into dir_
        // so they are removed with it.
        testCluster();
        setServerJournalFolder(dir_.filePath(QStringLiteral("journal")));
    }

    // Runs after every case. It undoes the global settings a case may have changed: the open exam
    // database, the program path, the result file and the server variable. It restarts the cluster
    // if a case left it stopped, so one failing case does not break the ones after it.
    void cleanup()
    {
        closeExamDbForTesting();
        platform::setApplicationPathForTesting(QString());
        setResultDatabaseFile(QString());
        qunsetenv(ServerSettingVariable);
        if (!testCluster().isRunning())
            QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
    }

    // What reaches the server: the statement with $n in place of each of its ?, and
    // nothing else changed.
    void placeholdersNumbered_data()
    {
        // The statement as written, as sent, and the count of placeholders. Expecting an empty
        // text with a count of -1 means the statement is refused.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("placeholders");
        // The ? marks are numbered left to right, and the quoted '01' between them is copied as it
        // is.
        QTest::newRow("numbered-in-order-around-a-text")
            << "insert into tblSubjectJudge values(?,'01',?,?)" << "insert into tblSubjectJudge values($1,'01',$2,$3)" << 3;
        QTest::newRow("question-mark-in-text-kept") << "select * from t where a='?' and b=?"
                                                    << "select * from t where a='?' and b=$1" << 1;
        // The doubled quote in 'it''s ?' keeps the text open, so the ? inside it is not a
        // placeholder.
        QTest::newRow("doubled-quote-keeps-text-open") << "select 'it''s ?', ?" << "select 'it''s ?', $1" << 1;
        QTest::newRow("quoted-name-kept") << "select \"a?\" from t where y=?" << "select \"a?\" from t where y=$1" << 1;
        // The ? and the quote inside the line comment are left alone. Numbering resumes after the
        // newline, so the second real placeholder becomes $2.
        QTest::newRow("line-comment-kept") << "select ? -- which one? 'x\n, ?" << "select $1 -- which one? 'x\n, $2" << 2;
        QTest::newRow("block-comment-kept") << "select /* ? ' */ ?" << "select /* ? ' */ $1" << 1;
        // Text between matching $body$ tags is copied unchanged, and its ? is not counted.
        QTest::newRow("dollar-quoted-body-kept")
            << "create function f(p text) returns text language sql as $body$ select p || '?' || ''; $body$"
            << "create function f(p text) returns text language sql as $body$ select p || '?' || ''; $body$" << 0;
        QTest::newRow("empty-dollar-tag-kept") << "do $$ begin perform '?'; end $$" << "do $$ begin perform '?'; end $$"
                                               << 0;
        // A space is put between $1 and the word that followed the ? directly.
        QTest::newRow("placeholder-before-word") << "select ?as n" << "select $1 as n" << 1;
        // An unclosed quote is sent unchanged with a count of 0, leaving the error to the server.
        QTest::newRow("unclosed-text-left-to-the-server") << "select 'abc ?" << "select 'abc ?" << 0;
        // The tenth placeholder becomes the two-digit $10.
        QTest::newRow("beyond-nine") << "values(?,?,?,?,?,?,?,?,?,?)" << "values($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)" << 10;
        // Mixing the ?2 form with plain numbering is refused: the result is empty and the count is
        // -1.
        QTest::newRow("numbered-question-mark-refused") << "select ?2, ?1" << "" << -1;
    }
    void placeholdersNumbered()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        QFETCH(int, placeholders);
        // Starts at -1, the value the refused row expects.
        int counted = -1;
        QCOMPARE(QString::fromUtf8(numberedPlaceholders(sql, &counted)), sent);
        QCOMPARE(counted, placeholders);
    }

    // On the server itself: the values arrive as they were given, and a statement
    // given more or fewer values than it has placeholders does not run.
    void valuesArriveBound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("given");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        // Both the quote in the bound value and the ? inside the statement's own text arrive
        // unchanged: the answer is "it's ?".
        QTest::newRow("quote-and-question-mark")
            << "select ? || '?' as answer" << QVariantList{QStringLiteral("it's ")} << true << "it's ?";
        // A value written to look like SQL comes back as plain text, and the check below confirms
        // tblGrade still exists.
        QTest::newRow("typed-sql-stays-a-value") << "select ? as answer"
                                                 << QVariantList{QStringLiteral("'); drop table tblGrade; --")} << true
                                                 << "'); drop table tblGrade; --";
        // One value for two placeholders, or one value for none: the cursor does not open, an
        // error is given, and the problem is Other.
        QTest::newRow("too-few-values") << "select ? || ? as answer" << QVariantList{QStringLiteral("a")} << false << "";
        QTest::newRow("too-many-values") << "select 1 as answer" << QVariantList{1} << false << "";
    }
    void valuesArriveBound()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, given);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        // Each data row gets a fresh server database.
        std::unique_ptr<ExamConnection> db = connectTo(freshExamServer());
        QVERIFY(db);
        ExamCursor cursor = db->openCursor(sql, given);
        QCOMPARE(cursor.isOpen(), ok);
        if (!ok) {
            QVERIFY(!cursor.error().isEmpty());
            QCOMPARE(cursor.problem(), SqlProblem::Other);
            return;
        }
        QCOMPARE(cursor.value(QStringLiteral("answer")).toString(), answer);
        QVERIFY(db->hasTable(QStringLiteral("tblGrade")));
    }

    // Fifty students hand in within the same moment, each computer on its own
    // connection: fifty rows, the keys 1 to 50 of the day, none lost, none doubled.
    void fiftySubmitters()
    {
        constexpr int students = 50;
        const QString connection = freshExamServer();
        // All fifty connections are opened before any thread starts, so connecting is not part of
        // the measured times.
        std::vector<std::unique_ptr<ExamConnection>> computers;
        for (int i = 0; i < students; ++i) {
            computers.push_back(connectTo(connection));
            QVERIFY(computers.back());
        }
        // Each thread writes only its own time slot and failure list, so the results need no lock.
        std::vector<qint64> microseconds(students, 0);
        QStringList failures[students];
        // Every thread waits here until all fifty have arrived, so the hand-ins start together.
        std::latch ready(students);
        std::vector<std::thread> threads;
        for (int i = 0; i < students; ++i) {
            threads.emplace_back([&, i] {
                ready.arrive_and_wait();
                QElapsedTimer clock;
                clock.start();
                const StoredResult stored = StoreExamResult(computers[size_t(i)].get(), resultOf(QStringLiteral("S%1").arg(i)));
                microseconds[size_t(i)] = clock.nsecsElapsed() / 1000;
                if (stored.outcome != StoreOutcome::Stored)
                    failures[i] << stored.error;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QStringList all;
        for (const QStringList &failure : failures)
            all += failure;
        QVERIFY2(all.isEmpty(), qPrintable(all.join(u';')));

        const QStringList rows = gradeRows(*computers.front());
        // The keys must be exactly 1 to 50: none lost, none doubled, no gap.
        QCOMPARE(keysOf(rows), expectedKeys(students));
        QSet<QString> studentsStored;
        for (const QString &row : rows)
            studentsStored.insert(row.section(QLatin1Char('|'), 1, 1));
        // Fifty distinct students show that no result was stored twice in place of another.
        QCOMPARE(studentsStored.size(), students);
        std::sort(microseconds.begin(), microseconds.end());
        // Takes the 99th percentile as the ceiling rank: (50*99+99)/100 - 1 = 49, the slowest of
        // fifty. The median is at index 25.
        const qint64 p99 = microseconds[size_t((students * 99 + 99) / 100 - 1)];
        qInfo("fifty concurrent hand-ins: p50 %.1f ms, p99 %.1f ms, slowest %.1f ms", microseconds[students / 2] / 1000.0,
              p99 / 1000.0, microseconds.back() / 1000.0);
        // No bound on the times here: a loaded machine stretches them. A hand-in that
        // waited past the server's lock wait would have gone to the journal instead,
        // which the outcomes above refuse.
    }

    // The server is stopped in the middle of an exam: hand-ins go to the local journal
    // (on the open connection and without one), and the first hand-in after the
    // restart stores its own result and delivers the waiting ones, each once.
    void serverStoppedDuringExam()
    {
        const QString connection = freshExamServer();
        // The journal of this server is named by serverPlace. pendingJournalEntries(place) below
        // reads the same journal.
        const QString place = serverPlace(connection);
        setResultDatabaseFile(place);
        std::unique_ptr<ExamConnection> computer = connectTo(connection);
        QVERIFY(computer);
        // One result stored while the server runs gives the "before" row the first key.
        QCOMPARE(StoreExamResult(computer.get(), resultOf(QStringLiteral("before"))).outcome, StoreOutcome::Stored);

        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        // The connection was opened before the stop. Storing on it goes to the journal instead of
        // failing.
        const StoredResult onLostConnection = StoreExamResult(computer.get(), resultOf(QStringLiteral("during-1")));
        QCOMPARE(onLostConnection.outcome, StoreOutcome::Journaled);
        QString refused;
        // A new connection is refused, with the text for an unreachable server in the error.
        QVERIFY2(!ExamConnection::connectServer(connection, &refused), qPrintable(connection));
        QVERIFY2(refused.contains(QStringLiteral("连接不上考试数据库服务器")), qPrintable(refused));
        // With no connection at all, the result is journaled as well, leaving two entries waiting.
        QCOMPARE(StoreExamResult(nullptr, resultOf(QStringLiteral("during-2"))).outcome, StoreOutcome::Journaled);
        QCOMPARE(pendingJournalEntries(place).size(), 2);

        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        // The first store after the restart uses the same old connection. It stores its own result
        // and delivers both waiting entries, which leaves the journal empty.
        const StoredResult after = StoreExamResult(computer.get(), resultOf(QStringLiteral("after")));
        QCOMPARE(after.outcome, StoreOutcome::Stored);
        QCOMPARE(pendingJournalEntries(place).size(), 0);
        const QStringList rows = gradeRows(*computer);
        QCOMPARE(keysOf(rows), expectedKeys(4));
        QStringList students;
        for (const QString &row : rows)
            students << row.section(QLatin1Char('|'), 1, 1);
        // The students are sorted, because which waiting entry got which key is not fixed; only
        // that all four are stored, once each.
        students.sort();
        QCOMPARE(students, (QStringList{"after", "before", "during-1", "during-2"}));
        // Delivering again finds nothing left to do.
        QCOMPARE(deliverJournal(*computer).delivered, 0);
        QCOMPARE(gradeRows(*computer).size(), 4);
    }

    // The server restarts between two statements of a running program: the next
    // statement runs on a new connection without the caller seeing the restart.
    void restartBetweenStatements_data()
    {
        QTest::addColumn<bool>("query");
        QTest::newRow("query-after-restart") << true;
        QTest::newRow("statement-after-restart") << false;
    }

    void restartBetweenStatements()
    {
        QFETCH(bool, query);
        const QString connection = freshExamServer();
        std::unique_ptr<ExamConnection> computer = connectTo(connection);
        QVERIFY(computer);
        // The first query makes sure the connection was in use before the server restarts.
        QVERIFY(computer->openCursor(QStringLiteral("select count(*) as n from tblStudent")).isOpen());
        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        if (query) {
            const ExamCursor cursor = computer->openCursor(QStringLiteral("select count(*) as n from tblStudent"));
            QVERIFY2(cursor.isOpen(), qPrintable(cursor.error()));
        } else {
            const SqlOutcome outcome = computer->execute(
                QStringLiteral("insert into tblStudent values('2026001', '王浩然', 'tpq9vr')"));
            QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        }
    }

    // A paper drawn while the server answered and handed in while it is stopped: the
    // sheet waits in the journal, and the server's bank grades it on delivery to the
    // total the answers earned, stored once with its answers.
    void paperHandedInWhileServerStopped()
    {
        const QString connection = freshExamServer();
        const QString place = serverPlace(connection);
        setResultDatabaseFile(place);
        std::unique_ptr<ExamConnection> computer = connectTo(connection);
        QVERIFY(computer);
        // Twenty true/false questions of subject 01: keys with an odd number have the answer "1",
        // even ones "0".
        for (int key = 1; key <= 20; ++key)
            QVERIFY(computer->execute(QStringLiteral("insert into tblSubjectJudge values(?, '01', ?, ?)"),
                                      {key, QStringLiteral("判断 %1").arg(key), key % 2 ? "1" : "0"}).ok());
        // Ten choice questions of subject 01, all with the right answer C.
        for (int key = 1; key <= 10; ++key)
            QVERIFY(computer->execute(QStringLiteral("insert into tblSubjectSelect values(?, '01', ?, 'a', 'b', 'c', 'd', 'C')"),
                                      {key, QStringLiteral("选择 %1").arg(key)}).ok());
        addTestStudents(*computer, {QStringLiteral("2026001")});
        ExamSessionState student;
        student.SubjectId = QStringLiteral("01");
        student.StudentId = QStringLiteral("2026001");
        ExamPaper paper(computer.get(), student);
        paper.drawQuestions(3, 4);
        // All twenty true/false questions of the bank are on the paper.
        QCOMPARE(paper.judge().questions.size(), size_t(20));
        for (int i = 0; i < 20; ++i)
            paper.answerJudge(i, paper.judge().questions[size_t(i)].key.toInt() % 2 == 1);
        for (int i = 0; i < 10; ++i)
            paper.answerChoice(i, i < 8 ? QStringLiteral("C") : QStringLiteral("A"));
        paper.setSectionScore(&ExamSessionState::C4Score, 75);
        // The total is the 75 set for the C4 section plus the 50 and 40 the test expects from the
        // twenty right true/false answers and the eight right choices.
        const double earned = 75 + 50 + 40;
        QCOMPARE(paper.grade().total, earned);

        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        paper.beginHandIn();
        const ExamResult result = paper.result(Day);
        // The result is written to the journal before the server is tried. With the server
        // stopped, the store leaves it there as Journaled.
        const WrittenAhead ahead = writeResultAhead(place, result);
        QVERIFY(ahead.written);
        const StoredResult stored = storeResultWrittenAhead(computer.get(), result, ahead);
        QCOMPARE(stored.outcome, StoreOutcome::Journaled);
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));

        // The first delivery stores the one waiting sheet. The second finds nothing, so the sheet
        // is stored once.
        QCOMPARE(deliverJournal(*computer).delivered, 1);
        QCOMPARE(deliverJournal(*computer).delivered, 0);
        const QStringList rows = gradeRows(*computer);
        QCOMPARE(rows.size(), 1);
        // Field 3 of the row is the total, which must equal the 75 + 50 + 40 the answers earned.
        QCOMPARE(rows[0].section(QLatin1Char('|'), 3), formatNumber(earned));
        ExamCursor answers = computer->openCursor(
            QStringLiteral("select count(*) as n, sum(Correct) as r from tblGradeAnswer"));
        // Thirty answer rows are stored (20 true/false plus 10 choice), and 28 of them are correct
        // (20 plus 8).
        QCOMPARE(answers.value(QStringLiteral("n")).toInt(), 30);
        QCOMPARE(answers.value(QStringLiteral("r")).toInt(), 28);
    }

    // A journal of twenty results, delivered by two deliverers at the same moment
    // (threads with their own connections, then two ostrelin processes): every
    // result stored exactly once.
    void twoDeliverersStoreOnce_data()
    {
        QTest::addColumn<bool>("programs");
        QTest::newRow("two-connections") << false;
        QTest::newRow("two-ostrelin-processes") << true;
    }
    void twoDeliverersStoreOnce()
    {
        QFETCH(bool, programs);
        constexpr int results = 20;
        const QString connection = freshExamServer();
        ExamLocation location;
        location.server = true;
        location.connectionString = connection;
        // The journal name comes from the server location, the same name the deliverers read.
        const QString place = location.journalName();
        QTemporaryDir folder;
        if (programs) {
            // ostrelin keeps a server's journal in DataBase/ beside itself.
            QVERIFY(QFile::copy(QStringLiteral(OSTRELIN_EXECUTABLE), folder.filePath(QStringLiteral("ostrelin"))));
            setServerJournalFolder(folder.filePath(QStringLiteral("DataBase")));
        }
        setResultDatabaseFile(place);
        // With no connection, each of the twenty results goes to the journal.
        for (int i = 0; i < results; ++i)
            QCOMPARE(StoreExamResult(nullptr, resultOf(QStringLiteral("J%1").arg(i))).outcome, StoreOutcome::Journaled);
        QCOMPARE(pendingJournalEntries(place).size(), results);

        if (programs) {
            // ostrelin lists results only for the teacher.
            std::unique_ptr<ExamConnection> db = connectTo(connection);
            QString stored;
            // The hash is stored in the server database so that `list --password-file` accepts the
            // password written below.
            QVERIFY2(ostrelin::storeTeacherPasswordHash(*db, ostrelin::hashTeacherPassword(TeacherPassword), &stored),
                     qPrintable(stored));
            const QString passwordFile = folder.filePath(QStringLiteral("teacher.txt"));
            // The password file is owner-only (0600), as these password files are throughout.
            writeFile(passwordFile, TeacherPassword.toUtf8(), 0600);
            QProcess first, second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The server variable gives both programs the server's connection string.
            environment.insert(QString::fromLatin1(ServerSettingVariable), connection);
            // Both programs are started before either is waited on, so their deliveries run at the
            // same time.
            for (QProcess *program : {&first, &second}) {
                program->setProcessEnvironment(environment);
                program->start(folder.filePath(QStringLiteral("ostrelin")),
                               {QStringLiteral("list"), QStringLiteral("--password-file"), passwordFile});
            }
            for (QProcess *program : {&first, &second}) {
                QVERIFY(program->waitForFinished(60000));
                QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
            }
            // Puts this process's server journal folder back to the one initTestCase set.
            setServerJournalFolder(dir_.filePath(QStringLiteral("journal")));
            // The journal file itself is still in the programs' DataBase folder after delivery.
            QVERIFY(QFile::exists(folder.filePath(QStringLiteral("DataBase/")
                                                  + QFileInfo(journalFileBeside(place)).fileName())));
        } else {
            DeliveryReport reports[2];
            // The latch makes both deliverJournalTo calls begin together, each on its own
            // connection made from location.
            std::latch ready(2);
            auto deliver = [&](int which) {
                ready.arrive_and_wait();
                reports[which] = deliverJournalTo(location);
            };
            std::thread first(deliver, 0), second(deliver, 1);
            first.join();
            second.join();
            QVERIFY2(reports[0].error.isEmpty() && reports[1].error.isEmpty(),
                     qPrintable(reports[0].error + reports[1].error));
            QCOMPARE(pendingJournalEntries(place).size(), 0);
        }
        std::unique_ptr<ExamConnection> db = connectTo(connection);
        const QStringList rows = gradeRows(*db);
        QCOMPARE(keysOf(rows), expectedKeys(results));
        QSet<QString> students;
        for (const QString &row : rows)
            students.insert(row.section(QLatin1Char('|'), 1, 1));
        QCOMPARE(students.size(), results);
        // tblJournalDelivery holds one row per delivered entry: twenty, even with two deliverers
        // racing.
        QCOMPARE(countRows(*db, QStringLiteral("tblJournalDelivery")), results);
    }

    // A server that refuses the login (a role it does not know), one that takes no more
    // connections, and a socket no server listens on: the exam names the server and
    // says what is wrong on one line (libpq's two lines and tab collapsed), plainly so
    // when the room is full, and a result goes to the journal.
    void refusedLoginSaysUnreachable_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("full");
        // The text shown when the server cannot be reached. The row for a full role expects
        // ServerConnectionsFullText instead.
        const QString unreachable = QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！");
        QTest::newRow("unknown-role")
            << testCluster().connectionString(QStringLiteral("postgres"), QStringLiteral("no_such_role")) << unreachable
            << QStringLiteral("连接不上考试数据库服务器") << false;
        QTest::newRow("role-connections-full")
            << testCluster().connectionString(QStringLiteral("postgres"), QStringLiteral("full_role"))
            << ServerConnectionsFullText << QStringLiteral("的连接已满：") << true;
        // A socket path where no server listens. libpq's reason spans two lines, and they must
        // arrive joined on one line.
        QTest::newRow("two-line-reason-of-a-missing-server")
            << QStringLiteral("host=/nonexistent-pellinor-socket dbname=postgres user=pellinor_test") << unreachable
            << QStringLiteral("No such file or directory Is the server running locally") << false;
    }

    void refusedLoginSaysUnreachable()
    {
        QFETCH(QString, connection);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        QFETCH(bool, full);
        // Makes a role allowed no connections at all, for the full-room row. The result is not
        // checked, so the failing create on later rows, once the role exists, does not matter.
        connectTo(testCluster().connectionString())
            ->execute(QStringLiteral("create role full_role login connection limit 0"));
        QTemporaryDir folder;
        // The program path is set to folder, so the setting file written there, owner-only and
        // holding the row's connection, names the server.
        platform::setApplicationPathForTesting(folder.path());
        writeFile(serverSettingFile(folder.path()), connection.toUtf8(), 0600);
        // The guard restores the seams when the case ends. Meanwhile message boxes are recorded
        // instead of shown, each answered Ok.
        platform::ScopedSeams guard;
        QList<platform::MessageRequest> shown;
        platform::seams().messageBox = [&shown](const platform::MessageRequest &request) {
            shown << request;
            return platform::MessageAnswer::Ok;
        };
        // Opening fails and shows exactly one message.
        QVERIFY(!openExamDbOrWarn());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, text);
        // The detail must name the reason and sit on one line: no newline, no tab, and no literal
        // backslash-t.
        QVERIFY2(shown.first().detail.contains(detail) && !shown.first().detail.contains(QLatin1Char('\n'))
                     && !shown.first().detail.contains(QLatin1Char('\t'))
                     && !shown.first().detail.contains(QLatin1String("\\t")),
                 qPrintable(shown.first().detail));
        // examDbRefusedAsFull is true only on the full-role row.
        QCOMPARE(examDbRefusedAsFull(), full);
        // Login on the unopened database reports the database as unavailable rather than the
        // password as wrong.
        QCOMPARE(CheckLogin(ExamDb(), QStringLiteral("2026001"), QStringLiteral("pw")).outcome,
                 LoginOutcome::DatabaseUnavailable);
        setResultDatabaseFile(currentExamLocation().journalName());
        // The result is still kept in the journal of the location that failed to open.
        QCOMPARE(StoreExamResult(ExamDb(), resultOf(QStringLiteral("x"))).outcome, StoreOutcome::Journaled);
        // Kept, but unsigned: a program that never reached the database has not read the
        // journal's secret, so the line waits for the teacher rather than being delivered.
        QCOMPARE(pendingJournalEntries(currentExamLocation().journalName()).size(), 0);
        QCOMPARE(suspiciousJournalEntries(currentExamLocation().journalName()).size(), 1);
    }

    // The connection setting: DataBase/server.conf beside the program, readable by its
    // owner only, overridden by PELLINOR_EXAM_SERVER; without either, the file.
    void connectionSetting_data()
    {
        // The content of server.conf, or "none" for no file at all.
        QTest::addColumn<QString>("content");   // of server.conf; "none": no file
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("server");
        // The expected connection string. It is empty when the setting is refused with a problem.
        QTest::addColumn<QString>("connection");   // expected; empty with a problem
        // With no file and no variable, the exam uses the database file, and the connection string
        // stays empty.
        QTest::newRow("no-setting-is-the-file") << "none" << 0600 << "" << false << "";
        QTest::newRow("owner-only-file") << "host=db.school dbname=pellinor user=exam\n" << 0600 << "" << true
                                         << "host=db.school dbname=pellinor user=exam";
        // Comment and blank lines are dropped, and the remaining lines are joined with one space.
        QTest::newRow("comment-lines-skipped") << "# classroom 3\nhost=db.school\n\ndbname=pellinor\n" << 0600 << ""
                                               << true << "host=db.school dbname=pellinor";
        // Modes that let the group or others read the file are refused, even though they still
        // mark a server setting.
        QTest::newRow("group-readable-refused") << "host=db.school password=secret" << 0640 << "" << true << "";
        QTest::newRow("world-readable-refused") << "host=db.school" << 0604 << "" << true << "";
        // A file with nothing but comments is refused.
        QTest::newRow("empty-refused") << "# nothing yet\n" << 0600 << "" << true << "";
        // A value whose quote is never closed is refused.
        QTest::newRow("unreadable-string-refused") << "host=db.school dbname='pellinor" << 0600 << "" << true << "";
        // The variable wins, even though the 0644 file would be refused on its own.
        QTest::newRow("variable-overrides-file") << "host=db.school" << 0644 << "host=other dbname=x" << true
                                                 << "host=other dbname=x";
        // The variable may hold a URI instead of key=value pairs.
        QTest::newRow("variable-without-file") << "none" << 0600 << "postgresql://exam@db.school/pellinor" << true
                                               << "postgresql://exam@db.school/pellinor";
    }
    void connectionSetting()
    {
        QFETCH(QString, content);
        QFETCH(int, mode);
        QFETCH(QString, variable);
        QFETCH(bool, server);
        QFETCH(QString, connection);
        QTemporaryDir folder;
        if (content != QLatin1String("none"))
            writeFile(serverSettingFile(folder.path()), content.toUtf8(), mode);
        if (!variable.isEmpty())
            qputenv(ServerSettingVariable, variable.toUtf8());
        const QString file = folder.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        const ExamLocation location = examLocation(folder.path(), file, ExamPassword);
        QCOMPARE(location.server, server);
        // The connection string is compared only when one is expected. A refused setting leaves it
        // unchecked.
        QCOMPARE(location.connectionString, connection.isEmpty() && server ? location.connectionString : connection);
        // The problem is empty exactly when the file is used or a connection string was accepted.
        QCOMPARE(location.problem.isEmpty(), !server || !connection.isEmpty());
        if (!server)
            QCOMPARE(location.journalName(), file);
        else if (!connection.isEmpty())
            QVERIFY(!location.journalName().contains(QLatin1String("secret")));
        // When the file alone decides and has group or other bits, the problem must suggest chmod
        // 600.
        if (mode & 0077 && variable.isEmpty())
            QVERIFY2(location.problem.contains(QLatin1String("chmod 600")), qPrintable(location.problem));
    }

    // On an exam computer the student owns DataBase/server.conf and the environment:
    // the room's setting, root's alone, names the server over both; a room's setting
    // that is not root's alone opens nothing rather than falling back to theirs.
    void roomSettingWins_data()
    {
        QTest::addColumn<QString>("shape");
        // The text the problem must contain; empty means the room's setting is used.
        QTest::addColumn<QString>("says");   // in the problem; empty: used
        QTest::newRow("room-file-over-variable-and-own-file") << "root-644" << "";
        QTest::newRow("room-file-of-another-user-refused") << "other-owner" << "不属于 root";
        QTest::newRow("room-file-group-writable-refused") << "root-664" << "别的用户也能改写";
        QTest::newRow("room-file-link-refused") << "link" << "符号链接";
        QTest::newRow("room-folder-writable-by-all-refused") << "open-folder" << "文件夹";
    }
    void roomSettingWins()
    {
        QFETCH(QString, shape);
        QFETCH(QString, says);
        // The room file must be root's, so non-root runs skip the whole case.
        if (::geteuid() != 0)
            QSKIP("the room's setting is root's: only root can make one");
        QTemporaryDir folder;
        QTemporaryDir etc;
        const QString room = etc.filePath(QStringLiteral("server.conf"));
        const QByteArray roomSetting = "host=room.school dbname=pellinor user=pellinor_exam\n";
        if (shape == QLatin1String("link")) {
            const QString elsewhere = etc.filePath(QStringLiteral("elsewhere.conf"));
            // In the link row, the room setting is a symbolic link to a readable 0644 file holding
            // the same setting.
            writeFile(elsewhere, roomSetting, 0644);
            QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(room).constData()) == 0);
        } else {
            writeFile(room, roomSetting, shape == QLatin1String("root-664") ? 0664 : 0644);
        }
        if (shape == QLatin1String("other-owner"))
            QVERIFY(::chown(QFile::encodeName(room).constData(), 65534, 65534) == 0);
        if (shape == QLatin1String("open-folder"))
            QVERIFY(::chmod(QFile::encodeName(etc.path()).constData(), 0777) == 0);
        // The student's own file, the server variable, PGHOSTADDR and HOSTALIASES all point
        // elsewhere. The room file must win over each of them.
        writeFile(serverSettingFile(folder.path()), "host=mine.example dbname=pellinor\n", 0600);
        qputenv(ServerSettingVariable, "host=also-mine.example dbname=pellinor");
        qputenv("PGHOSTADDR", "127.0.0.2");
        qputenv("HOSTALIASES", QFile::encodeName(folder.filePath(QStringLiteral("aliases"))));
        // The room file is set only around the single examLocation call and cleared at once, so
        // later cases do not see it.
        setRoomSettingFile(room);
        const ExamLocation location =
            examLocation(folder.path(), folder.filePath(QStringLiteral("DataBase/KORVANE.mdb")), ExamPassword);
        setRoomSettingFile(QString());
        qunsetenv(ServerSettingVariable);
        QVERIFY(location.server);
        // settingSource names the room file in every row, both used and refused.
        QCOMPARE(location.settingSource, room);
        // libpq's own variables, which the student's account sets, decide nothing either.
        const bool hostAddressLeft = qEnvironmentVariableIsSet("PGHOSTADDR");
        const bool aliasesLeft = qEnvironmentVariableIsSet("HOSTALIASES");
        qunsetenv("PGHOSTADDR");
        qunsetenv("HOSTALIASES");
        if (says.isEmpty()) {
            QVERIFY(!hostAddressLeft);
            QVERIFY(!aliasesLeft);
            QCOMPARE(location.connectionString, QStringLiteral("host=room.school dbname=pellinor user=pellinor_exam"));
            QCOMPARE(location.problem, QString());
        } else {
            // A refused room file opens nothing: no connection, and a problem naming the reason
            // and the room file's path.
            QCOMPARE(location.connectionString, QString());
            QVERIFY2(location.problem.contains(says) && location.problem.contains(room), qPrintable(location.problem));
        }
    }

    // Only the user who runs the program decides where the results go: a settings
    // file of another user, or a link to one, is refused with the reason, and nothing
    // is opened.
    void connectionSettingOfAnotherUserRefused_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("says");
        QTest::newRow("owned-by-another-user") << "other-owner" << "属于另一个用户";
        QTest::newRow("link-to-an-owner-only-file") << "link" << "符号链接";
    }
    void connectionSettingOfAnotherUserRefused()
    {
        QFETCH(QString, shape);
        QFETCH(QString, says);
        QTemporaryDir folder;
        const QString setting = serverSettingFile(folder.path());
        const QByteArray redirect = "host=elsewhere.example dbname=pellinor user=exam\n";
        if (shape == QLatin1String("other-owner")) {
            // Only root can hand a file to another user, so this row skips for non-root runs.
            if (::geteuid() != 0)
                QSKIP("a file of another user can only be made by root (chown to nobody)");
            writeFile(setting, redirect, 0600);
            QVERIFY(::chown(QFile::encodeName(setting).constData(), 65534, 65534) == 0);
        } else {
            const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.conf"));
            writeFile(elsewhere, redirect, 0600);
            // The symlink call does not create DataBase/, so the folder is made first.
            QVERIFY(QDir().mkpath(QFileInfo(setting).absolutePath()));
            QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(setting).constData()) == 0);
        }
        const ExamLocation location =
            examLocation(folder.path(), folder.filePath(QStringLiteral("DataBase/KORVANE.mdb")), ExamPassword);
        QVERIFY(location.server);
        // The setting is still recognised as a server setting, but no connection string comes from
        // it.
        QVERIFY(location.connectionString.isEmpty());
        QVERIFY2(location.problem.contains(says) && location.problem.contains(setting), qPrintable(location.problem));
        QString error;
        // Opening the refused location fails with exactly the problem text.
        QVERIFY(!openExamLocation(location, &error));
        QCOMPARE(error, location.problem);
    }

    // init --server makes the tables once, with the teacher password; a second run
    // leaves them and their rows alone (it only sets up the exam computers' role again).
    void initServerOnce()
    {
        ExamLocation server;
        server.server = true;
        server.connectionString = createServerTestDatabase();
        // An import with its header and two students. S2026A differs only in case from the s2026a
        // looked up below.
        const QByteArray students = ostrelin::importHeader(ostrelin::ImportKind::Students).toUtf8()
                                    + "\n2026001,王浩然,pw\nS2026A,李思琪,pw2\n";
        const QString passwordFile = dir_.filePath(QStringLiteral("teacher.txt"));
        // The trailing newline in the password file is accepted.
        writeFile(passwordFile, TeacherPassword.toUtf8() + '\n', 0600);
        const QString examPasswordFile = dir_.filePath(QStringLiteral("exam-role.txt"));
        writeFile(examPasswordFile, "exam-role-pw-1\n", 0600);
        const ostrelin::Outcome made = ostrelin::initServer(server, {{ostrelin::ImportKind::Students, students}},
                                                            passwordFile, examPasswordFile, QDateTime::currentDateTimeUtc());
        QVERIFY2(made.ok, qPrintable(made.message));
        std::unique_ptr<ExamConnection> db = connectTo(server.connectionString);
        QVERIFY(missingExamTables(*db).isEmpty());
        QCOMPARE(countRows(*db, QStringLiteral("tblStudent")), 2);
        // Looking up s2026a finds the stored S2026A, so the lookup ignores case.
        QCOMPARE(db->openCursor(statements::studentLookup(QStringLiteral("s2026a"))).recordCount(), 1);
        QCOMPARE(ostrelin::checkTeacherPassword(*db, TeacherPassword, QDateTime::currentDateTimeUtc()).check,
                 ostrelin::PasswordCheck::Right);
        const ostrelin::Outcome again = ostrelin::initServer(server, {{ostrelin::ImportKind::Students, students}},
                                                             passwordFile, examPasswordFile,
                                                             QDateTime::currentDateTimeUtc());
        // The second run succeeds, reports that nothing changed, and leaves the two students as
        // they were.
        QVERIFY2(again.ok && again.message.contains(QStringLiteral("没有改动")), qPrintable(again.message));
        QCOMPARE(countRows(*db, QStringLiteral("tblStudent")), 2);
    }

    // copy moves everything between the file and a server, and back, whole or not at all.
    void copyFileToServerAndBack()
    {
        const QString file = dir_.filePath(QStringLiteral("copy-from.mdb"));
        {
            QString error;
            std::unique_ptr<ExamConnection> db = ExamConnection::create(file, ExamPassword, &error);
            QVERIFY(db && createExamTables(*db));
            mustExecute(*db, QStringLiteral("insert into tblStudent values('S2026A','李思琪','pw')"));
            mustExecute(*db, QStringLiteral("insert into tblSubjectJudge values(3,'01','题','1')"));
            mustExecute(*db, QStringLiteral("insert into tblSubjectSelect values(2,'01','选','a','b','c','d','C')"));
            // The first grade goes through gradeInsert with a lowercase student id and a total of
            // 47.5.
            mustExecute(*db, statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("s2026a"), Day, 47.5,
                                                     QStringLiteral("备注")));
            // The second grade is stored with the date written as 2003/11/3.
            mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date,TestSumGrade) "
                                            "values('CJ-2003-11-03-2','S2026A','2003/11/3',955)"));
            // An extra table, not among the exam tables, whose blob holds a zero byte and 0xff, to
            // check that bytes and integers travel intact.
            mustExecute(*db, QStringLiteral("create table tblTeacher(Name text, Hash blob, Rounds integer)"));
            mustExecute(*db, QStringLiteral("insert into tblTeacher values(?,?,?)"),
                        {QStringLiteral("老师"), QByteArray("\x00\x01\xff", 3), 4});
            QString stored;
            QVERIFY2(ostrelin::storeTeacherPasswordHash(*db, ostrelin::hashTeacherPassword(TeacherPassword), &stored),
                     qPrintable(stored));
        }
        QString error;
        std::unique_ptr<ExamConnection> source = ExamConnection::open(file, ExamPassword, &error);
        QVERIFY(source);
        const QString connection = createServerTestDatabase();
        std::unique_ptr<ExamConnection> server = connectTo(connection);
        const ostrelin::Outcome copied = ostrelin::copyDatabase(*source, *server);
        QVERIFY2(copied.ok, qPrintable(copied.message));
        QCOMPARE(copied.rows, 8);   // with the teacher password's row and the database id it is bound to
        QCOMPARE(ostrelin::checkTeacherPassword(*server, TeacherPassword, QDateTime::currentDateTimeUtc()).check,
                 ostrelin::PasswordCheck::Right);
        // The slash date arrives as 2003-11-03, and the lowercase student id is kept as it was
        // written.
        QCOMPARE(gradeRows(*server), (QStringList{"CJ-2003-11-03-1|s2026a|2003-11-03|47.5",
                                                  "CJ-2003-11-03-2|S2026A|2003-11-03|955"}));
        QCOMPARE(server->openCursor(statements::studentLookup(QStringLiteral("s2026a"))).recordCount(), 1);
        ExamCursor teacher = server->openCursor(QStringLiteral("select * from tblTeacher"));
        // The blob arrives byte for byte, and the integer as a 64-bit value.
        QCOMPARE(teacher.value(QStringLiteral("Hash")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(teacher.value(QStringLiteral("Rounds")).toLongLong(), 4);

        // A second copy into the same server would merge: refused, nothing changed.
        const ostrelin::Outcome twice = ostrelin::copyDatabase(*source, *server);
        QVERIFY(!twice.ok);
        QCOMPARE(countRows(*server, QStringLiteral("tblGrade")), 2);

        const QString back = dir_.filePath(QStringLiteral("copy-back.mdb"));
        // Copies back to a new file, which must give the same grade rows and a teacher password
        // that still checks.
        const ostrelin::Outcome returned = ostrelin::copyServerToFile(*server, back, ExamPassword);
        QVERIFY2(returned.ok, qPrintable(returned.message));
        std::unique_ptr<ExamConnection> copy = openExamDatabase(back, ExamPassword, &error);
        QVERIFY2(copy, qPrintable(error));
        QCOMPARE(gradeRows(*copy), gradeRows(*server));
        QCOMPARE(copy->openCursor(QStringLiteral("select * from tblTeacher")).value(QStringLiteral("hash")).toByteArray(),
                 QByteArray("\x00\x01\xff", 3));
        QCOMPARE(ostrelin::checkTeacherPassword(*copy, TeacherPassword, QDateTime::currentDateTimeUtc()).check,
                 ostrelin::PasswordCheck::Right);
        // A copy onto a file that already exists is refused.
        QVERIFY(!ostrelin::copyServerToFile(*server, back, ExamPassword).ok);
    }

    // `ostrelin copy to-server --db FILE` copies that file to the server the
    // connection setting names (--db names the file, never the place of the copy).
    void copyNamedFileToServerFromCommandLine()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("room-7.mdb"));
        {
            // Creates the file with no error text requested; only the returned pointer is checked.
            std::unique_ptr<ExamConnection> db = ExamConnection::create(file, ExamPassword);
            QVERIFY(db && createExamTables(*db));
            mustExecute(*db, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
            mustExecute(*db, statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"), Day,
                                                     842.5, QStringLiteral("备注")));
            QString stored;
            QVERIFY2(ostrelin::storeTeacherPasswordHash(*db, ostrelin::hashTeacherPassword(TeacherPassword), &stored),
                     qPrintable(stored));
        }
        const QString passwordFile = folder.filePath(QStringLiteral("teacher.txt"));
        writeFile(passwordFile, TeacherPassword.toUtf8() + '\n', 0600);
        const QString connection = createServerTestDatabase();
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The server comes from the environment variable. --db names only the source file.
        environment.insert(QString::fromLatin1(ServerSettingVariable), connection);
        copy.setProcessEnvironment(environment);
        copy.start(QStringLiteral(OSTRELIN_EXECUTABLE), {QStringLiteral("copy"), QStringLiteral("to-server"),
                                                         QStringLiteral("--db"), file, QStringLiteral("--password-file"),
                                                         passwordFile});
        QVERIFY(copy.waitForFinished(60000));
        // Both output streams are read together. The exit code must be 0, and the text must name
        // the copied file.
        const QString said = QString::fromUtf8(copy.readAllStandardOutput() + copy.readAllStandardError());
        QVERIFY2(copy.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(file), qPrintable(said));
        std::unique_ptr<ExamConnection> server = connectTo(connection);
        // The one grade row arrives with its total written as 842.5.
        QCOMPARE(gradeRows(*server), QStringList{"CJ-2003-11-03-1|2026001|2003-11-03|842.5"});
        QCOMPARE(countRows(*server, QStringLiteral("tblStudent")), 1);
    }

    // The grade row's date, "not a date", makes the copy fail. The message names tblgrade, and the
    // server is left without a single table.
    void copyRefusedLeavesNothing()
    {
        const QString file = dir_.filePath(QStringLiteral("copy-bad.mdb"));
        {
            std::unique_ptr<ExamConnection> db = ExamConnection::create(file, ExamPassword);
            QVERIFY(db && createExamTables(*db));
            mustExecute(*db, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
            mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-x','not a date')"));
        }
        std::unique_ptr<ExamConnection> source = ExamConnection::open(file, ExamPassword);
        const QString connection = createServerTestDatabase();
        std::unique_ptr<ExamConnection> server = connectTo(connection);
        const ostrelin::Outcome copied = ostrelin::copyDatabase(*source, *server);
        QVERIFY(!copied.ok);
        QVERIFY2(copied.message.contains(QStringLiteral("tblgrade")), qPrintable(copied.message));
        QVERIFY(server->tableNames().isEmpty());
    }
};

QTEST_MAIN(TestServer)
#include "tst_server.moc"
