#pragma once
// The exam computers' role on a classroom server. The exam computers do not sign in
// as the database's owner (whose password would let anyone at such a computer read
// every answer key and rewrite any result with psql): they sign in as a role of their
// own that owns nothing and may touch no table. What the exam needs it gets through
// functions that run with the owner's rights (SECURITY DEFINER, a fixed search_path,
// PUBLIC's EXECUTE revoked):
//   pellinor_check_login(number, password)    -> outcome, student number, name
//   pellinor_judge_bank(subject)              -> the true/false bank without answers
//   pellinor_select_bank(subject)             -> the choice bank without answers
//   pellinor_start_sitting(sitting, student, computer)
//   pellinor_hand_in(sitting, student, date, seven sections, answers, journal mark)
//                                             -> grade key, total, remark
// The program keeps drawing the questions itself, with its own rules and seeds, from
// the bank as these functions list it: the draw stays one piece of code for the file
// and the server. The right answers never leave the server: the hand-in grades the
// given answers against the keys there, stores the row, its answers and the sitting's
// id in one transaction, once per sitting id, and returns what it stored.
#include "ResultJournal.h"

#include <QString>

namespace exam {

class ExamConnection;

inline constexpr char kExamRoleName[] = "pellinor_exam";
// The hand-in function's signature: a server that has it grades every answer sheet it
// is given, whoever hands it in.
inline constexpr char kHandInSignature[] =
    "pellinor_hand_in(text, text, date, double precision[], bigint[], text[], bigint[], text[], text, text, text)";

// Makes or refreshes, on the server `db` is connected to as the database's owner, the
// exam functions, the role kExamRoleName (created when missing, else given the new
// password; never a superuser, never owner of anything) and its rights: EXECUTE on
// the exam functions and nothing else. In the caller's transaction when one is open,
// else in one of its own; false with the reason.
bool installExamRole(ExamConnection &db, const QString &rolePassword, QString *error);

// The statements the program runs with the exam role, each with ?-placeholders.
namespace examfunctions {
inline const QString CheckLogin = QStringLiteral("select * from pellinor_check_login(?, ?)");
inline const QString JudgeBankSize = QStringLiteral("select count(*) as RstCount from pellinor_judge_bank(?)");
inline const QString JudgeBank = QStringLiteral("select * from pellinor_judge_bank(?) order by SubjectJudge_Id");
inline const QString SelectBankSize = QStringLiteral("select count(*) as RstCount from pellinor_select_bank(?)");
inline const QString SelectBank = QStringLiteral("select * from pellinor_select_bank(?) order by SubjectSelect_Id");
inline const QString StartSitting = QStringLiteral("select pellinor_start_sitting(?, ?, ?)");
// Outcomes of CheckLogin.
inline const QString LoginAccepted = QStringLiteral("accepted");
inline const QString LoginUnknown = QStringLiteral("unknown");
inline const QString LoginWrong = QStringLiteral("wrong");
} // namespace examfunctions

// A paper handed in through pellinor_hand_in.
struct ServerHandIn {
    // The row's key (now, or by an earlier hand-in of the sitting). The scores stay on
    // the server: a hand-in that told them would grade any question it is given, and
    // inside a transaction rolled back, leave no trace of the asking.
    QString gradeId;
    QString error;            // why it was not stored (empty when stored)
    bool unreachable = false; // the server could not be reached: nothing was refused
    bool stored() const { return !gradeId.isEmpty(); }
};
// `mark` is stored with the row when the sheet comes from a journal.
ServerHandIn handInOnServer(ExamConnection &db, const ExamResult &result, const JournalMark &mark = {});

} // namespace exam
