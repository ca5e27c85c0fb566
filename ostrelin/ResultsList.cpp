/*
 * Builds the text that `ostrelin list` prints. listGrades() reads the results through GradeTable
 * in the same order as the exports, writes one block per stored row, and then appends the
 * journal's pending and suspicious entries from pendingResultsText(). After those come the
 * sittings, journal-report and server-role notes, each added only when non-empty.
 * suspiciousLines() caps how many suspicious journal entries are spelled out.
 */
#include "ResultsList.h"

#include "Grades.h"
#include "PrintableText.h"
#include "exam/ExamConnection.h"
#include "exam/ExamServerRole.h"
#include "exam/ExamSittings.h"
#include "exam/ExamStatements.h"
#include "exam/ResultJournal.h"

#include <algorithm>

namespace ostrelin {

Outcome listGrades(exam::ExamConnection &db)
{
    Outcome outcome;
    // The order of the results table and of both exports.
    GradeTable table(&db);
    if (QString error; !table.select({}, {}, &error)) {
        outcome.message = error;
        return outcome;
    }
    QString text;
    // Only the first rowCount minus pendingCount rows are treated as stored. The journal's pending
    // results are listed separately by pendingResultsText below.
    const int stored = table.rowCount() - table.pendingCount();
    for (int index = 0; index < stored; ++index) {
        const GradeRow row = table.row(index);
        // The date as stored: a time of day another tool wrote stays visible.
        text += QStringLiteral("%1  %2  %3  %4  %5/%6\n    %7\n")
                    .arg(printable(row.gradeId), printable(row.studentId),
                         row.studentName.isEmpty() ? QStringLiteral("（不在学生表中）") : printable(row.studentName),
                         printable(row.stored.value(3)), printable(row.stored.value(5)), printable(row.stored.value(4)),
                         printable(row.remark, 400));
        if (!row.journalMark.isEmpty())
            text += QStringLiteral("    ※ %1\n").arg(printable(row.journalMark, 400));
        ++outcome.rows;
    }
    // outcome.rows counts only the stored rows printed above.
    text += outcome.rows == 0 ? QStringLiteral("还没有成绩记录。")
                              : QStringLiteral("共 %1 条成绩记录。").arg(outcome.rows);
    // Passing the connection lets the pending entries show student names.
    const QString pending = pendingResultsText(db.path(), &db);
    if (!pending.isEmpty())
        text += QLatin1Char('\n') + pending;
    // Each extra section is added after a newline only when its text is not empty, always in this
    // order.
    if (const QString sittings = exam::openSittingsText(db); !sittings.isEmpty())
        text += QLatin1Char('\n') + sittings;
    if (const QString reports = exam::journalReportsText(db); !reports.isEmpty())
        text += QLatin1Char('\n') + reports;
    if (const QString settings = exam::examRoleSettingsWarning(db); !settings.isEmpty())
        text += QLatin1Char('\n') + settings;
    outcome.ok = true;
    outcome.message = text;
    return outcome;
}

QString pendingResultsText(const QString &databaseFile, exam::ExamConnection *db)
{
    // The journal secret is loaded only when a connection is given, and always before the journal
    // is read.
    if (db)
        exam::loadJournalSecret(*db);
    const exam::JournalOverview journal = exam::journalOverview(databaseFile);
    QString text;
    // Lines the journal's code does not vouch for, or results no exam could give:
    // shown for the teacher to look into, never stored; each by its id, which a
    // genuine line copied under a new one does not share with its original.
    for (const QString &line : suspiciousLines(journal))
        text += line + QLatin1Char('\n');
    for (const QString &problem : journal.problems)
        text += problem + QLatin1Char('\n');
    // With nothing pending, trimmed() drops the final newline, and an empty result tells
    // listGrades to add nothing.
    if (journal.pending.isEmpty())
        return text.trimmed();
    for (const exam::JournalEntry &entry : journal.pending) {
        QString name;
        // Without a connection, or for an unknown student number, the name stays empty and prints
        // as "-".
        if (db) {
            exam::ExamCursor student = db->openCursor(
                QStringLiteral("select StudentName from tblStudent where Student_Id = ?"), {entry.result.studentId});
            if (student.isOpen() && !student.eof())
                name = student.value(QStringLiteral("StudentName")).toString();
        }
        text += QStringLiteral("（未交入数据库）  %1  %2  %3  %4/955\n    %5\n    暂存于 %6\n")
                    .arg(printable(entry.result.studentId), name.isEmpty() ? QStringLiteral("-") : printable(name),
                         entry.result.date.toString(QStringLiteral("yyyy-MM-dd")),
                         exam::formatNumber(entry.result.total), printable(entry.result.remark, 400), entry.journalFile);
    }
    // The count line ends the text with no trailing newline, matching the trimmed return above.
    return text + QStringLiteral("另有 %1 条成绩暂存在本机日志中，未交入数据库。").arg(journal.pending.size());
}

QStringList suspiciousLines(const exam::JournalOverview &journal)
{
    // Enough to see what is there; a journal of forged lines is not printed whole.
    constexpr int Listed = 50;
    QStringList lines;
    // mid(0, 50) takes at most fifty entries and fewer when the journal holds fewer.
    for (const exam::JournalEntry &entry : journal.suspicious.mid(0, Listed))
        lines << QStringLiteral("（可疑，未交入）  编号 %1  %2  %3  %4/955\n    原因：%5\n    见 %6")
                     .arg(printable(entry.id), printable(entry.result.studentId),
                          entry.result.date.isValid() ? entry.result.date.toString(QStringLiteral("yyyy-MM-dd"))
                                                      : QStringLiteral("-"),
                          exam::formatNumber(entry.result.total), entry.suspicion, entry.journalFile);
    // The hidden count is the entries past the first fifty plus those the overview did not keep.
    // With 70 suspicious and 5 not kept, that is 20 + 5 = 25. With 30 and 0, it is 0 and no extra
    // line is added.
    const qsizetype more = journal.suspicious.size() - std::min<qsizetype>(journal.suspicious.size(), Listed)
                           + journal.suspiciousNotKept;
    if (more > 0)
        lines << QStringLiteral("……另有 %1 条可疑记录没有一一列出。").arg(more);
    return lines;
}

} // namespace ostrelin
