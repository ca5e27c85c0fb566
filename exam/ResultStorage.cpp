#include "ResultStorage.h"

#include "ExamConnection.h"
#include "ExamResults.h"
#include "ExamSchema.h"
#include "ExamServerRole.h"
#include "ExamStatements.h"
#include "ExamTables.h"
#include "JournalRecords.h"

namespace exam::journal {

namespace {

// Inserts the paper's questions under its key, inside the caller's transaction.
SqlOutcome insertAnswers(ExamConnection &db, const QString &gradeId, const ExamResult &result)
{
    struct Page {
        const char *kind;
        const std::vector<DrawnQuestion> *questions;
    };
    for (const Page &page : {Page{"judge", &result.judge}, Page{"choice", &result.choice}}) {
        for (size_t i = 0; i < page.questions->size(); ++i) {
            const DrawnQuestion &q = page.questions->at(i);
            QVariantList values{gradeId, QLatin1String(page.kind), int(i + 1), q.key.toLongLong(), q.content};
            for (int option = 0; option < 4; ++option)
                values << (q.options.size() > option ? QVariant(q.options.at(option)) : QVariant());
            values << q.answer << q.rightAnswer << (q.isRight() ? 1 : 0);
            const SqlOutcome inserted = db.execute(
                QStringLiteral("insert into %1(%2, Kind, Position, Question_Id, Content, "
                               "OptionA, OptionB, OptionC, OptionD, Answer, RightAnswer, Correct) "
                               "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(tables::GradeAnswer, columns::GradeId),
                values);
            if (!inserted.ok())
                return inserted;
        }
    }
    return {};
}

// The bank's row of one question by its key; false when it cannot be read.
bool readBankQuestion(ExamConnection &db, const QString &table, const QString &keyColumn, bool withOptions,
                      DrawnQuestion &question)
{
    ExamCursor row = db.openCursor(QStringLiteral("select * from %1 where %2 = ?").arg(table, keyColumn),
                                   {question.key});
    if (!row.isOpen() || row.eof())
        return false;
    question.content = row.value(QStringLiteral("content")).toString();
    question.rightAnswer = answerText(row.value(QStringLiteral("Result")));
    question.options.clear();
    if (withOptions)
        for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
            question.options << row.value(QLatin1String(option)).toString();
    return true;
}

} // namespace

QString storeOnce(ExamConnection &db, const ExamResult &result, const JournalMark &mark, QString *error,
                  bool *notWritable, bool *storedBefore, bool *refused, QString *reasonCategory)
{
    bool ignored = false;
    if (!storedBefore)
        storedBefore = &ignored;
    *storedBefore = false;
    // The exam role writes no table: the server's hand-in grades the sheet of the
    // sitting it opened and stores it, once. The hand-in does not say whether the id
    // was stored before, and the exam role cannot ask: it counts it as stored now.
    if (db.usesExamFunctions()) {
        const ServerHandIn handIn = handInOnServer(db, result, mark);
        *error = handIn.error;
        if (reasonCategory)
            *reasonCategory = handIn.reason;
        *notWritable = handIn.unreachable;
        if (refused)
            *refused = handIn.refused;
        return handIn.gradeId;
    }
    // On a server a refused statement spoils the transaction it is in: whether its
    // tblJournalDelivery has the marks' columns is asked before.
    const bool serverMarks =
        db.isServer() && db.hasTable(tables::JournalDelivery) && hasJournalMarkColumns(db);
    // The write transaction also holds a server's day-key lock, so two programs
    // storing the same result at once take turns: the second finds it recorded.
    const SqlOutcome begin = db.beginWrite();
    if (!begin.ok()) {
        *error = begin.message;
        *notWritable = true;
        return {};
    }
    auto rollback = [&](const QString &why) {
        db.execute(QStringLiteral("rollback"));
        *error = why;
        return QString();
    };
    // A database made before these tables gets them here, under the writer's lock
    // already held: a locked database costs the hand-in one wait, not one per step.
    QString tablesError;
    if (!ensureResultTables(db, &tablesError))
        return rollback(tablesError);
    ExamCursor earlier = db.openCursor(
        QStringLiteral("select %1 from %2 where %3 = ?").arg(columns::GradeId, tables::JournalDelivery, columns::JournalId),
        {result.id});
    if (!earlier.isOpen())
        return rollback(earlier.error());
    if (!earlier.eof()) {
        const QString key = earlier.value(columns::GradeId).toString();
        db.execute(QStringLiteral("rollback"));
        *storedBefore = true;
        return key;
    }
    const RecordedResult recorded =
        RecordExamResult(db, result.date, result.studentId, result.total, result.remark);
    if (!recorded.stored)
        return rollback(recorded.error);
    // Answers left under this key belong to a row deleted since (its key was free):
    // they are not this paper's.
    const SqlOutcome orphans =
        db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(tables::GradeAnswer, columns::GradeId), {recorded.key});
    if (!orphans.ok())
        return rollback(orphans.message);
    if (result.hasSheet) {
        const SqlOutcome answers = insertAnswers(db, recorded.key, result);
        if (!answers.ok())
            return rollback(answers.message);
    }
    SqlOutcome noted;
    if (db.isServer() ? serverMarks : hasJournalMarkColumns(db)) {
        // A mark left under this key by a row deleted since is not this result's; its
        // line stays, so the id it guards is never delivered twice.
        noted = db.execute(QStringLiteral("update %1 set Written = null, Computer = null, Reason = null "
                                          "where %2 = ? and Written is not null")
                               .arg(tables::JournalDelivery, columns::GradeId),
                           {recorded.key});
        if (noted.ok())
            noted = db.execute(QStringLiteral("insert into %1(%2, %3, Written, Computer, Reason) values(?, ?, ?, ?, ?)")
                                   .arg(tables::JournalDelivery, columns::JournalId, columns::GradeId),
                               {result.id, recorded.key,
                                mark.isEmpty() ? QVariant() : QVariant(mark.written.toUTC().toString(Qt::ISODateWithMs)),
                                mark.isEmpty() ? QVariant() : QVariant(mark.computer),
                                mark.isEmpty() ? QVariant() : QVariant(mark.reason)});
    } else {
        noted = db.execute(QStringLiteral("insert into %1(%2, %3) values(?, ?)")
                               .arg(tables::JournalDelivery, columns::JournalId, columns::GradeId),
                           {result.id, recorded.key});
    }
    if (!noted.ok())
        return rollback(noted.message);
    const SqlOutcome commit = db.execute(QStringLiteral("commit"));
    if (!commit.ok()) {
        *notWritable = commit.busy() || commit.unavailable();
        return rollback(commit.message);
    }
    return recorded.key;
}

} // namespace exam::journal

