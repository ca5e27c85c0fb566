/*
 * Records each sitting's start in tblSitting and lists the sittings that started but have no
 * delivered result. sittingTableDefinition and insertSittingStatement give the table and its
 * insert in the server's or the file's dialect. writeStart uses them to make the table where it is
 * missing and add the row. recordSittingStart calls writeStart unless the server's exam functions
 * already recorded the sitting, and falls back to the results journal. openSittings reads the
 * undelivered sittings, and openSittingsText turns them into the teacher's report.
 */
#include "ExamSittings.h"

#include "ExamConnection.h"
#include "ExamPaper.h"
#include "ExamTables.h"
#include "ResultJournal.h"

namespace exam {

QString sittingTableDefinition(bool server)
{
    // The student column is citext on the server and text collate nocase on the file, so both
    // compare student numbers without regard to case.
    return QStringLiteral("create table if not exists %1("
                          "%2 text not null primary key, "
                          "%3 %4 not null, "
                          "Computer text not null, "
                          "Started text not null)")
        .arg(tables::Sitting, columns::SittingId, columns::StudentId,
             server ? QStringLiteral("citext") : QStringLiteral("text collate nocase"));
}

QString insertSittingStatement(bool server)
{
    // Both forms skip a duplicate Sitting_Id without an error, so a retried start leaves the first
    // row's student, computer and time unchanged.
    return (server ? QStringLiteral("insert into %1(%2, %3, Computer, Started) values(?, ?, ?, ?) "
                                    "on conflict (%2) do nothing")
                   : QStringLiteral("insert or ignore into %1(%2, %3, Computer, Started) values(?, ?, ?, ?)"))
        .arg(tables::Sitting, columns::SittingId, columns::StudentId);
}

namespace {

QString writeStart(ExamConnection &db, const ExamPaper &paper, const QString &computer, const QDateTime &started)
{
    const QString student = paper.session().StudentId;
    if (!db.hasTable(tables::Sitting)) {
        const SqlOutcome made = db.execute(sittingTableDefinition(db.isServer()));
        // A failed create is not an error when the table exists after all, for example when
        // another computer made it between the check and the create.
        if (!made.ok() && !db.hasTable(tables::Sitting))
            return made.message;
    }
    // A second start of one sitting (a retry) keeps the first.
    const SqlOutcome inserted = db.execute(
        insertSittingStatement(db.isServer()),
        {paper.sittingId(), student, computer.left(100), started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return inserted.ok() ? QString() : inserted.message;
}

} // namespace

bool recordSittingStart(const ExamPaper &paper, const QString &computer, const QDateTime &started, QString *error)
{
    ExamConnection *db = paper.connection();
    // The server recorded the sitting when the login opened it.
    if (db && db->usesExamFunctions())
        return true;
    // Without a connection the problem is a fixed text, and the journal line goes to
    // resultDatabaseFile() instead of the connection's path.
    const QString problem = db ? writeStart(*db, paper, computer, started)
                               : QStringLiteral("the exam database is not open");
    if (problem.isEmpty())
        return true;
    journalSittingStart(db ? db->path() : resultDatabaseFile(), paper.sittingId(), paper.session().StudentId,
                        computer, started, problem);
    if (error)
        *error = problem;
    return false;
}

bool openSittings(ExamConnection &db, QList<OpenSitting> *sittings, QString *error)
{
    sittings->clear();
    // A database without tblSitting has no recorded starts: an empty list and success.
    if (!db.hasTable(tables::Sitting))
        return true;
    // Without tblJournalDelivery no sitting counts as delivered, so every recorded start is
    // listed; "where 1 = 1" lets this optional clause begin with "and".
    const QString delivered = db.hasTable(tables::JournalDelivery)
                                  ? QStringLiteral("and not exists (select 1 from %1 d where d.%2 = s.%3) ")
                                        .arg(tables::JournalDelivery, columns::JournalId, columns::SittingId)
                                  : QString();
    // The left join keeps sittings whose student is no longer in tblStudent; their name reads
    // empty, which openSittingsText shows as not in the student table.
    ExamCursor rows = db.openCursor(
        QStringLiteral("select s.%1, s.%2, t.StudentName, s.Computer, s.Started from %3 s "
                       "left join %4 t on t.%2 = s.%2 where 1 = 1 %5"
                       "order by s.Started, s.%1")
            .arg(columns::SittingId, columns::StudentId, tables::Sitting, tables::Student, delivered));
    if (!rows.isOpen()) {
        if (error)
            *error = rows.error();
        // The list stays empty here because it was cleared on entry.
        return false;
    }
    for (; !rows.eof(); rows.moveNext())
        sittings->append(OpenSitting{rows.value(columns::SittingId).toString(),
                                     rows.value(columns::StudentId).toString(),
                                     rows.value(QStringLiteral("StudentName")).toString(),
                                     rows.value(QStringLiteral("Computer")).toString(),
                                     rows.value(QStringLiteral("Started")).toString()});
    return true;
}

QString openSittingsText(ExamConnection &db)
{
    QList<OpenSitting> sittings;
    QString error;
    if (!openSittings(db, &sittings, &error))
        return QStringLiteral("读不出考试开始的记录：%1").arg(error);
    // No open sittings gives an empty text, so callers can show nothing at all.
    if (sittings.isEmpty())
        return {};
    QString text = QStringLiteral("开始了考试、却没有交回成绩的有 %1 场（关了机、成绩还暂存在考试机的日志中，或日志被删改）：")
                       .arg(sittings.size());
    for (const OpenSitting &sitting : std::as_const(sittings))
        text += QStringLiteral("\n  学号 %1 %2，%3 在 %4 开始（考试编号 %5）")
                    .arg(sitting.studentId,
                         sitting.studentName.isEmpty() ? QStringLiteral("（不在学生表中）") : sitting.studentName,
                         sitting.started, sitting.computer.isEmpty() ? QStringLiteral("某台计算机") : sitting.computer,
                         sitting.id);
    return text;
}

} // namespace exam
