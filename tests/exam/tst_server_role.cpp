// The exam computers' role on a classroom server: what it is refused (the answer keys,
// the students' passwords, writing results itself, handing in twice or out of range),
// and the exam it can still sit through the server's functions: login, the banks
// without answers, a hand-in graded on the server as the program grades it, a hand-in
// journaled while the server is away and graded at delivery, and the sitting record.
// Against a throw-away cluster, the database owned by a role of its own as in README.
#include "ostrelin/DatabaseCopy.h"
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamPaper.h"
#include "exam/ExamServerRole.h"
#include "exam/ExamSittings.h"
#include "exam/ExamStatements.h"
#include "ExamTestDb.h"
#include "exam/LoginRules.h"
#include "exam/ResultJournal.h"
#include "ostrelin/TeacherPassword.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace exam;

namespace {

const QString kOwner = QStringLiteral("pellinor_owner");
const QDate kDay(2003, 11, 3);

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0600);
}

std::unique_ptr<ExamConnection> connectTo(const QString &connectionString)
{
    QString error;
    std::unique_ptr<ExamConnection> db = ExamConnection::connectServer(connectionString, &error);
    if (!db)
        qFatal("cannot connect: %s", qPrintable(error));
    return db;
}

ExamSessionState studentNumbered(const QString &number)
{
    ExamSessionState student;
    student.SubjectId = QStringLiteral("01");
    student.StudentId = number;
    return student;
}

// Answers every question of a paper the same way, whatever it knows of the right
// answers: true for odd keys, and C for the first eight choice questions.
void answerPaper(ExamPaper &paper)
{
    for (int i = 0; i < int(paper.judge().questions.size()); ++i)
        paper.answerJudge(i, paper.judge().questions[size_t(i)].key.toInt() % 2 == 1);
    for (int i = 0; i < int(paper.choice().questions.size()); ++i)
        paper.answerChoice(i, i < 8 ? QStringLiteral("C") : QStringLiteral("A"));
    paper.setSectionScore(&ExamSessionState::C4Score, 75);
    paper.setSectionScore(&ExamSessionState::PlanetaryScore, 45);
}

} // namespace

