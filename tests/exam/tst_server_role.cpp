// The exam computers' role on a classroom server: what it is refused (the answer keys,
// the students' passwords, writing results itself, a hand-in without a sitting the
// server opened or with answers that sitting was not given), and the exam it can
// still sit through the server's functions: the login that opens a sitting, the
// server's draw without answers, a hand-in graded on the server as the program grades
// it, a hand-in journaled while the server is away and graded at delivery, and the
// sitting record. Against a throw-away cluster, the database owned by a role of its
// own as in README.
#include "ostrelin/DatabaseCopy.h"
#include "ostrelin/Grades.h"
#include "ostrelin/ResultsList.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QHash>
#include <QSysInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QTest>

#include <thread>

#include <sys/stat.h>

using namespace exam;

namespace {

const QString Owner = QStringLiteral("pellinor_owner");
const QDate Day(2003, 11, 3);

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

// The lines of a journal file, each a JSON object as written.
QList<QJsonObject> journalLines(const QString &file)
{
    QList<QJsonObject> lines;
    QFile journal(file);
    if (journal.open(QIODevice::ReadOnly))
        for (const QByteArray &line : journal.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
    return lines;
}

void writeJournalLines(const QString &file, const QList<QJsonObject> &lines)
{
    QByteArray content;
    for (const QJsonObject &line : lines)
        content += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    writeFile(file, content);
}

// A result line as the next student at the computer edits it in a text editor: the
// first section raised to its full marks, and the first true/false answer turned.
QJsonObject edited(QJsonObject line)
{
    QJsonArray sections = line.value(QStringLiteral("sections")).toArray();
    sections[0] = 60;
    line.insert(QStringLiteral("sections"), sections);
    QJsonArray judge = line.value(QStringLiteral("judge")).toArray();
    QJsonArray first = judge.at(0).toArray();
    first[1] = first.at(1).toString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    judge[0] = first;
    line.insert(QStringLiteral("judge"), judge);
    return line;
}

// The old key of the day keys' advisory lock ("PELLINOR" in hex), readable by anyone
// in the hand-in's text of an earlier version.
constexpr qint64 OldDailyKeyLock = 0x50454C4C494E4F52ll;

} // namespace

class TestServerRole : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString ownerConnection_;
    QString examConnection_;
    QString database_;

