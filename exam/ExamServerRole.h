#pragma once
// The exam computers' role on a classroom server. The exam computers do not sign in
// as the database's owner (whose password would let anyone at such a computer read
// every answer key and rewrite any result with psql): they sign in as a role of their
// own that owns nothing and may touch no table. What the exam needs it gets through
// four functions that run with the owner's rights (SECURITY DEFINER, a fixed
// search_path, PUBLIC's EXECUTE revoked):
//   pellinor_open_sitting(number, password, computer)
//        -> outcome, sitting id, student number, name, the sitting's hand-in secret
//   pellinor_sitting_questions(sitting)      -> the sitting's questions, no answers
//   pellinor_hand_in(sitting, code, seven sections, answers, the exam computer's claim)
//        -> grade key
//   pellinor_report_journal(computer, text)  -> kept (a journal problem for the teacher)
// A sitting exists only once a login has been checked on the server: the opening
// checks the number and password itself, makes the sitting's id (random, made by the
// server), draws its questions and records them with the student, the computer and
// the server's date and time. The hand-in takes answers only to that sitting's
// questions, the student and the date only from the sitting, and stores once per
// sitting. The right answers never leave the server. Only the program that opened a
// sitting can hand it in: the opening gives it the sitting's secret, which it keeps in
// memory only, and every sheet it hands in (or keeps in its journal) carries a code
// made with that secret (handInCode); the server refuses a sheet whose code does not
// verify, so a sheet edited in the journal, or a hand-in from psql of a sitting whose
// id is known, is refused.
#include "ResultJournal.h"

#include <QString>
#include <QStringList>