namespace exam {

using namespace journal;

bool ensureResultTables(ExamConnection &db, QString *error)
{
    const QStringList present = db.tableNames();
    struct Table {
        QString name;
        QString definition;
    };
    const Table needed[] = {
        {tables::JournalDelivery, QStringLiteral("create table if not exists %1(%2 text not null primary key, %3 text not null)")
                                      .arg(tables::JournalDelivery, columns::JournalId, columns::GradeId)},
        {tables::GradeAnswer, gradeAnswerTableDefinition()},
    };
    for (const Table &table : needed) {
        if (present.contains(table.name.toLower()))
            continue;
        const SqlOutcome made = db.execute(table.definition);
        // Another program may have made it at the same moment.
        if (!made.ok() && !db.hasTable(table.name)) {
            *error = made.message;
            return false;
        }
    }
    if (!hasJournalMarkColumns(db) && !(db.isServer() && db.inTransaction())) {
        for (const char *column : {"Written", "Computer", "Reason"})
            db.execute(QStringLiteral("alter table %1 add column %2 text").arg(tables::JournalDelivery, QLatin1String(column)));
        // The results tab finds a result's mark by its key.
        db.execute(QStringLiteral("create index if not exists idxJournalDeliveryGrade on %1(%2)")
                       .arg(tables::JournalDelivery, columns::GradeId));
    }
    return true;
}

bool hasJournalMarkColumns(ExamConnection &db)
{
    const ExamCursor probe = db.openCursor(QStringLiteral("select * from %1 where 1 = 0").arg(tables::JournalDelivery));
    return probe.isOpen() && probe.columnNames().contains(QStringLiteral("Computer"), Qt::CaseInsensitive);
}

JournalMark journalMarkOf(const JournalEntry &entry)
{
    JournalMark mark;
    mark.written = entry.written;
    mark.computer = entry.computer;
    // Written ahead and never refused: the program ended between the two.
    mark.reason = entry.reason == WrittenAheadReason ? handinreasons::Interrupted : entry.reason;
    return mark;
}

bool hasJournalClaimColumns(ExamConnection &db)
{
    const ExamCursor probe = db.openCursor(QStringLiteral("select * from %1 where 1 = 0").arg(tables::JournalDelivery));
    return probe.isOpen() && probe.columnNames().contains(QStringLiteral("ClaimReason"), Qt::CaseInsensitive);
}

QString JournalMark::describe() const
{
    const QString unknown = QStringLiteral("（不详）");
    if (!received.isEmpty()) {
        // The exam computer sends its time as UTC; shown in local time as every other
        // time here. A claim that is no such time is shown as it came.
        const QDateTime claimed = QDateTime::fromString(claimWritten, Qt::ISODateWithMs);
        const QString claimedTime = claimed.isValid()
                                        ? claimed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                        : claimWritten;
        // That the sheet came from a journal at all is the exam computer's word (any
        // caller of the hand-in may say so): only the server's own times stand as fact.
        return QStringLiteral("服务器收到这份答卷于 %1；这场考试于 %2 在电脑 %3 开始。"
                              "考试机自称（未经核实）：交卷时没能存入服务器，先写入本机日志于 %4，后来才交入；当时的原因：%5")
            .arg(received, sittingStarted.isEmpty() ? unknown : sittingStarted,
                 computer.isEmpty() ? unknown : computer, claimedTime.isEmpty() ? unknown : claimedTime,
                 claimReason.isEmpty() ? unknown : claimReason.simplified());
    }
    // A reason from the database client spans lines ("…failed: Connection refused\n\tIs
    // the server running…"): shown as one sentence, its blanks collapsed.
    const QString why = reason.simplified();
    return QStringLiteral("这条成绩交卷时没能存入数据库，先暂存在本机日志中，后来才交入：写下于 %1，电脑 %2；当时的原因：%3")
        .arg(written.isValid() ? written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("（不详）"),
             computer.isEmpty() ? QStringLiteral("（不详）") : computer,
             why.isEmpty() ? QStringLiteral("（不详）") : why);
}

bool gradeSheetFromBank(ExamConnection &db, ExamResult &result)
{
    if (!result.hasSheet)
        return false;
    ExamResult graded = result;
    for (DrawnQuestion &question : graded.judge)
        if (!readBankQuestion(db, tables::Judge, columns::JudgeId, false, question))
            return false;
    for (DrawnQuestion &question : graded.choice)
        if (!readBankQuestion(db, tables::Select, columns::SelectId, true, question))
            return false;
    graded.sections[7] = ScoreJudge(graded.judge);
    graded.sections[8] = ScoreChoice(graded.choice);
    graded.total = TotalScore(graded.sections);
    graded.remark = ComposeRemark(graded.sections);
    result = graded;
    return true;
}

} // namespace exam