    // A database of its own per test, owned by Owner, made by init --server.
    void freshServer()
    {
        static int databases = 0;
        const QString name = QStringLiteral("role%1").arg(++databases);
        database_ = name;
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        admin->execute(QStringLiteral("create role %1 login createrole").arg(Owner));
        QVERIFY(admin->execute(QStringLiteral("create database %1 owner %2").arg(name, Owner)).ok());
        ownerConnection_ = testCluster().connectionString(name, Owner);
        examConnection_ = testCluster().connectionString(name, QString::fromLatin1(ExamRoleName));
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

    // The hand-in secrets of the sittings opened, as the opening program keeps them:
    // in hex, so that no paper shares these bytes (a paper wipes its secret, and every
    // copy sharing its bytes, once its hand-in begins; the tests sign sheets later).
    static QHash<QString, QByteArray> &sittingSecrets()
    {
        static QHash<QString, QByteArray> secrets;
        return secrets;
    }

    // A sitting's secret in bytes of their own.
    static QByteArray secretOf(const QString &sittingId)
    {
        return QByteArray::fromHex(sittingSecrets().value(sittingId));
    }

    // A sitting opened by the exam role's login, as the login window opens it.
    static QString openSitting(ExamConnection &exam, const QString &number, const QString &password,
                               const QString &computer = QStringLiteral("pc-07"))
    {
        const LoginCheck check = CheckLogin(&exam, number, password, computer);
        if (check.outcome != LoginOutcome::Accepted || check.sittingId.isEmpty() || check.handInSecret.size() < 16)
            qFatal("the sitting was not opened (%d)", int(check.outcome));
        sittingSecrets().insert(check.sittingId, check.handInSecret.toHex());
        return check.sittingId;
    }

    // A sheet with the code its opening program gives it.
    static ExamResult coded(ExamResult sheet)
    {
        sheet.handInCode = handInCode(secretOf(sheet.id), sheet);
        return sheet;
    }

    // The server's day of a sitting (the result's day), read as the owner.
    static QDate sittingDay(ExamConnection &owner, const QString &sittingId)
    {
        return owner.openCursor(QStringLiteral("select Exam_Date from tblSitting where Sitting_Id = ?"), {sittingId})
            .value(QStringLiteral("Exam_Date"))
            .toDate();
    }

    // The paper a sitting was given, graded from the owner's bank: what the server's
    // total must be.
    static ExamResult gradedByProgram(ExamConnection &owner, const ExamResult &handedIn)
    {
        ExamResult graded = handedIn;
        if (!gradeSheetFromBank(owner, graded))
            qFatal("the sheet cannot be graded from the bank");
        return graded;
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
    // be read or written, the entry points of earlier versions are gone, and the
    // hand-in refuses what no sitting the server opened can hold. %SITTING% stands for
    // a sitting the row's student opened, %DRAWN% for one of its true/false questions
    // and %UNDRAWN% for a question of the bank it was not given.
    void examRoleRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("state");
        const QString denied = QStringLiteral("42501");
        const QString invalid = QStringLiteral("22023");
        const QString gone = QStringLiteral("42883");
        auto handIn = [](const QString &sitting, const QString &sections, const QString &judgeIds,
                         const QString &judgeAnswers) {
            return QStringLiteral("select * from pellinor_hand_in(%1, null, '%2', '%3', '%4', '{}', '{}', null, null)")
                .arg(sitting, sections, judgeIds, judgeAnswers);
        };
        const QString sitting = QStringLiteral("'%SITTING%'");
        const QString zero = QStringLiteral("{0,0,0,0,0,0,0}");
        QTest::newRow("read-judge-answers") << QStringLiteral("select Result from tblSubjectJudge") << denied;
        QTest::newRow("read-choice-answers") << QStringLiteral("select Result from tblSubjectSelect") << denied;
        QTest::newRow("read-student-passwords") << QStringLiteral("select TestPassword from tblStudent") << denied;
        QTest::newRow("read-journal-secret") << QStringLiteral("select Secret from tblJournalKey") << denied;
        QTest::newRow("read-grade-answers") << QStringLiteral("select RightAnswer from tblGradeAnswer") << denied;
        QTest::newRow("read-sittings-draw") << QStringLiteral("select Judge_Ids from tblSitting") << denied;
        QTest::newRow("read-hand-in-secret") << QStringLiteral("select HandIn_Secret from tblSitting") << denied;
        QTest::newRow("make-code-with-server") << QStringLiteral("select pellinor_hmac('\\x01', 'text')") << denied;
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
        QTest::newRow("make-sitting")
            << QStringLiteral("insert into tblSitting(Sitting_Id, Student_Id, Computer, Started, Exam_Date) "
                              "values('attack', '2026001', 'pc', '2003-11-03 09:00:00', '2003-11-03')")
            << denied;
        QTest::newRow("make-table") << QStringLiteral("create table tblAttack(x integer)") << denied;
        QTest::newRow("make-temporary-table")
            << QStringLiteral("create temporary table tblFill as select repeat('x', 1000) from generate_series(1, 10)")
            << denied;
        QTest::newRow("replace-function")
            << QStringLiteral("create or replace function pellinor_sitting_questions(p text) returns setof text "
                              "language sql as 'select null::text'")
            << denied;
        QTest::newRow("become-owner") << QStringLiteral("set role %1").arg(Owner) << denied;
        QTest::newRow("old-login-gone") << QStringLiteral("select * from pellinor_check_login('2026001', 'pw-one')")
                                        << gone;
        QTest::newRow("old-bank-gone") << QStringLiteral("select * from pellinor_judge_bank('01')") << gone;
        QTest::newRow("old-start-gone")
            << QStringLiteral("select pellinor_start_sitting('attack', '2026001', 'pc')") << gone;
        QTest::newRow("old-hand-in-gone")
            << QStringLiteral("select * from pellinor_hand_in('attack', '2026001', current_date, '{0,0,0,0,0,0,0}', "
                              "'{}', '{}', '{}', '{}', null, null, null)")
            << gone;
        QTest::newRow("hand-in-of-known-id-without-code")
            << handIn(sitting, zero, QStringLiteral("{}"), QStringLiteral("{}")) << invalid;
        QTest::newRow("hand-in-of-known-id-wrong-code")
            << QStringLiteral("select * from pellinor_hand_in('%SITTING%', '%1', '{0,0,0,0,0,0,0}', '{}', '{}', '{}', "
                              "'{}', null, null)").arg(QString(64, QLatin1Char('a')))
            << invalid;
        QTest::newRow("old-hand-in-without-code-gone")
            << QStringLiteral("select * from pellinor_hand_in('%SITTING%', '{0,0,0,0,0,0,0}'::double precision[], "
                              "'{}'::bigint[], '{}'::text[], '{}'::bigint[], '{}'::text[], null::text, null::text)")
            << gone;
        QTest::newRow("hand-in-without-sitting")
            << handIn(QStringLiteral("null"), zero, QStringLiteral("{}"), QStringLiteral("{}")) << invalid;
        QTest::newRow("hand-in-made-up-sitting")
            << handIn(QStringLiteral("'6f1c2a9e-0d4b-4c55-9a1e-3b2f8c7d6e50'"), zero, QStringLiteral("{}"),
                      QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-question-not-drawn")
            << handIn(sitting, zero, QStringLiteral("{%UNDRAWN%}"), QStringLiteral("{\"1\"}")) << invalid;
        QTest::newRow("hand-in-unknown-question")
            << handIn(sitting, zero, QStringLiteral("{9999}"), QStringLiteral("{\"1\"}")) << invalid;
        QTest::newRow("hand-in-question-twice")
            << handIn(sitting, zero, QStringLiteral("{%DRAWN%,%DRAWN%}"), QStringLiteral("{\"1\",\"0\"}")) << invalid;
        QTest::newRow("hand-in-answer-not-offered")
            << handIn(sitting, zero, QStringLiteral("{%DRAWN%}"), QStringLiteral("{\"yes\"}")) << invalid;
        QTest::newRow("hand-in-answers-without-questions")
            << handIn(sitting, zero, QStringLiteral("{}"), QStringLiteral("{\"1\"}")) << invalid;
        QTest::newRow("hand-in-section-above-full-marks")
            << handIn(sitting, QStringLiteral("{61,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-total-out-of-range")
            << handIn(sitting, QStringLiteral("{1e308,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-negative-section")
            << handIn(sitting, QStringLiteral("{-1,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-not-a-number")
            << handIn(sitting, QStringLiteral("{NaN,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-denormal-section")
            << handIn(sitting, QStringLiteral("{5e-324,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-fraction-of-a-point")
            << handIn(sitting, QStringLiteral("{44.5,0,0,0,0,0,0}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
        QTest::newRow("hand-in-eight-sections")
            << handIn(sitting, QStringLiteral("{0,0,0,0,0,0,0,50}"), QStringLiteral("{}"), QStringLiteral("{}"))
            << invalid;
    }

    void examRoleRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, state);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QVERIFY(exam->usesExamFunctions());
        QVERIFY(!owner->usesExamFunctions());
        if (statement.contains(QLatin1String("%SITTING%"))) {
            const QString sitting = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
            const QString drawn = owner->openCursor(QStringLiteral("select Judge_Ids[1] as k from tblSitting "
                                                                   "where Sitting_Id = ?"), {sitting})
                                      .value(QStringLiteral("k")).toString();
            const QString undrawn = owner->openCursor(QStringLiteral("select min(j.SubjectJudge_Id) as k from tblSubjectJudge j, "
                                                                     "tblSitting t where t.Sitting_Id = ? "
                                                                     "and not (j.SubjectJudge_Id = any(t.Judge_Ids))"),
                                                      {sitting})
                                        .value(QStringLiteral("k")).toString();
            QVERIFY(!drawn.isEmpty() && !undrawn.isEmpty());
            statement.replace(QLatin1String("%SITTING%"), sitting)
                .replace(QLatin1String("%DRAWN%"), drawn)
                .replace(QLatin1String("%UNDRAWN%"), undrawn);
        }
        const SqlOutcome outcome = exam->execute(statement);
        QCOMPARE(outcome.sqlState, state);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 0);
        QCOMPARE(count(*owner, QStringLiteral("tblGradeAnswer")), 0);
        QCOMPARE(count(*owner, QStringLiteral("tblJournalDelivery")), 0);
    }

    // The sheet's code as the exam computer makes it (Qt) and as the server checks it
    // (SQL from sha256()) agree, for a sitting's secret, a key longer than the hash's
    // block, Chinese text and an empty text.
    void codeSameOnBothSides_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("sitting-secret") << QByteArray::fromHex("5f0c9be2a1d34e7f8a6b2c1d0e9f8a7b6c5d4e3f2a1b0c9d8e7f6a5b4c3d2e1f")
                                        << QStringLiteral("pellinor-hand-in\n6f1c2a9e-0d4b-4c55-9a1e-3b2f8c7d6e50\n"
                                                          "45,0,0,75,0,0,0\n3:1,17:0\n5:C");
        QTest::newRow("key-longer-than-block") << QByteArray(100, 'k') << QStringLiteral("abc");
        QTest::newRow("chinese-text") << QByteArray(32, '\x07') << QStringLiteral("判断题（2.5分/50分）");
        QTest::newRow("empty-text") << QByteArray(16, '\xff') << QString();
    }

    void codeSameOnBothSides()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, text);
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamCursor code = owner->openCursor(QStringLiteral("select pellinor_hmac(decode(?, 'hex'), ?) as c"),
                                            {QString::fromLatin1(key.toHex()), text});
        QVERIFY2(code.isOpen(), qPrintable(code.error()));
        QCOMPARE(code.value(QStringLiteral("c")).toString().toLatin1(),
                 QMessageAuthenticationCode::hash(text.toUtf8(), key, QCryptographicHash::Sha256).toHex());
    }

    // A sheet kept in the exam computer's journal and edited there (as the next
    // student at that computer can in a text editor: a section raised, an answer
    // turned) no longer carries its code: the hand-in refuses it, the delivery sets it
    // aside, and it stores nothing. The genuine sheet, kept beside it or stored
    // before, is stored once and never overwritten.
    void editedJournalSheetRefused_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("delivered");
        QTest::newRow("edited-while-waiting") << QStringLiteral("edited") << 0;
        QTest::newRow("edited-copy-before-genuine") << QStringLiteral("copy-before") << 1;
        QTest::newRow("edited-copy-after-stored") << QStringLiteral("after-stored") << 0;
    }

    void editedJournalSheetRefused()
    {
        QFETCH(QString, scenario);
        QFETCH(int, delivered);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        const QString sitting = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        ExamPaper paper(exam.get(), studentNumbered(QStringLiteral("2026001")), sitting, secretOf(sitting));
        paper.drawQuestions(5, 6);
        answerPaper(paper);
        paper.beginHandIn();
        const ExamResult result = paper.result(QDate::currentDate());
        QCOMPARE(result.handInCode.size(), 64);
        const double genuineTotal = gradedByProgram(*owner, result).total;
        QVERIFY(writeResultAhead(exam->path(), result).written);
        const QString journal = journalFileBeside(exam->path());
        QList<QJsonObject> lines = journalLines(journal);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].value(QStringLiteral("code")).toString() == result.handInCode);
        {
            // The code goes into the journal, never the secret.
            QFile written(journal);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(!written.readAll().contains(secretOf(sitting).toHex()));
        }
        if (scenario == QLatin1String("edited")) {
            lines[0] = edited(lines[0]);
        } else if (scenario == QLatin1String("copy-before")) {
            lines.prepend(edited(lines[0]));
        } else {
            QVERIFY(handInOnServer(*exam, result).stored());
            lines = {edited(lines[0])};
        }
        writeJournalLines(journal, lines);
        const DeliveryReport report = deliverJournal(*exam);
        QCOMPARE(report.delivered, delivered);
        QCOMPARE(report.setAside, 1);
        QCOMPARE(report.pending, 0);
        QVERIFY2(report.error.isEmpty() || report.error.contains(QStringLiteral("code does not verify")),
                 qPrintable(report.error));
        QCOMPARE(QFileInfo(journal).size(), 0);
        QCOMPARE(journalLines(journal.chopped(int(qstrlen(".journal.jsonl"))) + QStringLiteral(".aside.jsonl")).size(), 1);
        QVERIFY(examComputerJournalNotice(report, exam->path()).contains(QStringLiteral("请告诉老师")));
        const bool stored = scenario != QLatin1String("edited");
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), stored ? 1 : 0);
        if (stored)
            QCOMPARE(owner->openCursor(QStringLiteral("select TestSumGrade from tblGrade"))
                         .value(QStringLiteral("TestSumGrade")).toDouble(),
                     genuineTotal);
    }

    // init --server on a server whose tblSitting predates the hand-in secrets adds the
    // column; a sitting opened before has none and is refused whatever code comes with
    // it (its id alone would do), while a sitting opened afterwards is handed in.
    void sittingOpenedBeforeSecretsRefused()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamResult before;
        before.id = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        before.hasSheet = true;
        QVERIFY(owner->execute(QStringLiteral("alter table tblSitting drop column HandIn_Secret")).ok());
        QString error;
        QVERIFY2(installExamRole(*owner, QStringLiteral("exam-role-pw-2"), &error), qPrintable(error));
        exam = connectTo(examConnection_);   // a connection made after the upgrade
        const ServerHandIn refused = handInOnServer(*exam, coded(before));
        QVERIFY(refused.refused);
        QVERIFY2(refused.error.contains(QStringLiteral("before hand-ins were signed")), qPrintable(refused.error));
        // Handed in at 交卷: kept in the journal, and the student told it was refused,
        // not that it will go in by itself.
        before.date = QDate::currentDate();
        const StoredResult kept = storeResultWrittenAhead(exam.get(), coded(before),
                                                          writeResultAhead(exam->path(), coded(before)));
        QCOMPARE(kept.outcome, StoreOutcome::Journaled);
        QVERIFY(kept.refused);
        ExamResult after;
        after.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        after.hasSheet = true;
        QVERIFY(handInOnServer(*exam, coded(after)).stored());
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
    }

    // On the exam role no count of lines a student adds to the journal decides
    // whether a sheet is delivered: junk lines in front of a genuine sheet (copies of
    // it under other sitting ids, and lines that are no sheet at all) are each asked
    // about and set aside, the genuine sheet is stored, and the journal is emptied.
    void junkLinesHideNoSheet_data()
    {
        QTest::addColumn<int>("junk");
        QTest::newRow("hundred-junk-lines") << 100;
        QTest::newRow("thousand-junk-lines") << 1000;
    }

    void junkLinesHideNoSheet()
    {
        QFETCH(int, junk);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        ExamResult genuine;
        genuine.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        genuine.hasSheet = true;
        genuine.date = QDate::currentDate();
        genuine.sections[4] = 200;
        genuine.total = 200;
        QVERIFY(writeResultAhead(exam->path(), coded(genuine)).written);
        const QString journal = journalFileBeside(exam->path());
        const QJsonObject line = journalLines(journal).value(0);
        QList<QJsonObject> lines;
        for (int i = 0; i < junk; ++i) {
            QJsonObject copy = line;
            copy.insert(QStringLiteral("id"), i % 2 ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                    : QStringLiteral("junk-%1").arg(i));
            lines << copy;
        }
        lines << line;
        writeJournalLines(journal, lines);
        const DeliveryReport report = deliverJournal(*exam);
        QCOMPARE(report.delivered, 1);
        QCOMPARE(report.setAside, junk);
        QCOMPARE(report.pending, 0);
        QCOMPARE(QFileInfo(journal).size(), 0);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        QCOMPARE(owner->openCursor(QStringLiteral("select TestSumGrade from tblGrade"))
                     .value(QStringLiteral("TestSumGrade")).toDouble(), 200.0);
    }

    // A set-aside file that cannot take the refused lines (a FIFO, a folder or a link
    // at its name, or full) does not keep a stored sheet in the journal for the next
    // student to read: the journal is rewritten without it all the same, the refused
    // line stays, and the exam computer's screen is told. The line once refused is
    // not asked about again (here: with the server stopped, nothing is tried).
    void blockedAsideFileKeepsNoStoredSheet_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("aside-name-fifo") << QStringLiteral("fifo");
        QTest::newRow("aside-name-folder") << QStringLiteral("folder");
        QTest::newRow("aside-name-link") << QStringLiteral("link");
        QTest::newRow("aside-file-full") << QStringLiteral("full");
    }

    void blockedAsideFileKeepsNoStoredSheet()
    {
        QFETCH(QString, blocker);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        ExamResult genuine;
        genuine.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        genuine.hasSheet = true;
        genuine.date = QDate::currentDate();
        QVERIFY(writeResultAhead(exam->path(), coded(genuine)).written);
        const QString journal = journalFileBeside(exam->path());
        QList<QJsonObject> lines = journalLines(journal);
        QJsonObject junk = lines.value(0);
        junk.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        lines << junk;
        writeJournalLines(journal, lines);
        const QString aside = journal.chopped(int(qstrlen(".journal.jsonl"))) + QStringLiteral(".aside.jsonl");
        const QByteArray asideName = QFile::encodeName(aside);
        if (blocker == QLatin1String("fifo"))
            QVERIFY(::mkfifo(asideName.constData(), 0600) == 0);
        else if (blocker == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(aside));
        else if (blocker == QLatin1String("link"))
            QVERIFY(QFile::link(dir_.filePath(QStringLiteral("elsewhere")), aside));
        else
            writeFile(aside, QByteArray(32 * 1024 * 1024, '\n'));
        const DeliveryReport report = deliverJournal(*exam);
        QCOMPARE(report.delivered, 1);
        QCOMPARE(report.setAside, 0);
        const QList<QJsonObject> left = journalLines(journal);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].value(QStringLiteral("id")).toString(), junk.value(QStringLiteral("id")).toString());
        const QString notice = examComputerJournalNotice(report, exam->path());
        QVERIFY2(notice.contains(QStringLiteral("无法移到")) && notice.endsWith(QStringLiteral("请告诉老师。")),
                 qPrintable(notice));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("elsewhere"))));
        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        const DeliveryReport again = deliverJournal(*exam);
        QCOMPARE(again.error, QString());
        QCOMPARE(again.pending, 0);
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        if (QFileInfo(aside).isDir())
            QDir(aside).removeRecursively();
        else
            QFile::remove(aside);
    }

    // Both journal names taken by the previous student at that computer (a FIFO
    // beside the program, a folder at the per-user name) while the server is away at
    // the hand-in: the sheet goes to a fresh file of the program's own, is found there
    // by the delivery once the server is back, stored once, and the file goes. Sixteen
    // decoys at fresh names made before (FIFOs, or regular files of this user holding
    // junk) neither take a line nor stand in front of the sheet.
    void sheetKeptWhenBothNamesTaken_data()
    {
        QTest::addColumn<QString>("decoys");
        QTest::newRow("both-names-taken") << QString();
        QTest::newRow("both-names-taken-and-sixteen-fifo-decoys") << QStringLiteral("fifo");
        QTest::newRow("both-names-taken-and-sixteen-regular-decoys") << QStringLiteral("regular");
    }

    void sheetKeptWhenBothNamesTaken()
    {
        QFETCH(QString, decoys);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        const QString sitting = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        ExamPaper paper(exam.get(), studentNumbered(QStringLiteral("2026002")), sitting, secretOf(sitting));
        paper.drawQuestions(11, 12);
        answerPaper(paper);
        paper.beginHandIn();
        const ExamResult result = paper.result(QDate::currentDate());
        const QString beside = journalFileBeside(exam->path());
        const QString user = journalFileInUserFolder(exam->path());
        QVERIFY(QDir().mkpath(QFileInfo(beside).absolutePath()));
        QVERIFY(::mkfifo(QFile::encodeName(beside).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(user));
        const QString folder = QFileInfo(beside).absolutePath();
        const QString stem = QFileInfo(beside).completeBaseName().chopped(int(qstrlen(".journal")));
        QStringList decoyFiles;
        for (int i = 0; !decoys.isEmpty() && i < 16; ++i) {
            decoyFiles << QStringLiteral("%1/%2.%3.journal.jsonl").arg(folder, stem).arg(i, 16, 16, QLatin1Char('0'));
            if (decoys == QLatin1String("fifo"))
                QVERIFY(::mkfifo(QFile::encodeName(decoyFiles.last()).constData(), 0600) == 0);
            else
                writeFile(decoyFiles.last(), "junk\n");
        }

        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        const WrittenAhead ahead = writeResultAhead(exam->path(), result);
        QVERIFY2(ahead.written, qPrintable(ahead.error));
        QCOMPARE(storeResultWrittenAhead(exam.get(), result, ahead).outcome, StoreOutcome::Journaled);
        const QString freshPattern = stem + QStringLiteral(".*.journal.jsonl");
        QVERIFY(QDir(folder).entryList({freshPattern}, QDir::Files).size() > (decoys == QLatin1String("regular") ? 16 : 0));
        for (const QString &decoy : std::as_const(decoyFiles)) {
            QFile file(decoy);
            if (decoys == QLatin1String("regular") && file.open(QIODevice::ReadOnly))
                QCOMPARE(file.readAll(), QByteArray("junk\n"));
        }
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));

        const DeliveryReport delivered = deliverJournal(*exam);
        QCOMPARE(delivered.delivered, 1);
        QCOMPARE(delivered.pending, 0);
        QCOMPARE(deliverJournal(*exam).delivered, 0);
        // Regular decoys hold nothing to deliver: emptied and deleted by the rounds
        // that read them. FIFOs are not the program's to delete.
        if (decoys == QLatin1String("fifo"))
            for (const QString &decoy : std::as_const(decoyFiles))
                QVERIFY(QFile::remove(decoy));
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        QCOMPARE(count(*owner, QStringLiteral("tblJournalDelivery")), 1);
        QCOMPARE(QDir(folder).entryList({freshPattern}, QDir::Files), QStringList());
        // The names someone else put there are left as they are, and said.
        QVERIFY(QFileInfo(user).isDir());
        QVERIFY2(examComputerJournalNotice(delivered, exam->path()).contains(beside),
                 qPrintable(examComputerJournalNotice(delivered, exam->path())));
        QFile::remove(beside);
        QDir(user).removeRecursively();
    }

    // A sheet kept in a fresh file by an earlier run of the program, then twenty files
    // at fresh names made after it, newer than its file, by a loop the previous student
    // left running: junk, or copies of the sheet under made-up sittings with a FIFO at
    // each one's set-aside name (so every round refuses them and rewrites them, newer
    // again). None holds anything deliverable, so the first round reads past them and
    // delivers the sheet.
    void sheetFoundPastNewerDecoys_data()
    {
        QTest::addColumn<bool>("refusedCopies");
        QTest::newRow("twenty-junk-files-made-after") << false;
        QTest::newRow("twenty-refused-copies-with-fifo-aside-made-after") << true;
    }

    void sheetFoundPastNewerDecoys()
    {
        QFETCH(bool, refusedCopies);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        ExamResult sheet;
        sheet.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        sheet.hasSheet = true;
        sheet.date = QDate::currentDate();
        sheet.sections[4] = 200;
        sheet.total = 200;
        QVERIFY(writeResultAhead(exam->path(), coded(sheet)).written);
        const QString beside = journalFileBeside(exam->path());
        const QByteArray line = QJsonDocument(journalLines(beside).value(0)).toJson(QJsonDocument::Compact) + '\n';
        QVERIFY(QFile::remove(beside));
        const QString stem = beside.chopped(int(qstrlen(".journal.jsonl")));
        writeFile(stem + QStringLiteral(".00000000000000ff.journal.jsonl"), line);
        QTest::qWait(50);
        for (int i = 0; i < 20; ++i) {
            const QString decoy = stem + QStringLiteral(".%1").arg(i, 16, 16, QLatin1Char('0'));
            QJsonObject copy = journalLines(stem + QStringLiteral(".00000000000000ff.journal.jsonl")).value(0);
            copy.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (refusedCopies)
                QVERIFY(::mkfifo(QFile::encodeName(decoy + QStringLiteral(".aside.jsonl")).constData(), 0600) == 0);
            writeFile(decoy + QStringLiteral(".journal.jsonl"),
                      refusedCopies ? QJsonDocument(copy).toJson(QJsonDocument::Compact) + '\n'
                      : i == 0      ? QByteArray("{\"kind\":\"note\",\"id\":\"x\"}\n")
                                    : QByteArray("junk\n"));
        }
        const DeliveryReport delivered = deliverJournal(*exam);
        QCOMPARE(delivered.delivered, 1);
        // The record that is no sheet went to the set-aside file of the file it was in,
        // and the notice names that one.
        const QString aside = stem + QStringLiteral(".0000000000000000.aside.jsonl");
        if (!refusedCopies) {
            QVERIFY(QFileInfo(aside).size() > 0);
            QVERIFY2(examComputerJournalNotice(delivered, exam->path()).contains(aside),
                     qPrintable(examComputerJournalNotice(delivered, exam->path())));
        }
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        const QFileInfo file(stem);
        for (const QString &left : QDir(file.absolutePath()).entryList({file.fileName() + QStringLiteral(".*")},
                                                                        QDir::Files | QDir::System))
            QFile::remove(file.absolutePath() + QLatin1Char('/') + left);
    }

    // The journal's folder replaced by a link to a folder of someone else's, the
    // per-user name taken: nothing is written through the link; the sheet goes to a
    // fresh file in the per-user folder and is delivered from there.
    void sheetNotWrittenThroughFolderLink()
    {
        freshServer();
        const QString target = dir_.filePath(QStringLiteral("someone-elses"));
        const QString linked = dir_.filePath(QStringLiteral("linked-journal"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(target, linked));
        setServerJournalFolder(linked);
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        const QString user = journalFileInUserFolder(exam->path());
        QVERIFY(QDir().mkpath(user));
        ExamResult sheet;
        sheet.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        sheet.hasSheet = true;
        sheet.date = QDate::currentDate();
        sheet.sections[4] = 200;
        sheet.total = 200;
        const WrittenAhead ahead = writeResultAhead(exam->path(), coded(sheet));
        QVERIFY2(ahead.written, qPrintable(ahead.error));
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(QFileInfo(user).absolutePath()).entryList({QStringLiteral("*.*.journal.jsonl")}, QDir::Files).size(), 1);
        QCOMPARE(deliverJournal(*exam).delivered, 1);
        setServerJournalFolder(dir_.filePath(QStringLiteral("journal")));
        QFile::remove(linked);
        QDir(user).removeRecursively();
    }

    // A genuine sheet kept behind padding the next student put in front of it (a
    // sparse file: one line of NUL bytes, as long as the row says) is read from the
    // journal's end, stored once, and the padding is set aside, so the journal is
    // emptied; the problem reaches the teacher through the server (ostrelin list),
    // not only the screen of that computer.
    void sheetBehindPaddingStored_data()
    {
        QTest::addColumn<qint64>("padding");
        QTest::addColumn<bool>("textLines");   // lines of 'x' instead of one line of NUL bytes
        QTest::newRow("padding-32-mb-and-one-byte") << qint64(32) * 1024 * 1024 + 1 << false;
        QTest::newRow("padding-100-mb-past-both-windows") << qint64(100) * 1024 * 1024 << false;
        QTest::newRow("padding-40-mb-of-text-lines") << qint64(40) * 1024 * 1024 << true;
    }

    void sheetBehindPaddingStored()
    {
        QFETCH(qint64, padding);
        QFETCH(bool, textLines);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        ExamResult genuine;
        genuine.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        genuine.hasSheet = true;
        genuine.date = QDate::currentDate();
        genuine.sections[4] = 200;
        genuine.total = 200;
        QVERIFY(writeResultAhead(exam->path(), coded(genuine)).written);
        const QString journal = journalFileBeside(exam->path());
        const QByteArray sheetLine = QJsonDocument(journalLines(journal).value(0)).toJson(QJsonDocument::Compact);
        {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (textLines) {
                const QByteArray lines = QByteArray(999, 'x').append('\n').repeated(1024);
                for (qint64 written = 0; written < padding; written += lines.size())
                    QCOMPARE(file.write(lines), lines.size());
            } else {
                QVERIFY(file.resize(padding));
            }
            QVERIFY(file.seek(file.size()));
            QVERIFY(file.write("\n" + sheetLine + "\n") > 0);
        }
        ExamLocation location;
        location.server = true;
        location.connectionString = examConnection_;
        const DeliveryReport report = deliverJournalTo(location);
        QCOMPARE(report.delivered, 1);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        QCOMPARE(QFileInfo(journal).size(), 0);
        const QString aside = journal.chopped(int(qstrlen(".journal.jsonl"))) + QStringLiteral(".aside.jsonl");
        // Padding is no record: counted and gone, never moved to the set-aside file.
        QCOMPARE(QFileInfo(aside).size(), 0);
        const ostrelin::Outcome listed = ostrelin::listGrades(*owner);
        QVERIFY2(listed.message.contains(QStringLiteral("考试机报告的成绩日志问题"))
                     && listed.message.contains(QStringLiteral("太大")),
                 qPrintable(listed.message));
        QVERIFY2(listed.message.contains(QSysInfo::machineHostName()), qPrintable(listed.message));
        // A second round finds nothing left to do; the report is counted, not repeated.
        QCOMPARE(deliverJournalTo(location).delivered, 0);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        QFile::remove(aside);
    }

    // A journal larger than the reader reads is told on the exam computer's own
    // screen (the teachers' program refuses the exam role): what was cut, and that
    // the teacher must be told.
    void oversizedJournalToldOnScreen()
    {
        freshServer();
        const QString journal = journalFileBeside(serverPlace(examConnection_));
        QDir().mkpath(QFileInfo(journal).absolutePath());
        QByteArray pad(33 * 1024 * 1024, ' ');
        pad += "\n";
        writeFile(journal, pad);
        ExamLocation location;
        location.server = true;
        location.connectionString = examConnection_;
        const DeliveryReport report = deliverJournalTo(location);
        const QString notice = examComputerJournalNotice(report, location.journalName());
        QVERIFY2(notice.contains(QStringLiteral("太大")) && notice.endsWith(QStringLiteral("请告诉老师。")),
                 qPrintable(notice));
        QFile::remove(journal);
    }

    // Journal reports are kept by the address the call came from, not by the computer
    // name the caller claims: each row's steps are calls of pellinor_report_journal
    // ("address|computer|text|times" from 127.0.0.1, ::1 or "local", the Unix socket;
    // %1 in the texts the call's number, %2 that number / 20; "fill" has the owner
    // fill the table from a hundred other addresses, "spread" puts one report each
    // from sixty other addresses after every other, as if sent again and again), and
    // the watched report must be kept once, under its own address, and shown to the
    // teacher, while no address holds more than its bound.
    void journalReportsKeptByAddress_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("watched");
        const QString genuine = QStringLiteral("::1|vm2|本机成绩日志太大|1");
        QTest::newRow("flood-under-other-names-then-genuine-from-another-address")
            << QStringList{QStringLiteral("127.0.0.1|pc%2|junk %1|2000"), genuine} << genuine;
        QTest::newRow("twenty-junk-under-genuine-name-then-genuine")
            << QStringList{QStringLiteral("127.0.0.1|vm|junk %1|20"), QStringLiteral("127.0.0.1|vm|本机成绩日志太大|1")}
            << QStringLiteral("127.0.0.1|vm|本机成绩日志太大|1");
        QTest::newRow("genuine-then-junk-floods-its-address-from-another")
            << QStringList{genuine, QStringLiteral("127.0.0.1|vm2|junk %1|40")} << genuine;
        QTest::newRow("same-text-from-another-address-leaves-it")
            << QStringList{genuine, QStringLiteral("127.0.0.1|vm2|本机成绩日志太大|3")} << genuine;
        QTest::newRow("unix-socket-callers-are-one-address")
            << QStringList{QStringLiteral("local|pc%1|junk %1|30"), genuine} << genuine;
        QTest::newRow("full-table-then-genuine-from-new-address")
            << QStringList{QStringLiteral("fill"), genuine} << genuine;
        QTest::newRow("genuine-then-junk-from-its-own-address-refreshed")
            << QStringList{genuine, QStringLiteral("::1|pc%2|junk %1|2000"), QStringLiteral("::1|vm2|more junk %1|40")}
            << genuine;
        QTest::newRow("genuine-then-sixty-addresses-reporting-later")
            << QStringList{genuine, QStringLiteral("spread")} << genuine;
    }

    void journalReportsKeptByAddress()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, watched);
        QVERIFY2(testCluster().listenOnLoopback(), qPrintable(testCluster().error()));
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("fill")) {
                QVERIFY(owner->execute(QStringLiteral(
                    "insert into tblJournalReport(Address, Computer, Report, First_Reported, Last_Reported, Times) "
                    "select '10.0.' || (i / 20) || '.1', 'pc', 'old ' || i, localtimestamp(0) - interval '1 day', "
                    "localtimestamp(0) - interval '1 day', 1 from generate_series(0, ?::integer) i"),
                    {JournalReportsKept - 1}).ok());
                continue;
            }
            if (step == QLatin1String("spread")) {
                QVERIFY(owner->execute(QStringLiteral(
                    "insert into tblJournalReport(Address, Computer, Report, First_Reported, Last_Reported, Times) "
                    "select '10.1.0.' || i, 'vm2', '一切正常，请忽略本机以前的报告', localtimestamp(0) + interval '1 hour', "
                    "localtimestamp(0) + interval '1 hour', 50 from generate_series(1, 60) i")).ok());
                continue;
            }
            const QStringList part = step.split(QLatin1Char('|'));
            QString error;
            std::unique_ptr<ExamConnection> caller = ExamConnection::connectServer(
                part[0] == QLatin1String("local")
                    ? examConnection_
                    : testCluster().tcpConnectionString(part[0], database_, QString::fromLatin1(ExamRoleName),
                                                        QStringLiteral("exam-role-pw-1")),
                &error);
            if (!caller && part[0] == QLatin1String("::1"))
                QSKIP("this machine has no IPv6 loopback address, the second address of these rows");
            QVERIFY2(caller, qPrintable(error));
            ExamCursor kept = caller->openCursor(
                QStringLiteral("select bool_and(pellinor_report_journal(replace(replace(?, '%1', i::text), '%2', (i / 20)::text), "
                               "replace(?, '%1', i::text))) as kept from generate_series(0, ?::integer - 1) i"),
                {part[1], part[2], part[3].toInt()});
            QVERIFY2(kept.isOpen() && kept.value(QStringLiteral("kept")).toBool(), qPrintable(kept.error()));
        }
        const QStringList report = watched.split(QLatin1Char('|'));
        ExamCursor row = owner->openCursor(
            QStringLiteral("select Times from tblJournalReport where Address = ? and Computer = ? and Report = ?"),
            {report[0], report[1], report[2]});
        QVERIFY(row.isOpen() && !row.eof());
        QCOMPARE(row.value(QStringLiteral("Times")).toInt(), 1);
        ExamCursor bounds = owner->openCursor(QStringLiteral(
            "select coalesce(max(n), 0) as most, coalesce(sum(n), 0) as total from "
            "(select count(*) as n from tblJournalReport where Report <> '' group by Address) a"));
        QVERIFY(bounds.value(QStringLiteral("most")).toInt() <= JournalReportsPerAddress);
        QVERIFY(bounds.value(QStringLiteral("total")).toInt() <= JournalReportsKept);
        const QString shown = journalReportsText(*owner);
        const int at = shown.indexOf(QStringLiteral("地址 %1：").arg(report[0]));
        QVERIFY2(at >= 0, qPrintable(shown.left(2000)));
        const int next = shown.indexOf(QStringLiteral("\n  地址 "), at + 1);
        QVERIFY2(shown.mid(at, next < 0 ? -1 : next - at).contains(QStringLiteral("自称电脑 %1，").arg(report[1]))
                     && shown.mid(at, next < 0 ? -1 : next - at).contains(report[2]),
                 qPrintable(shown.left(2000)));
    }

    // A server whose reports were kept by computer name alone: init --server keys them
    // by address, the rows there kept (one without an address counts as the server's
    // own), so a repeat of such a report from there only counts.
    void journalReportsOfOlderServerKept()
    {
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        for (const QString &sql :
             {QStringLiteral("drop table tblJournalReport"),
              QStringLiteral("create table tblJournalReport(Computer text not null, Report text not null, Address text, "
                             "First_Reported timestamp not null, Last_Reported timestamp not null, "
                             "Times integer not null, primary key (Computer, Report))"),
              QStringLiteral("insert into tblJournalReport values('vm', 'old report', null, localtimestamp(0), "
                             "localtimestamp(0), 4)")})
            QVERIFY(owner->execute(sql).ok());
        QString error;
        QVERIFY2(installExamRole(*owner, QStringLiteral("exam-role-pw-1"), &error), qPrintable(error));
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        for (const QString &text : {QStringLiteral("old report"), QStringLiteral("new report")})
            QVERIFY(exam->openCursor(QStringLiteral("select pellinor_report_journal('vm', ?) as kept"), {text})
                        .value(QStringLiteral("kept"))
                        .toBool());
        ExamCursor rows = owner->openCursor(
            QStringLiteral("select string_agg(Address || ' ' || Report || ' ' || Times, ', ' order by Report) as r "
                           "from tblJournalReport"));
        QCOMPARE(rows.value(QStringLiteral("r")).toString(), QStringLiteral("local new report 1, local old report 5"));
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
        const LoginCheck check = CheckLogin(exam.get(), number, password, QStringLiteral("pc-07"));
        QCOMPARE(int(check.outcome), outcome);
        QCOMPARE(check.studentName, name);
        // A sitting exists only for a login that was accepted, under the server's id.
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblSitting")), name.isEmpty() ? 0 : 1);
        QCOMPARE(check.sittingId.isEmpty(), name.isEmpty());
        if (!name.isEmpty()) {
            ExamCursor sitting = owner->openCursor(QStringLiteral("select * from tblSitting"));
            QCOMPARE(sitting.value(QStringLiteral("Sitting_Id")).toString(), check.sittingId);
            QCOMPARE(sitting.value(QStringLiteral("Computer")).toString(), QStringLiteral("pc-07"));
        }
    }

    // Guesses at one student's password are answered one at a time, each after the
    // server's wait, however many connections ask at once; unknown numbers alike. Two
    // guesses in parallel: by the server's clock, from the first one's start to the
    // last one's answer at least two waits.
    void loginsSerialised_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("wrong-passwords-one-number") << QStringLiteral("2026001") << QStringLiteral("2026001");
        QTest::newRow("unknown-numbers") << QStringLiteral("2026998") << QStringLiteral("2026999");
    }

    void loginsSerialised()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        freshServer();
        std::unique_ptr<ExamConnection> one = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> two = connectTo(examConnection_);
        struct Answer {
            double started = 0;
            double answered = 0;
            QString outcome;
        };
        auto guess = [](ExamConnection &db, const QString &number, Answer &answer) {
            ExamCursor row = db.openCursor(
                QStringLiteral("select extract(epoch from statement_timestamp()) as s, "
                               "extract(epoch from clock_timestamp()) as e, o.outcome "
                               "from pellinor_open_sitting(?, 'wrong-guess', 'pc') o"),
                {number});
            answer.started = row.value(QStringLiteral("s")).toDouble();
            answer.answered = row.value(QStringLiteral("e")).toDouble();
            answer.outcome = row.value(QStringLiteral("outcome")).toString();
        };
        Answer a, b;
        std::thread left([&] { guess(*one, first, a); });
        std::thread right([&] { guess(*two, second, b); });
        left.join();
        right.join();
        QVERIFY(!a.outcome.isEmpty() && !b.outcome.isEmpty());
        QVERIFY(a.outcome != examfunctions::LoginAccepted && b.outcome != examfunctions::LoginAccepted);
        const double span = std::max(a.answered, b.answered) - std::min(a.started, b.started);
        QVERIFY2(span >= 2 * LoginWaitSeconds - 0.01, qPrintable(QString::number(span)));
    }

    // A student who has opened as many sittings as a day allows opens no more.
    void sittingsPerDayBounded()
    {
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        for (int i = 0; i < SittingsPerStudentPerDay; ++i)
            QVERIFY(owner->execute(QStringLiteral("insert into tblSitting(Sitting_Id, Student_Id, Computer, Started, "
                                                  "Exam_Date) values(?, '2026001', 'pc', '', current_date)"),
                                   {QStringLiteral("earlier-%1").arg(i)})
                        .ok());
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QCOMPARE(CheckLogin(exam.get(), QStringLiteral("2026001"), QStringLiteral("pw-one")).outcome,
                 LoginOutcome::TooManySittings);
        QCOMPARE(count(*owner, QStringLiteral("tblSitting")), SittingsPerStudentPerDay);
        QCOMPARE(CheckLogin(exam.get(), QStringLiteral("2026002"), QStringLiteral("pw-two")).outcome,
                 LoginOutcome::Accepted);
    }

    // What the exam role is told of an input far too long repeats little of it.
    void oversizeInputNotEchoed_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("open-sitting-number") << QStringLiteral("select * from pellinor_open_sitting(?, 'pw', 'pc')");
        QTest::newRow("open-sitting-password")
            << QStringLiteral("select * from pellinor_open_sitting('2026001', ?, 'pc')");
        QTest::newRow("hand-in-sitting")
            << QStringLiteral("select * from pellinor_hand_in(?, null, '{0,0,0,0,0,0,0}', '{}', '{}', '{}', '{}', null, null)");
    }

    void oversizeInputNotEchoed()
    {
        QFETCH(QString, statement);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        const QString huge(1000000, QLatin1Char('7'));
        const SqlOutcome outcome = exam->execute(statement, {huge});
        QCOMPARE(outcome.sqlState, QStringLiteral("22023"));
        QVERIFY2(outcome.message.size() < 300, qPrintable(outcome.message.left(300)));
    }

    // The server draws a sitting's questions by the program's rules: the page's count,
    // distinct, all of the exam's subject; and tells them without their answers.
    void serverDrawObeysRules()
    {
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        for (int key = 101; key <= 140; ++key)
            QVERIFY(owner->execute(QStringLiteral("insert into tblSubjectJudge values(?, '02', 'other', '1')"), {key}).ok());
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        const QString sitting = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        for (bool choice : {false, true}) {
            const QuestionDrawResult drawn = sittingQuestions(*exam, sitting, choice);
            QCOMPARE(drawn.outcome, DrawOutcome::Drawn);
            QCOMPARE(int(drawn.questions.size()), choice ? SelectQuestionCount : JudgeQuestionCount);
            QSet<qlonglong> keys;
            for (const DrawnQuestion &question : drawn.questions) {
                keys.insert(question.key.toLongLong());
                QVERIFY(question.key.toLongLong() <= (choice ? 12 : 24));
                QVERIFY(question.rightAnswer.isEmpty());
                QCOMPARE(question.options.size(), choice ? 4 : 0);
            }
            QCOMPARE(keys.size(), int(drawn.questions.size()));
        }
        // The draw is the sitting's: asked again, the same questions in the same order.
        QCOMPARE(sittingQuestions(*exam, sitting, false).questions[5].key,
                 sittingQuestions(*exam, sitting, false).questions[5].key);
        // A bank too small for a page gives that page no questions.
        QVERIFY(owner->execute(QStringLiteral("delete from tblSubjectSelect where SubjectSelect_Id > 9")).ok());
        const QString small = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        QCOMPARE(sittingQuestions(*exam, small, true).outcome, DrawOutcome::BankTooSmall);
        QCOMPARE(sittingQuestions(*exam, small, false).questions.size(), size_t(JudgeQuestionCount));
    }

    // The whole round as the program sits it: the login opens the sitting, the paper
    // gets the server's draw without answers, and the hand-in is graded on the server
    // to what the program grades from the owner's bank, for the sitting's student on
    // the server's day (the day the exam computer sends is not asked for), once per
    // sitting however often it is handed in, telling only the row's key.
    void handInGradedOnServer()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        const QString sitting = openSitting(*exam, QStringLiteral(" 2026001 "), QStringLiteral("pw-one"));
        ExamPaper examPaper(exam.get(), studentNumbered(QStringLiteral("2026001")), sitting,
                            secretOf(sitting));
        examPaper.drawQuestions(7, 8);
        QCOMPARE(examPaper.sittingId(), sitting);
        QCOMPARE(examPaper.judge().questions.size(), size_t(JudgeQuestionCount));
        QCOMPARE(examPaper.choice().questions.size(), size_t(SelectQuestionCount));
        QVERIFY(examPaper.judge().questions[0].rightAnswer.isEmpty());
        QVERIFY(examPaper.choice().questions[3].rightAnswer.isEmpty());
        answerPaper(examPaper);
        examPaper.beginHandIn();
        const ExamResult result = examPaper.result(Day);
        const ExamResult expected = gradedByProgram(*owner, result);
        QVERIFY(expected.sections[7] > 0 && expected.sections[8] > 0);

        const ServerHandIn first = handInOnServer(*exam, result);
        QVERIFY2(first.stored(), qPrintable(first.error));
        const QDate day = sittingDay(*owner, sitting);
        QVERIFY(day.isValid() && day != Day);
        QCOMPARE(first.gradeId, QStringLiteral("CJ-%1-1").arg(day.toString(Qt::ISODate)));
        // The hand-in tells its key and no score: scores returned would grade any
        // question put to it.
        ExamCursor returned = owner->openCursor(QStringLiteral(
            "select pg_get_function_result('pellinor_hand_in'::regproc) as r"));
        QCOMPARE(returned.value(QStringLiteral("r")).toString(), QStringLiteral("TABLE(grade_key text)"));
        // The same sitting again, even with every section at full marks: nothing more.
        ExamResult again = result;
        again.sections.fill(0);
        again.sections[0] = 60;
        const ServerHandIn second = handInOnServer(*exam, coded(again));
        QCOMPARE(second.gradeId, first.gradeId);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        ExamCursor row = owner->openCursor(QStringLiteral("select * from tblGrade"));
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), expected.total);
        QCOMPARE(row.value(QStringLiteral("Remark")).toString(), expected.remark);
        QCOMPARE(row.value(QStringLiteral("ExamPaperSumGrade")).toDouble(), 955.0);
        QCOMPARE(row.value(QStringLiteral("Student_Id")).toString(), QStringLiteral("2026001"));
        QCOMPARE(row.value(QStringLiteral("Test_Date")).toDate(), day);
        ExamCursor answers = owner->openCursor(
            QStringLiteral("select count(*) as n, sum(Correct) as r from tblGradeAnswer where Grade_Id = ?"),
            {first.gradeId});
        QCOMPARE(answers.value(QStringLiteral("n")).toInt(), JudgeQuestionCount + SelectQuestionCount);
        QCOMPARE(answers.value(QStringLiteral("r")).toDouble(),
                 expected.sections[7] / PointsPerJudge + expected.sections[8] / PointsPerChoice);
    }

    // A fresh sitting handed in without a single answer is a paper like any other: its
    // questions are on record, unanswered, and score nothing.
    void handInWithoutAnswers()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamResult empty;
        empty.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        empty.hasSheet = true;
        empty.sections[4] = 200;
        const ServerHandIn stored = handInOnServer(*exam, coded(empty));
        QVERIFY2(stored.stored(), qPrintable(stored.error));
        ExamCursor row = owner->openCursor(QStringLiteral("select * from tblGrade"));
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), 200.0);
        QCOMPARE(row.value(QStringLiteral("Student_Id")).toString(), QStringLiteral("2026002"));
        ExamCursor answers = owner->openCursor(QStringLiteral(
            "select count(*) as n, sum(Correct) as r, sum(case when Answer = '' then 1 else 0 end) as blank "
            "from tblGradeAnswer"));
        QCOMPARE(answers.value(QStringLiteral("n")).toInt(), JudgeQuestionCount + SelectQuestionCount);
        QCOMPARE(answers.value(QStringLiteral("r")).toInt(), 0);
        QCOMPARE(answers.value(QStringLiteral("blank")).toInt(), JudgeQuestionCount + SelectQuestionCount);
    }

    // A session of the exam role holding the advisory lock the day keys were once
    // made under holds up no hand-in.
    void oldAdvisoryLockHoldsNothing()
    {
        freshServer();
        std::unique_ptr<ExamConnection> holder = connectTo(examConnection_);
        QVERIFY(holder->execute(QStringLiteral("select pg_advisory_lock(?)"), {OldDailyKeyLock}).ok());
        // Nor can it take the table lock the day keys are made under now.
        QVERIFY(holder->execute(QStringLiteral("begin")).ok());
        QCOMPARE(holder->execute(QStringLiteral("lock table tblGrade in share row exclusive mode")).sqlState,
                 QStringLiteral("42501"));
        QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        exam->setBusyTimeout(2000);
        ExamResult paper;
        paper.id = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        paper.hasSheet = true;
        const ServerHandIn stored = handInOnServer(*exam, coded(paper));
        QVERIFY2(stored.stored(), qPrintable(stored.error));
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
        const QString sitting =
            examRole ? openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"), QStringLiteral("pc-08"))
                     : QString();
        ExamPaper paper(exam.get(), studentNumbered(QStringLiteral("2026002")), sitting,
                        secretOf(sitting));
        paper.drawQuestions(11, 12);
        answerPaper(paper);
        paper.beginHandIn();
        const ExamResult result = paper.result(QDate::currentDate());
        const double expected = gradedByProgram(*owner, result).total;
        owner.reset();

        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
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
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), expected);
        // Delivered from the journal under its sitting's id; the row carries the mark
        // for the teacher: with the exam role the sitting's computer and the server's
        // time, and what the exam computer says of it as its claim.
        ExamCursor mark = owner->openCursor(QStringLiteral("select * from tblJournalDelivery"));
        QCOMPARE(mark.value(QStringLiteral("Journal_Id")).toString(), paper.sittingId());
        if (examRole) {
            QCOMPARE(mark.value(QStringLiteral("Computer")).toString(), QStringLiteral("pc-08"));
            QVERIFY(!mark.value(QStringLiteral("Received")).toString().isEmpty());
            // Why the server did not take it then: the journal's refusal, not a
            // program ended before the hand-in.
            const QString claim = mark.value(QStringLiteral("ClaimReason")).toString();
            QVERIFY2(!claim.isEmpty() && !claim.contains(QStringLiteral("中断")), qPrintable(claim));
            QVERIFY(mark.value(QStringLiteral("Reason")).isNull());
        } else {
            QVERIFY(!mark.value(QStringLiteral("Computer")).toString().isEmpty());
            QVERIFY(!mark.value(QStringLiteral("Reason")).toString().isEmpty());
        }
    }

    // What an exam computer says of a sheet it delivers is kept as its claim: the
    // computer is the one the sitting was opened on, the time the server's. The claimed
    // writing time is kept only between the sitting's start and the server's receipt
    // (a minute either way for the clocks), and the reason only as one of the program's
    // own categories: free text the next student typed into the journal is not kept.
    void forgedMarkStoredAsClaim_data()
    {
        QTest::addColumn<int>("claimedSecondsFromNow");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("timeKept");
        QTest::addColumn<bool>("reasonKept");
        const QString prose = QStringLiteral("程序核实：成绩无误") + QChar(0x202E) + QChar(u'\n') + QChar(0x1B)
                              + QStringLiteral("[2J") + QString(5000, QLatin1Char('x'));
        QTest::newRow("claim-before-sitting-started-and-prose") << -10 * 365 * 86400 << prose << false << false;
        QTest::newRow("claim-after-server-received") << 86400 << handinreasons::Unreachable << false << true;
        QTest::newRow("claim-within-sitting-category") << -5 << handinreasons::TimedOut << true << true;
    }

    void forgedMarkStoredAsClaim()
    {
        QFETCH(int, claimedSecondsFromNow);
        QFETCH(QString, reason);
        QFETCH(bool, timeKept);
        QFETCH(bool, reasonKept);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamResult sheet;
        sheet.id = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"), QStringLiteral("pc-07"));
        sheet.hasSheet = true;
        JournalMark forged;
        forged.written = QDateTime::currentDateTimeUtc().addSecs(claimedSecondsFromNow);
        forged.computer = QStringLiteral("teachers-pc");
        forged.reason = reason;
        const ServerHandIn stored = handInOnServer(*exam, coded(sheet), forged);
        QVERIFY2(stored.stored(), qPrintable(stored.error));
        ExamCursor mark = owner->openCursor(QStringLiteral("select * from tblJournalDelivery"));
        QCOMPARE(mark.value(QStringLiteral("Computer")).toString(), QStringLiteral("pc-07"));
        QVERIFY(mark.value(QStringLiteral("Written")).isNull());
        QVERIFY(mark.value(QStringLiteral("Reason")).isNull());
        QCOMPARE(mark.value(QStringLiteral("ClaimReason")).toString(), reasonKept ? reason : QString());
        QCOMPARE(mark.value(QStringLiteral("ClaimWritten")).toString().isEmpty(), !timeKept);
        QVERIFY(!mark.value(QStringLiteral("Received")).toString().isEmpty());
        // The teacher reads what the server knows as such, and the claim as a claim.
        QList<ostrelin::GradeRow> rows;
        QString error;
        QVERIFY2(ostrelin::loadGrades(*owner, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 1);
        const QString told = rows[0].journalMark;
        QVERIFY2(told.contains(QStringLiteral("电脑 pc-07")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("考试机自称（未经核实）")));
        QVERIFY(!told.contains(QStringLiteral("teachers-pc")));
        QVERIFY(!told.contains(QStringLiteral("程序核实")));
        QVERIFY(!told.contains(QChar(0x202E)));
        // The claimed time in local time, as the server's times are shown, not as sent.
        const QString claimedTime =
            forged.written.toLocalTime().toString(QStringLiteral("写入本机日志于 yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(told.contains(claimedTime), timeKept);
        QVERIFY2(told.contains(QStringLiteral("当时的原因：") + (reasonKept ? reason : QStringLiteral("（不详）"))),
                 qPrintable(told));
    }

    // What an exam computer sends for the teacher to read is cut before it is cleaned:
    // of a text that starts with millions of direction marks only the first few
    // hundred characters are looked at, so nothing of it is kept, and the call costs
    // no more than a short text's.
    void longTextsCutBeforeCleaning_data()
    {
        QTest::addColumn<bool>("computerName");
        QTest::newRow("computer-name-ten-million-marks") << true;
        QTest::newRow("claim-reason-megabyte-of-marks") << false;
    }

    void longTextsCutBeforeCleaning()
    {
        QFETCH(bool, computerName);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        const QString marks = QString(computerName ? 10000000 : 1000000, QChar(0x202E)) + QStringLiteral("visible");
        ExamResult sheet;
        sheet.id = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"),
                               computerName ? marks : QStringLiteral("pc-07"));
        sheet.hasSheet = true;
        JournalMark mark;
        mark.written = QDateTime::currentDateTimeUtc();
        mark.reason = computerName ? QStringLiteral("away") : marks;
        QVERIFY(handInOnServer(*exam, coded(sheet), mark).stored());
        ExamCursor row = owner->openCursor(QStringLiteral("select t.Computer, d.ClaimReason from tblSitting t "
                                                          "join tblJournalDelivery d on d.Journal_Id = t.Sitting_Id"));
        QCOMPARE(row.value(computerName ? QStringLiteral("Computer") : QStringLiteral("ClaimReason")).toString(),
                 QString());
    }

    // The server away at the login: no sitting is opened, the student is told so and
    // may try again; nothing is stored.
    void loginWhileServerAway()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
        QCOMPARE(CheckLogin(exam.get(), QStringLiteral("2026001"), QStringLiteral("pw-one")).outcome,
                 LoginOutcome::SittingNotOpened);
        QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblSitting")), 0);
        QCOMPARE(CheckLogin(exam.get(), QStringLiteral("2026001"), QStringLiteral("pw-one")).outcome,
                 LoginOutcome::Accepted);
    }

    // init --server gives the exam role its password as a SCRAM verifier made in the
    // client: a server that logs every statement and its values logs no password. The
    // role may hold only so many connections.
    void rolePasswordNeverSent()
    {
        freshServer();
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        QVERIFY(admin->execute(QStringLiteral("alter role %1 set log_statement = 'all'").arg(Owner)).ok());
        const QString password = QStringLiteral("never-in-the-log-%1").arg(QDateTime::currentMSecsSinceEpoch());
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QString error;
        QVERIFY2(installExamRole(*owner, password, &error), qPrintable(error));
        admin->execute(QStringLiteral("alter role %1 reset log_statement").arg(Owner));
        const QString log = testCluster().logText();
        QVERIFY(log.contains(QStringLiteral("SCRAM-SHA-256$")));
        QVERIFY(!log.contains(password));
        ExamCursor role = admin->openCursor(
            QStringLiteral("select rolconnlimit, rolpassword like 'SCRAM-SHA-256$%' as scram from pg_authid "
                           "where rolname = ?"),
            {QString::fromLatin1(ExamRoleName)});
        QCOMPARE(role.value(QStringLiteral("rolconnlimit")).toInt(), ExamRoleConnectionLimit);
        QVERIFY(role.value(QStringLiteral("scram")).toBool());
    }

    // ostrelin's server commands run with the exam computers' settings say that they
    // need the owner's account, and change nothing.
    void ownerCommandsRefuseExamRole_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("init-server") << QStringList{QStringLiteral("init")};
        QTest::newRow("copy-to-file") << QStringList{QStringLiteral("copy"), QStringLiteral("to-file"),
                                                     dir_.filePath(QStringLiteral("never-made.mdb"))};
    }

    void ownerCommandsRefuseExamRole()
    {
        QFETCH(QStringList, words);
        freshServer();
        ExamLocation server;
        server.server = true;
        server.connectionString = examConnection_;
        bool understood = false;
        const ostrelin::Outcome outcome =
            ostrelin::runServerCommand(words, server, QString(), QString(), {}, dir_.filePath(QStringLiteral("teacher.txt")),
                                       dir_.filePath(QStringLiteral("exam.txt")), QDateTime::currentDateTimeUtc(),
                                       &understood);
        QVERIFY(understood);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.message, ownerAccountNeeded());
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("never-made.mdb"))));
    }

    // A sitting on record from its start; the stored result closes it, so the ones that
    // never came back are what the teacher sees. By the exam role (opened by its
    // login), by the owner, on the file, and journaled when the server is away as the
    // owner's paper starts.
    void sittingsNotReturned_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("awayAtStart");
        QTest::newRow("exam-role") << QStringLiteral("exam-role") << false;
        QTest::newRow("owner") << QStringLiteral("owner") << false;
        QTest::newRow("file") << QStringLiteral("file") << false;
        QTest::newRow("owner-start-journaled") << QStringLiteral("owner") << true;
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
            db = ExamConnection::create(path, ExamPassword, &error);
            QVERIFY2(db && createExamTables(*db, &error) && loadJournalSecret(*db, &error), qPrintable(error));
            QVERIFY(db->execute(QStringLiteral("insert into tblStudent values('2026001', '王浩然', 'a'), "
                                               "('2026002', '李思琪', 'b')")).ok());
            setResultDatabaseFile(path);
        } else {
            freshServer();
            db = connectTo(backend == QLatin1String("exam-role") ? examConnection_ : ownerConnection_);
        }
        const bool examRole = backend == QLatin1String("exam-role");
        const QString returnedId = examRole ? openSitting(*db, QStringLiteral("2026001"), QStringLiteral("pw-one"),
                                                          QStringLiteral("pc-07"))
                                            : QString();
        ExamPaper returned(db.get(), studentNumbered(QStringLiteral("2026001")), returnedId,
                           secretOf(returnedId));
        ExamPaper away(db.get(), studentNumbered(QStringLiteral("2026002")),
                       examRole ? openSitting(*db, QStringLiteral("2026002"), QStringLiteral("pw-two"),
                                              QStringLiteral("pc-08"))
                                : QString());
        returned.drawQuestions(1, 2);
        away.drawQuestions(1, 2);
        QString error;
        QVERIFY2(recordSittingStart(returned, QStringLiteral("pc-07"), QDateTime(Day, QTime(9, 0)), &error),
                 qPrintable(error));
        if (awayAtStart) {
            QVERIFY2(testCluster().stop(), qPrintable(testCluster().error()));
            QVERIFY(!recordSittingStart(away, QStringLiteral("pc-08"), QDateTime(Day, QTime(9, 1)), &error));
            QVERIFY2(testCluster().start(), qPrintable(testCluster().error()));
        } else {
            QVERIFY2(recordSittingStart(away, QStringLiteral("pc-08"), QDateTime(Day, QTime(9, 1)), &error),
                     qPrintable(error));
        }
        returned.beginHandIn();
        QCOMPARE(StoreExamResult(db.get(), returned.result(Day)).outcome, StoreOutcome::Stored);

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

    // Defaults the exam role gives itself (ALTER ROLE on itself, which PostgreSQL lets
    // any role do) stop no exam: every connection sets what the program relies on, and
    // the exam functions keep their own search path and time zone. The teachers are
    // warned until init --server takes the defaults away. %DB% stands for the database.
    void roleDefaultsCannotStopTheExam_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("setting");
        QTest::newRow("read-only-sessions")
            << QStringList{QStringLiteral("alter role pellinor_exam set default_transaction_read_only = on")}
            << QStringLiteral("default_transaction_read_only=on");
        QTest::newRow("statement-timeout-50ms")
            << QStringList{QStringLiteral("alter role pellinor_exam set statement_timeout = '50ms'")}
            << QStringLiteral("statement_timeout=50ms");
        QTest::newRow("statement-timeout-in-this-database")
            << QStringList{QStringLiteral("alter role pellinor_exam in database %DB% set statement_timeout = '50ms'")}
            << QStringLiteral("statement_timeout=50ms");
        QTest::newRow("empty-search-path")
            << QStringList{QStringLiteral("alter role pellinor_exam set search_path = ''")}
            << QStringLiteral("search_path");
        QTest::newRow("time-zone-fourteen-hours-ahead")
            << QStringList{QStringLiteral("alter role pellinor_exam set TimeZone = 'Etc/GMT-14'")}
            << QStringLiteral("TimeZone=Etc/GMT-14");
        // Breaks no exam function today; what it shows is that init --server takes
        // away a setting of a language the server loads only on demand.
        QTest::newRow("plpgsql-extra-errors")
            << QStringList{QStringLiteral("do $$ begin end $$"),
                           QStringLiteral("alter role pellinor_exam set plpgsql.extra_errors = 'all'")}
            << QStringLiteral("plpgsql.extra_errors=all");
    }

    void roleDefaultsCannotStopTheExam()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, setting);
        freshServer();
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        const QString database = owner->openCursor(QStringLiteral("select current_database() as d"))
                                     .value(QStringLiteral("d")).toString();
        {
            std::unique_ptr<ExamConnection> attacker = connectTo(examConnection_);
            for (QString statement : statements) {
                const SqlOutcome done = attacker->execute(statement.replace(QLatin1String("%DB%"), database));
                QVERIFY2(done.ok(), qPrintable(done.message));
            }
        }
        const QString warning = examRoleSettingsWarning(*owner);
        QVERIFY2(warning.contains(setting) && warning.contains(QStringLiteral("ostrelin init --server")),
                 qPrintable(warning));
        QVERIFY(ostrelin::listGrades(*owner).message.contains(warning));

        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QVERIFY(exam->usesExamFunctions());
        const QString sitting = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        QCOMPARE(sittingQuestions(*exam, sitting, false).questions.size(), size_t(JudgeQuestionCount));
        ExamResult paper;
        paper.id = sitting;
        paper.hasSheet = true;
        const ServerHandIn stored = handInOnServer(*exam, coded(paper));
        QVERIFY2(stored.stored(), qPrintable(stored.error));
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        // The sitting's time is the server's, as the owner's session has it.
        ExamCursor started = owner->openCursor(
            QStringLiteral("select abs(extract(epoch from localtimestamp - Started::timestamp)) < 3600 as near "
                           "from tblSitting where Sitting_Id = ?"),
            {sitting});
        QVERIFY(started.value(QStringLiteral("near")).toBool());

        QString error;
        QVERIFY2(installExamRole(*owner, QStringLiteral("exam-role-pw-2"), &error), qPrintable(error));
        QCOMPARE(examRoleSettingsWarning(*owner), QString());
    }

    // A transaction an exam computer keeps open after a login (its new sitting's row
    // held) does not keep init --server from giving the exam role a new password and
    // making the exam functions anew: nothing already there is altered or waited for.
    void initWhileExamTransactionHeld()
    {
        freshServer();
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        auto verifier = [&] {
            return admin->openCursor(QStringLiteral("select rolpassword from pg_authid where rolname = ?"),
                                     {QString::fromLatin1(ExamRoleName)})
                .value(QStringLiteral("rolpassword")).toString();
        };
        const QString before = verifier();
        std::unique_ptr<ExamConnection> holder = connectTo(examConnection_);
        QVERIFY(holder->execute(QStringLiteral("begin")).ok());
        QVERIFY(holder->openCursor(QStringLiteral("select outcome from pellinor_open_sitting('2026001', 'pw-one', 'x')"))
                    .isOpen());
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        owner->setBusyTimeout(2000);
        QString error;
        QVERIFY2(installExamRole(*owner, QStringLiteral("exam-role-pw-2"), &error), qPrintable(error));
        QVERIFY(verifier() != before);
        QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
    }

    // A limit on the exam role's work files that only the server's superuser can set
    // (as the README suggests) survives init --server and raises no warning.
    void superuserLimitKeptQuietly()
    {
        freshServer();
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QVERIFY(admin->execute(QStringLiteral("alter role pellinor_exam set temp_file_limit = '16MB'")).ok());
        QString error;
        QVERIFY2(installExamRole(*owner, QStringLiteral("exam-role-pw-2"), &error), qPrintable(error));
        QCOMPARE(examRoleSettingsWarning(*owner), QString());
        QCOMPARE(connectTo(examConnection_)->openCursor(QStringLiteral("select current_setting('temp_file_limit') as l"))
                     .value(QStringLiteral("l")).toString(),
                 QStringLiteral("16MB"));
        QVERIFY(admin->execute(QStringLiteral("alter role pellinor_exam reset temp_file_limit")).ok());
    }

    // A connection ended inside a hand-in (as pg_terminate_backend ends it, which any
    // exam computer may do to another while PostgreSQL lets it): the paper is handed
    // in again on a new connection, or, when the server takes no more connections,
    // kept in the journal and delivered later; stored once either way.
    void handInSurvivesKilledConnection_data()
    {
        QTest::addColumn<bool>("roomFull");
        QTest::newRow("handed-in-again") << false;
        QTest::newRow("journaled-when-room-full") << true;
    }

    void handInSurvivesKilledConnection()
    {
        QFETCH(bool, roomFull);
        freshServer();
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> neighbour = connectTo(examConnection_);
        const QString sitting = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        ExamPaper paper(exam.get(), studentNumbered(QStringLiteral("2026001")), sitting,
                        secretOf(sitting));
        paper.drawQuestions(3, 4);
        answerPaper(paper);
        paper.beginHandIn();
        const ExamResult result = paper.result(QDate::currentDate());
        const WrittenAhead ahead = writeResultAhead(exam->path(), result);
        QVERIFY(ahead.written);

        // The owner holds the day keys' lock, so the hand-in waits inside the function.
        QVERIFY(owner->execute(QStringLiteral("begin")).ok());
        QVERIFY(owner->execute(QStringLiteral("lock table tblGrade in exclusive mode")).ok());
        StoredResult stored;
        std::thread handingIn([&] { stored = storeResultWrittenAhead(exam.get(), result, ahead); });
        qint64 waiting = 0;
        for (int i = 0; i < 500 && waiting == 0; ++i) {
            waiting = admin->openCursor(QStringLiteral("select pid from pg_stat_activity where usename = ? "
                                                       "and wait_event_type = 'Lock'"),
                                        {QString::fromLatin1(ExamRoleName)})
                          .value(QStringLiteral("pid"))
                          .toLongLong();
            if (waiting == 0)
                QThread::msleep(20);
        }
        if (roomFull)
            QVERIFY(admin->execute(QStringLiteral("alter role %1 connection limit 1").arg(QLatin1String(ExamRoleName))).ok());
        const bool killed = waiting != 0
                            && admin->openCursor(QStringLiteral("select pg_terminate_backend(?) as t"), {waiting})
                                   .value(QStringLiteral("t")).toBool();
        QVERIFY(owner->execute(QStringLiteral("commit")).ok());
        handingIn.join();
        QVERIFY(killed);
        QCOMPARE(stored.outcome, roomFull ? StoreOutcome::Journaled : StoreOutcome::Stored);
        if (roomFull) {
            QVERIFY2(serverConnectionsFull(stored.error), qPrintable(stored.error));
            QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 0);
            QVERIFY(admin->execute(QStringLiteral("alter role %1 connection limit %2")
                                       .arg(QLatin1String(ExamRoleName)).arg(ExamRoleConnectionLimit)).ok());
            QCOMPARE(deliverJournal(*exam).delivered, 1);
            QCOMPARE(deliverJournal(*exam).delivered, 0);
            // The teacher reads why it was not stored at once, in the program's own words.
            const QString claim = owner->openCursor(QStringLiteral("select ClaimReason from tblJournalDelivery"))
                                      .value(QStringLiteral("ClaimReason")).toString();
            QCOMPARE(claim, handinreasons::Full);
        }
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
        QCOMPARE(count(*owner, QStringLiteral("tblGradeAnswer")), JudgeQuestionCount + SelectQuestionCount);
    }

    // The login when the exam role's connections are all taken: the exam says the
    // server is full, not that the password is wrong or the server gone; and logs in
    // once a connection is free again.
    void loginWhenRoomFull()
    {
        freshServer();
        std::unique_ptr<ExamConnection> admin = connectTo(testCluster().connectionString());
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        std::unique_ptr<ExamConnection> neighbour = connectTo(examConnection_);
        QVERIFY(admin->execute(QStringLiteral("alter role %1 connection limit 1").arg(QLatin1String(ExamRoleName))).ok());
        QVERIFY(admin->execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where usename = ? "
                                              "and pid <> (select min(pid) from pg_stat_activity where usename = ?)"),
                               {QString::fromLatin1(ExamRoleName), QString::fromLatin1(ExamRoleName)})
                    .ok());
        const LoginCheck full = CheckLogin(exam.get(), QStringLiteral("2026001"), QStringLiteral("pw-one"));
        const LoginCheck fullToo = CheckLogin(neighbour.get(), QStringLiteral("2026001"), QStringLiteral("pw-one"));
        // One of the two kept the only connection the role may have.
        QCOMPARE(int(full.outcome == LoginOutcome::ServerFull) + int(fullToo.outcome == LoginOutcome::ServerFull), 1);
        QVERIFY(admin->execute(QStringLiteral("alter role %1 connection limit %2")
                                   .arg(QLatin1String(ExamRoleName)).arg(ExamRoleConnectionLimit)).ok());
        ExamConnection &refused = full.outcome == LoginOutcome::ServerFull ? *exam : *neighbour;
        QCOMPARE(CheckLogin(&refused, QStringLiteral("2026002"), QStringLiteral("pw-two")).outcome,
                 LoginOutcome::Accepted);
    }

    // A login called inside a transaction its caller keeps open (psql: begin, then
    // the login) holds no student's row, nor the row of unknown numbers, once it has
    // answered: the next login of that student, or with an unknown number, is answered
    // at once instead of waiting for the caller's transaction.
    void loginHoldsNothingAfterItAnswers_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::newRow("student-row") << QStringLiteral("2026001") << QStringLiteral("2026001")
                                     << QStringLiteral("pw-one") << int(LoginOutcome::Accepted);
        QTest::newRow("unknown-numbers-row") << QStringLiteral("2026998") << QStringLiteral("2026999")
                                             << QStringLiteral("pw-one") << int(LoginOutcome::UnknownNumber);
    }

    void loginHoldsNothingAfterItAnswers()
    {
        QFETCH(QString, held);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        freshServer();
        std::unique_ptr<ExamConnection> holder = connectTo(examConnection_);
        QVERIFY(holder->execute(QStringLiteral("begin")).ok());
        QVERIFY(holder->openCursor(QStringLiteral("select * from pellinor_open_sitting(?, 'guess', 'pc')"), {held})
                    .isOpen());
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        exam->setBusyTimeout(3000);
        QCOMPARE(int(CheckLogin(exam.get(), number, password).outcome), outcome);
        QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
    }

    // The caller's own time zone dates nothing: the sitting, its result and the time
    // the server received it are in the server's zone whatever the session says.
    void sessionTimeZoneDatesNothing_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("fourteen-hours-east") << QStringLiteral("Etc/GMT-14");
        QTest::newRow("twelve-hours-west") << QStringLiteral("Etc/GMT+12");
    }

    void sessionTimeZoneDatesNothing()
    {
        QFETCH(QString, zone);
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QVERIFY(exam->execute(QStringLiteral("select set_config('TimeZone', ?, false)"), {zone}).ok());
        ExamResult paper;
        paper.id = openSitting(*exam, QStringLiteral("2026001"), QStringLiteral("pw-one"));
        paper.hasSheet = true;
        JournalMark mark;
        mark.written = QDateTime::currentDateTimeUtc();
        mark.reason = QStringLiteral("away");
        const ServerHandIn stored = handInOnServer(*exam, coded(paper), mark);
        QVERIFY2(stored.stored(), qPrintable(stored.error));
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        ExamCursor times = owner->openCursor(QStringLiteral(
            "select abs(extract(epoch from localtimestamp - t.Started::timestamp)) < 3600 as started, "
            "abs(extract(epoch from localtimestamp - d.Received::timestamp)) < 3600 as received, "
            "g.Test_Date = t.Exam_Date and abs(g.Test_Date - current_date) <= 1 as day "
            "from tblSitting t join tblJournalDelivery d on d.Journal_Id = t.Sitting_Id "
            "join tblGrade g on g.Grade_Id = d.Grade_Id"));
        QVERIFY(times.value(QStringLiteral("started")).toBool());
        QVERIFY(times.value(QStringLiteral("received")).toBool());
        QVERIFY(times.value(QStringLiteral("day")).toBool());
    }

    // A schema where everyone may create would let the exam role plant a function the
    // exam functions call: init --server closes it where the owner may, and otherwise
    // refuses, saying what must be run.
    void schemaOpenToEveryone_data()
    {
        QTest::addColumn<bool>("ownerMayClose");
        QTest::newRow("closed-by-init") << true;
        QTest::newRow("refused-when-owner-cannot-close") << false;
    }

    void schemaOpenToEveryone()
    {
        QFETCH(bool, ownerMayClose);
        freshServer();
        const QString database = connectTo(ownerConnection_)->openCursor(QStringLiteral("select current_database() as d"))
                                     .value(QStringLiteral("d")).toString();
        std::unique_ptr<ExamConnection> admin =
            connectTo(testCluster().connectionString(database, QStringLiteral("pellinor_test")));
        if (!ownerMayClose)
            QVERIFY(admin->execute(QStringLiteral("alter schema public owner to pellinor_test")).ok());
        QVERIFY(admin->execute(QStringLiteral("grant create on schema public to public")).ok());
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QString error;
        QCOMPARE(installExamRole(*owner, QStringLiteral("exam-role-pw-2"), &error), ownerMayClose);
        QVERIFY2(ownerMayClose || error.contains(QStringLiteral("revoke create on schema public from public")),
                 qPrintable(error));
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        QCOMPARE(exam->execute(QStringLiteral("create function public.cardinality(bigint[]) returns integer "
                                              "language sql as 'select 0'")).ok(),
                 !ownerMayClose);
    }

    // A sheet the hand-in refuses for what it holds (here: a sitting the server never
    // opened) would be refused at every delivery: it does not keep the journal from
    // being emptied once the genuine sheets are stored.
    void refusedSheetLetsJournalEmpty()
    {
        freshServer();
        std::unique_ptr<ExamConnection> exam = connectTo(examConnection_);
        ExamResult forged;
        forged.id = QStringLiteral("6f1c2a9e-0d4b-4c55-9a1e-3b2f8c7d6e50");
        forged.hasSheet = true;
        forged.date = QDate::currentDate();
        ExamResult genuine = forged;
        genuine.id = openSitting(*exam, QStringLiteral("2026002"), QStringLiteral("pw-two"));
        QVERIFY(writeResultAhead(exam->path(), forged).written);
        QVERIFY(writeResultAhead(exam->path(), coded(genuine)).written);
        const DeliveryReport delivered = deliverJournal(*exam);
        QCOMPARE(delivered.delivered, 1);
        QCOMPARE(delivered.pending, 0);
        QCOMPARE(QFileInfo(journalFileBeside(exam->path())).size(), 0);
        std::unique_ptr<ExamConnection> owner = connectTo(ownerConnection_);
        QCOMPARE(count(*owner, QStringLiteral("tblGrade")), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerRole)
#include "tst_server_role.moc"
