#pragma once
// The teacher password on the command line: read from a file named with
// --password-file (for scripts), or typed on the terminal without echo. Never
// taken from the command line itself, where every user of the computer sees it
// (the process list) and the shell keeps it (its history).
//
// Commands that read answers or results (personal data) or change the database
// call requireTeacherPassword before they touch it.
#include <QDateTime>
#include <QString>

#include <optional>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// Longest password file read; a password is one short line.
inline constexpr qint64 MaxPasswordFileBytes = 4096;

// Why a password given as a plain argument is refused, and what to do instead.
QString plainPasswordRefusal();

// Where a password comes from: the first line of `file` (UTF-8, the line end
// dropped), or, when `file` is empty, the terminal: `prompt` on standard error and
// a line typed without echo; `twice` asks again and the two must agree (a new
// password). Nullopt with the reason when there is no password: no terminal
// (standard input is not one), an unreadable or empty file, different entries.
std::optional<QString> readPassword(const QString &file, const QString &prompt, bool twice, QString *error);

// A new teacher password from `file` or the terminal (twice), acceptable as
// newPasswordProblem says. Nullopt with the reason otherwise.
std::optional<QString> readNewPassword(const QString &file, QString *error);

// The check a guarded command makes before it reads or changes anything: the
// database must have a sound teacher password record, the wait after wrong attempts must be
// over (said before anything is asked), and the password from `file` or the
// terminal must be right at `now`. False with the reason in Chinese otherwise.
bool requireTeacherPassword(exam::ExamConnection &db, const QString &file, const QDateTime &now, QString *error);

} // namespace ostrelin
