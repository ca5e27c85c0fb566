#include "ExamSchema.h"

#include "ExamConnection.h"
#include "ExamSittings.h"
#include "ExamTables.h"

#include <QStringList>

namespace exam {

QString gradeAnswerTableDefinition()
{
    // One row per question of a stored paper, as it was drawn and answered: the
    // teacher can read a paper back long after the bank has changed.
    return QStringLiteral("create table if not exists tblGradeAnswer("
                          "Grade_Id text not null, "
                          "Kind text not null check (Kind in ('judge', 'choice')), "
                          "Position integer not null, "
                          "Question_Id integer not null, "
                          "Content text not null, "
                          "OptionA text, OptionB text, OptionC text, OptionD text, "
                          "Answer text not null, "
                          "RightAnswer text not null, "
                          "Correct integer not null check (Correct in (0, 1)), "
                          "primary key (Grade_Id, Kind, Position))");
}

QString journalKeyTableDefinition()
{
    return QStringLiteral("create table if not exists tblJournalKey(Secret text not null)");
}

namespace {

// Student numbers match without regard to case; question keys are whole numbers;
// right answers are text ("1"/"0", "A"…"D"). In the file Test_Date is plain text in
// one spelling, "yyyy-mm-dd": the connection stores every date written to it so and
// compares the statements' dates so (DateText.h), which makes text order calendar
// order and needs nothing of this program, so that the stock sqlcipher shell and
// any other SQLCipher tool read, check and write the file. (A collation of our own
// would have done the comparing, but every other tool then fails on the column,
// its index and an integrity check.) On a server student numbers are
// citext, Test_Date is a real date column (it reads "2003/11/3" and "2003-11-03 10:15"
// as the file does, and orders by the calendar) and scores are double precision
// (printed in their shortest form); len() is made there as the file's function of the
// same name, and tblJournalDelivery once here rather than by two deliverers racing.
QStringList tableDefinitions(bool server)
{
    const QString studentNumber = server ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
    const QString date = server ? QStringLiteral("date") : QStringLiteral("text");
    const QString score = server ? QStringLiteral("double precision") : QStringLiteral("numeric");
    QStringList definitions;
    if (server) {
        definitions << QStringLiteral("create extension if not exists citext")
                    << QStringLiteral("create or replace function len(text) returns integer "
                                      "language sql immutable strict parallel safe as 'select char_length($1)'")
                    << QStringLiteral("create or replace function len(double precision) returns integer "
                                      "language sql immutable strict parallel safe as 'select char_length($1::text)'");
    }
    definitions
        << QStringLiteral("create table tblStudent("
                          "Student_Id %1 not null primary key, "
                          "StudentName text not null, "
                          "TestPassword text not null)").arg(studentNumber)
        << QStringLiteral("create table tblSubjectJudge("
                          "SubjectJudge_Id integer primary key, "
                          "Subject_Id text not null, "
                          "content text not null, "
                          "Result text not null check (Result in ('0', '1')))")
        << QStringLiteral("create table tblSubjectSelect("
                          "SubjectSelect_Id integer primary key, "
                          "Subject_Id text not null, "
                          "content text not null, "
                          "OptionA text not null, OptionB text not null, "
                          "OptionC text not null, OptionD text not null, "
                          "Result text not null check (Result in ('A', 'B', 'C', 'D')))")
        << QStringLiteral("create table tblGrade("
                          "Grade_Id text not null primary key, "
                          "Student_Id %1, "
                          "ExamPaper_Id text, "
                          "Test_Date %2, "
                          "ExamPaperSumGrade %3, "
                          "TestSumGrade %3, "
                          "Remark text)").arg(studentNumber, date, score)
        << QStringLiteral("create index idxGradeTestDate on tblGrade(Test_Date)")
        << QStringLiteral("create index idxJudgeSubject on tblSubjectJudge(Subject_Id)")
        << QStringLiteral("create index idxSelectSubject on tblSubjectSelect(Subject_Id)");
    definitions << gradeAnswerTableDefinition() << journalKeyTableDefinition() << sittingTableDefinition(server);
    if (server)
        definitions << QStringLiteral("create table tblJournalDelivery("
                                      "Journal_Id text not null primary key, Grade_Id text not null, "
                                      "Written text, Computer text, Reason text)")
                    << QStringLiteral("create index idxJournalDeliveryGrade on tblJournalDelivery(Grade_Id)");
    return definitions;
}
} // namespace

bool createExamTables(ExamConnection &db, QString *error)
{
    // Inside a caller's transaction (a copy that fills the tables too) the caller
    // commits or rolls back; otherwise the tables come in a transaction of their own.
    const bool ownTransaction = !db.inTransaction();
    SqlOutcome outcome = ownTransaction ? db.execute(QStringLiteral("begin immediate")) : SqlOutcome();
    for (const QString &definition : tableDefinitions(db.isServer())) {
        if (!outcome.ok())
            break;
        outcome = db.execute(definition);
    }
    if (outcome.ok() && ownTransaction)
        outcome = db.execute(QStringLiteral("commit"));
    if (!outcome.ok()) {
        if (ownTransaction)
            db.execute(QStringLiteral("rollback"));
        if (error)
            *error = outcome.message;
        return false;
    }
    return true;
}

QStringList missingExamTables(ExamConnection &db)
{
    QStringList missing;
    const QStringList present = db.tableNames();
    for (const QString &table : tables::Exam) {
        if (!present.contains(table.toLower()))
            missing << table;
    }
    return missing;
}

std::unique_ptr<ExamConnection> openExamDatabase(const QString &path, const QString &password, QString *error,
                                                 const LockWait *lockWait)
{
    std::unique_ptr<ExamConnection> db = ExamConnection::open(path, password, error, nullptr, lockWait);
    if (!db)
        return nullptr;
    const QStringList missing = missingExamTables(*db);
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("“%1”不是完整的考试数据库，缺少表：%2。").arg(path, missing.join(QStringLiteral("、")));
        return nullptr;
    }
    return db;
}

} // namespace exam