namespace exam {

class ExamConnection;

inline constexpr char ExamRoleName[] = "pellinor_exam";
// The hand-in function's signature: a server that has it takes the exam computers'
// papers only through sittings it opened.
inline constexpr char HandInSignature[] =
    "pellinor_hand_in(text, text, double precision[], bigint[], text[], bigint[], text[], text, text)";
// Connections the exam role may hold at once: each exam computer holds one, and one
// more for a moment while it delivers its journal, so forty computers fit; bounded so
// that the role cannot take every connection the server has (max_connections is 100
// by default) nor queue more guesses at a login than that.
inline constexpr int ExamRoleConnectionLimit = 80;
// Every login attempt waits this long on the server, holding its student's row (an
// unknown number: one row for all unknown numbers), before it is answered.
inline constexpr double LoginWaitSeconds = 1.0;
// Sittings one student may open on one day.
inline constexpr int SittingsPerStudentPerDay = 10;

// Journal reports kept on the server: different texts per calling address, of which
// the first few always stay (the rest make room for newer ones), and in all.
inline constexpr int JournalReportsPerAddress = 20;
inline constexpr int JournalReportsFirstKept = 5;
inline constexpr int JournalReportsKept = 2000;

// Makes or refreshes, on the server `db` is connected to as the database's owner, the
// exam functions, the role ExamRoleName (created when missing, else given the new
// password; never a superuser, never owner of anything) and its rights: EXECUTE on
// the exam functions and nothing else. The role's password travels only as a SCRAM
// verifier made here, so a server that logs statements never logs the password. In
// the caller's transaction when one is open, else in one of its own; false with the
// reason.
bool installExamRole(ExamConnection &db, const QString &rolePassword, QString *error);

// A warning for the teachers when the exam role has defaults of its own on the server
// (ALTER ROLE … SET, which the role may do to itself): what they are and how
// init --server repairs it. Empty when it has none, on the file, and for the exam role.
QString examRoleSettingsWarning(ExamConnection &db);

// What the teachers' window and ostrelin's commands say when the connection setting
// signs in as the exam role: they need the database owner's account.
inline QString ownerAccountNeeded()
{
    return QStringLiteral("连接设置用的是考试机的角色 %1，它不能读写成绩、题库和学生名单。"
                          "这里要用数据库主人（教师）的账号：请在教师的计算机上，用数据库主人的连接设置运行。")
        .arg(QLatin1String(ExamRoleName));
}

namespace examfunctions {
inline const QString OpenSitting = QStringLiteral("select * from pellinor_open_sitting(?, ?, ?)");
// Outcomes of OpenSitting.
inline const QString LoginAccepted = QStringLiteral("accepted");
inline const QString LoginUnknown = QStringLiteral("unknown");
inline const QString LoginWrong = QStringLiteral("wrong");
inline const QString LoginTooManySittings = QStringLiteral("too-many-sittings");
} // namespace examfunctions

// The questions the server drew for a sitting, one page's (true/false, or choice):
// Drawn (none drawn when the bank was too small at the opening: BankTooSmall), or
// BankUnreadable when the server could not be asked.
QuestionDrawResult sittingQuestions(ExamConnection &db, const QString &sittingId, bool choice);

// The text a sheet's code is made over, the same on the exam computer and in
// pellinor_hand_in: the sitting's id, the seven assembly sections as whole numbers,
// and the answers as question key and answer given, in the sheet's order, each part
// on a line of its own.
QByteArray handInText(const ExamResult &result);
// The sheet's code: HMAC-SHA256 of handInText under the sitting's secret, in
// lower-case hex; empty without a secret.
QString handInCode(const QByteArray &secret, const ExamResult &result);

// Tells the server, through pellinor_report_journal, what this exam computer found
// wrong with its journal (each line a problem, as examComputerJournalNotice lists
// them), so the teacher reads it (journalReportsText). Quietly nothing on a server
// made before there were reports.
void reportJournalProblems(ExamConnection &db, const QString &computer, const QStringList &lines);
// For the teacher (ostrelin list, the teachers' window), as the owner: the journal
// problems the exam computers reported, every one, by the address they came from, in
// the order they first came, each with the computer name it claimed; empty when
// there are none, on the file, and for the exam role.
QString journalReportsText(ExamConnection &db);

// Why a sheet was not stored at its hand-in, as an exam computer may say it: only the
// program's own short categories, never free text (a journal line is the next
// student's to edit, and the teacher reads the reason under another student's result).
// pellinor_hand_in keeps no other text.
namespace handinreasons {
inline const QString Unreachable = QStringLiteral("无法连接服务器");
inline const QString TimedOut = QStringLiteral("等待服务器超时");
inline const QString Full = QStringLiteral("服务器的连接已满");
inline const QString Refused = QStringLiteral("服务器拒收");
inline const QString Failed = QStringLiteral("服务器出错");
inline const QString Interrupted = QStringLiteral("交卷时程序在存入数据库之前中断了");
inline QStringList all() { return {Unreachable, TimedOut, Full, Refused, Failed, Interrupted}; }
// `reason` when it is one of them, else empty (unknown).
inline QString category(const QString &reason) { return all().contains(reason) ? reason : QString(); }
} // namespace handinreasons

// A paper handed in through pellinor_hand_in.
struct ServerHandIn {
    // The row's key (now, or by an earlier hand-in of the sitting). The scores stay on
    // the server: a hand-in that told them would grade any question it is given, and
    // inside a transaction rolled back, leave no trace of the asking.
    QString gradeId;
    QString error;            // why it was not stored (empty when stored)
    bool unreachable = false; // the server could not be reached: nothing was refused
    // The hand-in function itself refused the sheet (no sitting of that id, answers
    // the sitting was not given, a score out of range): handing it in again is refused
    // again.
    bool refused = false;
    QString reason;           // why, as a category of handinreasons (empty when stored)
    bool stored() const { return !gradeId.isEmpty(); }
};
// `result.id` is the sitting's id, `result.handInCode` the sheet's code. `mark` comes with a sheet delivered from a journal:
// when it was written and why it was not stored then, which only the exam computer
// knows; the server keeps it as that computer's claim.
ServerHandIn handInOnServer(ExamConnection &db, const ExamResult &result, const JournalMark &mark = {});

} // namespace exam