class TestServerRole : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString ownerConnection_;
    QString examConnection_;

    // A database of its own per test, owned by kOwner, made by init --server.
    void freshServer()
    {
        static int databases = 0;
        const QString name = QStringLiteral("role%1").arg(++databases);
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        admin->execute(QStringLiteral("create role %1 login createrole").arg(kOwner));
        QVERIFY(admin->execute(QStringLiteral("create database %1 owner %2").arg(name, kOwner)).ok());
        ownerConnection_ = testCluster().connectionString(name, kOwner);
        examConnection_ = testCluster().connectionString(name, QString::fromLatin1(kExamRoleName));
        const QString teacher = dir_.filePath(QStringLiteral("teacher.txt"));
        const QString exam = dir_.filePath(QStringLiteral("exam.txt"));
        writeFile(teacher, "teacher-pw-1\n");
        writeFile(exam, "exam-role-pw-1\n");
        ExamLocation server;
        server.server = true;
        server.connectionString = ownerConnection_;
        const QByteArray students = ostrelin::importHeader(ostrelin::ImportKind::Students).toUtf8()
                                    + "\n2026001,王浩然,pw-one\n2026002,李思琪,pw-two\n";
        const ostrelin::Outcome made = ostrelin::initServer(server, {{ostrelin::ImportKind::Students, students}},
                                                            teacher, exam, QDateTime::currentDateTimeUtc());
        QVERIFY2(made.ok, qPrintable(made.message));
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        for (int key = 1; key <= 24; ++key)
            QVERIFY(owner->execute(QStringLiteral("insert into tblSubjectJudge values(?, '01', ?, ?)"),
                                   {key, QStringLiteral("判断 %1").arg(key), key % 3 ? "1" : "0"}).ok());
        for (int key = 1; key <= 12; ++key)
            QVERIFY(owner->execute(QStringLiteral("insert into tblSubjectSelect values(?, '01', ?, 'a', 'b', 'c', 'd', ?)"),
                                   {key, QStringLiteral("选择 %1").arg(key), key % 2 ? "C" : "B"}).ok());
        setResultDatabaseFile(serverPlace(examConnection_));
    }

    static int count(ExamConnection &db, const QString &table)
    {
        return db.openCursor(QStringLiteral("select count(*) as n from %1").arg(table)).value(QStringLiteral("n")).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
        setServerJournalFolder(dir_.filePath(QStringLiteral("journal")));
        testCluster();
    }

    void cleanup()
    {
        setResultDatabaseFile(QString());
        if (!testCluster().isRunning())
            QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
    }

    // Each row an attempt by the exam role and the SQLSTATE it must get: no table can
    // be read or written, and the hand-in refuses what no paper can hold.
    void examRoleRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("state");
        const QString denied = QStringLiteral("42501");
        const QString invalid = QStringLiteral("22023");
        auto handIn = [](const QString &student, const QString &date, const QString &sections,
                         const QString &judgeIds, const QString &judgeAnswers) {
            return QStringLiteral("select * from pellinor_hand_in('attack', '%1', %2, '%3', '%4', '%5', '{}', '{}', null, null, null)")
                .arg(student, date, sections, judgeIds, judgeAnswers);
        };
        const QString zero = QStringLiteral("{0,0,0,0,0,0,0}");
        QTest::newRow("read-judge-answers") << QStringLiteral("select Result from tblSubjectJudge") << denied;
        QTest::newRow("read-choice-answers") << QStringLiteral("select Result from tblSubjectSelect") << denied;
        QTest::newRow("read-student-passwords") << QStringLiteral("select TestPassword from tblStudent") << denied;
        QTest::newRow("read-journal-secret") << QStringLiteral("select Secret from tblJournalKey") << denied;
        QTest::newRow("read-grade-answers") << QStringLiteral("select RightAnswer from tblGradeAnswer") << denied;
        QTest::newRow("insert-grade")
            << QStringLiteral("insert into tblGrade(Grade_Id, Student_Id, Test_Date, TestSumGrade) "
                              "values('CJ-2003-11-03-1', '2026001', '2003-11-03', 955)")
            << denied;
        QTest::newRow("update-grade") << QStringLiteral("update tblGrade set TestSumGrade = 955") << denied;
        QTest::newRow("delete-grade") << QStringLiteral("delete from tblGrade") << denied;
        QTest::newRow("insert-grade-answer")
            << QStringLiteral("insert into tblGradeAnswer values('CJ-1', 'judge', 1, 1, 'x', null, null, null, null, "
                              "'1', '1', 1)")
            << denied;
        QTest::newRow("update-grade-answer") << QStringLiteral("update tblGradeAnswer set Correct = 1") << denied;
        QTest::newRow("delete-grade-answer") << QStringLiteral("delete from tblGradeAnswer") << denied;
        QTest::newRow("mark-sitting-delivered")
            << QStringLiteral("insert into tblJournalDelivery values('attack', 'CJ-1')") << denied;
        QTest::newRow("make-table") << QStringLiteral("create table tblAttack(x integer)") << denied;
        QTest::newRow("replace-function")
            << QStringLiteral("create or replace function pellinor_judge_bank(p text) returns table(a bigint, b text) "
                              "language sql as 'select 1::bigint, null::text'")
            << denied;
        QTest::newRow("become-owner") << QStringLiteral("set role %1").arg(kOwner) << denied;
        QTest::newRow("hand-in-unknown-question")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), zero, QStringLiteral("{9999}"),
                      QStringLiteral("{\"1\"}"))
            << invalid;
        QTest::newRow("hand-in-question-twice")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), zero, QStringLiteral("{1,1}"),
                      QStringLiteral("{\"1\",\"1\"}"))
            << invalid;
        QTest::newRow("hand-in-answer-not-offered")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), zero, QStringLiteral("{1}"),
                      QStringLiteral("{\"yes\"}"))
            << invalid;
        QTest::newRow("hand-in-section-above-full-marks")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), QStringLiteral("{61,0,0,0,0,0,0}"),
                      QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-total-out-of-range")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), QStringLiteral("{1e308,0,0,0,0,0,0}"),
                      QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-negative-section")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), QStringLiteral("{-1,0,0,0,0,0,0}"),
                      QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-not-a-number")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), QStringLiteral("{NaN,0,0,0,0,0,0}"),
                      QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-eight-sections")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date"), QStringLiteral("{0,0,0,0,0,0,0,50}"),
                      QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-unknown-student")
            << handIn(QStringLiteral("9999999"), QStringLiteral("current_date"), zero, QStringLiteral("{}"),
                      QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-future-date")
            << handIn(QStringLiteral("2026001"), QStringLiteral("current_date + 1"), zero, QStringLiteral("{}"),
                      QStringLiteral("{}"))
            << invalid;
    }

    void examRoleRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, state);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QVERIFY(exam->usesExamFunctions());
        const SqlOutcome outcome = exam->execute(statement);
        QCOMPARE(outcome.sqlState, state);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QVERIFY(!owner->usesExamFunctions());
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 0);
        QCOMPARE(count(*owner, QStringLiteral("tblGradeAnswer")), 0);
        QCOMPARE(count(*owner, QStringLiteral("tblJournalDelivery")), 0);
    }

    // The login through the server: the outcome and the name, never the password.
    void loginThroughServer_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("name");
        QTest::newRow("accepted") << QStringLiteral(" 2026001 ") << QStringLiteral("pw-one ")
                                  << int(LoginOutcome::Accepted) << QStringLiteral("王浩然");
        QTest::newRow("wrong-password") << QStringLiteral("2026001") << QStringLiteral("pw-two")
                                        << int(LoginOutcome::WrongPassword) << QString();
        QTest::newRow("password-case-matters") << QStringLiteral("2026002") << QStringLiteral("PW-TWO")
                                               << int(LoginOutcome::WrongPassword) << QString();
        QTest::newRow("unknown-number") << QStringLiteral("2026999") << QStringLiteral("pw-one")
                                        << int(LoginOutcome::UnknownNumber) << QString();
    }

    void loginThroughServer()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, name);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        const LoginCheck check = CheckLogin(exam.get(), number, password);
        QCOMPARE(int(check.outcome), outcome);
        QCOMPARE(check.studentName, name);
    }

    // The whole round: the bank drawn without answers (the same questions the owner
    // draws with the same seeds), the paper handed in and graded on the server to what
    // the program grades from the owner's bank, once per sitting however often it is
    // handed in; the summary gets the server's total.
    void handInGradedOnServer()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamPaper examPaper(exam.get(), studentNumbered(QStringLiteral("2026001")));
        ExamPaper ownerPaper(owner.get(), studentNumbered(QStringLiteral("2026001")));
        examPaper.drawQuestions(7, 8);
        ownerPaper.drawQuestions(7, 8);
        QCOMPARE(examPaper.judge().questions.size(), size_t(JudgeQuestionCount));
        QCOMPARE(examPaper.choice().questions.size(), size_t(SelectQuestionCount));
        for (size_t i = 0; i < examPaper.judge().questions.size(); ++i) {
            QCOMPARE(examPaper.judge().questions[i].key, ownerPaper.judge().questions[i].key);
            QCOMPARE(examPaper.judge().questions[i].content, ownerPaper.judge().questions[i].content);
            QVERIFY(examPaper.judge().questions[i].rightAnswer.isEmpty());
        }
        QCOMPARE(examPaper.choice().questions[3].options, ownerPaper.choice().questions[3].options);
        QVERIFY(examPaper.choice().questions[3].rightAnswer.isEmpty());
        answerPaper(examPaper);
        answerPaper(ownerPaper);
        const GradedPaper expected = ownerPaper.grade();
        QVERIFY(expected.trueFalseScore() > 0 && expected.choiceScore() > 0);

        examPaper.beginHandIn();
        const ExamResult result = examPaper.result(kDay);
        const ServerHandIn first = handInOnServer(*exam, result);
        QVERIFY2(first.stored(), qPrintable(first.error));
        QCOMPARE(first.gradeId, QStringLiteral("CJ-2003-11-03-1"));
        // The hand-in tells its key and no score: scores returned would grade any
        // question put to it.
        ExamCursor returned = owner->openCursor(QStringLiteral(
            "select pg_get_function_result('pellinor_hand_in'::regproc) as r"));
        QCOMPARE(returned.value(QStringLiteral("r")).toString(), QStringLiteral("TABLE(grade_key text)"));
        // The same sitting again, even with every section at full marks: nothing more.
        ExamResult again = result;
        again.sections.fill(0);
        again.sections[0] = 60;
        const ServerHandIn second = handInOnServer(*exam, again);
        QCOMPARE(second.gradeId, first.gradeId);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        ExamCursor row = owner->openCursor(QStringLiteral("select * from tblGrade"));
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), expected.total);
        QCOMPARE(row.value(QStringLiteral("Remark")).toString(), expected.remark);
        QCOMPARE(row.value(QStringLiteral("ExamPaperSumGrade")).toDouble(), 955.0);
        ExamCursor answers = owner->openCursor(
            QStringLiteral("select count(*) as n, sum(Correct) as r from tblGradeAnswer where Grade_Id = ?"),
            {first.gradeId});
        QCOMPARE(answers.value(QStringLiteral("n")).toInt(), JudgeQuestionCount + SelectQuestionCount);
        QCOMPARE(answers.value(QStringLiteral("r")).toDouble(),
                 expected.trueFalseScore() / PointsPerJudge + expected.choiceScore() / PointsPerChoice);
    }

    // Handed in while the server is stopped: the sheet waits in the journal; when the
    // server is back it is delivered through the hand-in, the server grades it, and
    // the journal is emptied. Sat and delivered by the exam role, or by the owner.
    void handInWhileServerAway_data()
    {
        QTest::addColumn<bool>("examRole");
        QTest::newRow("exam-role") << true;
        QTest::newRow("owner") << false;
    }

    void handInWhileServerAway()
    {
        QFETCH(bool, examRole);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examRole ? examConnection_ : ownerConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamPaper paper(exam.get(), studentNumbered(QStringLiteral("2026002")));
        ExamPaper ownerPaper(owner.get(), studentNumbered(QStringLiteral("2026002")));
        paper.drawQuestions(11, 12);
        ownerPaper.drawQuestions(11, 12);
        answerPaper(paper);
        answerPaper(ownerPaper);
        owner.reset();

        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        paper.beginHandIn();
        const ExamResult result = paper.result(kDay);
        const WrittenAhead ahead = writeResultAhead(exam->path(), result);
        QVERIFY(ahead.written);
        QCOMPARE(storeResultWrittenAhead(exam.get(), result, ahead).outcome, StoreOutcome::Journaled);
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));

        const DeliveryReport delivered = deliverJournal(*exam);
        QCOMPARE(delivered.delivered, 1);
        QCOMPARE(delivered.pending, 0);
        QCOMPARE(deliverJournal(*exam).delivered, 0);
        QCOMPARE(QFileInfo(journalFileBeside(exam->path())).size(), 0);
        owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        ExamCursor row = owner->openCursor(QStringLiteral("select TestSumGrade from tblGrade"));
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), ownerPaper.grade().total);
        // Delivered from the journal: the row carries the journal's mark for the teacher.
        ExamCursor mark = owner->openCursor(QStringLiteral("select Computer, Reason from tblJournalDelivery"));
        QVERIFY(!mark.value(QStringLiteral("Computer")).toString().isEmpty());
        QVERIFY(!mark.value(QStringLiteral("Reason")).toString().isEmpty());
    }

    // A sitting on record from its start; the stored result closes it, so the ones that
    // never came back are what the teacher sees. By the exam role, by the owner, on
    // the file, and journaled when the server is away as the paper starts.
    void sittingsNotReturned_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("awayAtStart");
        QTest::newRow("exam-role") << QStringLiteral("exam-role") << false;
        QTest::newRow("owner") << QStringLiteral("owner") << false;
        QTest::newRow("file") << QStringLiteral("file") << false;
        QTest::newRow("exam-role-start-journaled") << QStringLiteral("exam-role") << true;
    }

    void sittingsNotReturned()
    {
        QFETCH(QString, backend);
        QFETCH(bool, awayAtStart);
        std::unique_ptr<ExamConnection> db;
        std::unique_ptr<ExamConnection> teacher;
        if (backend == QLatin1String("file")) {
            static int files = 0;
            const QString path = dir_.filePath(QStringLiteral("sittings-%1.mdb").arg(++files));
            QString error;
            db = ExamConnection::create(path, kExamPassword, &error);
            QVERIFY2(db && createExamTables(*db, &error) && loadJournalSecret(*db, &error), qPrintable(error));
            QVERIFY(db->execute(QStringLiteral("insert into tblStudent values('2026001', '王浩然', 'a'), "
                                               "('2026002', '李思琪', 'b')")).ok());
            setResultDatabaseFile(path);
        } else {
            freshServer();
            db = connectTo(backend == QLatin1String("exam-role") ? examConnection_ : ownerConnection_);
        }
        ExamPaper returned(db.get(), studentNumbered(QStringLiteral("2026001")));
        ExamPaper away(db.get(), studentNumbered(QStringLiteral("2026002")));
        returned.drawQuestions(1, 2);
        away.drawQuestions(1, 2);
        QString error;
        QVERIFY2(recordSittingStart(returned, QStringLiteral("pc-07"), QDateTime(kDay, QTime(9, 0)), &error),
                 qPrintable(error));
        if (awayAtStart) {
            QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
            QVERIFY(!recordSittingStart(away, QStringLiteral("pc-08"), QDateTime(kDay, QTime(9, 1)), &error));
            QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        } else {
            QVERIFY2(recordSittingStart(away, QStringLiteral("pc-08"), QDateTime(kDay, QTime(9, 1)), &error),
                     qPrintable(error));
        }
        returned.beginHandIn();
        QCOMPARE(StoreExamResult(db.get(), returned.result(kDay)).outcome, StoreOutcome::Stored);

        ExamConnection &reader = backend == QLatin1String("file") ? *db : *(teacher = connectTo(ownerConnection_));
        QList<OpenSitting> open;
        QVERIFY(openSittings(reader, &open));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0].id, away.sittingId());
        QCOMPARE(open[0].studentId, QStringLiteral("2026002"));
        QCOMPARE(open[0].studentName, QStringLiteral("李思琪"));
        QCOMPARE(open[0].computer, QStringLiteral("pc-08"));
        QVERIFY(openSittingsText(reader).contains(away.sittingId()));
        QVERIFY(!openSittingsText(reader).contains(returned.sittingId()));
    }
};

QTEST_GUILESS_MAIN(TestServerRole)
#include "tst_server_role.moc"
