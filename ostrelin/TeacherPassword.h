#pragma once
// The teacher password that guards the exam-management program. Students sit at
// the same computers, and the program carries the database's own password, so
// whoever may read answers and results or change the database must know a
// second secret: the teacher password. Only its salted Argon2id hash (libsodium's
// crypto_pwhash_str) is stored, in one row of a table of its own beside the exam
// tables (which stay as they are). The row also counts the wrong attempts since
// the last right one, so the wait after them holds for every program and every
// start that uses the database.
//
// Only ExamConnection::openCursor and execute are used, in SQL that the file and
// the classroom server both speak.
#include <QDateTime>
#include <QString>

#include <optional>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// The table and its definition (for tools that copy a database whole).
inline constexpr char kTeacherPasswordTable[] = "tblTeacherPassword";
QString teacherPasswordTableDefinition();

// Argon2id's cost, libsodium's "interactive" level: 64 MiB of memory and two
// passes. About a third of a second on a classroom computer, so a sign-in or a
// test run does not drag, while every guess at a stolen hash costs 64 MiB and as
// much time (guessing by graphics card is what the memory makes expensive).
// Guessing at the program itself is slowed further by the wait below. The cost is
// stored inside each hash, so a later change still checks older hashes.
inline constexpr unsigned long long kHashPasses = 2;
inline constexpr unsigned long long kHashMemoryBytes = 64ull * 1024 * 1024;

// What a new password must be: 8 to 64 characters, no control characters. Empty
// when it is acceptable, else the reason in Chinese.
inline constexpr int kMinPasswordLength = 8;
inline constexpr int kMaxPasswordLength = 64;
QString newPasswordProblem(const QString &password);

// The hash string of a password (Argon2id, random salt, the cost above); the
// password is taken in Unicode's composed form (NFC), so the same characters typed
// by different input methods give the same password. Empty when the hash cannot be
// made (no memory).
QString hashTeacherPassword(const QString &password);

// Whether a stored hash string is one this program made and can check: an Argon2id
// string whose cost is within bounds (a hash edited to demand gigabytes would
// otherwise stall or kill the program). False for anything else.
bool isUsableHash(const QString &hash);

// How long the program waits after `failures` wrong attempts in a row before it
// takes the next one: nothing before the first, then 1 s, doubling to a cap of 30 s.
// The cap keeps a student who types wrong passwords on purpose from locking the
// teacher out for long.
inline constexpr qint64 kFirstDelayMs = 1000;
inline constexpr qint64 kMaxDelayMs = 30000;
qint64 delayAfterFailures(int failures);

enum class PasswordCheck {
    Right,
    Wrong,
    Waiting,    // too soon after a wrong attempt: not checked at all
    Missing,    // the database has no teacher password yet
    Damaged,    // the stored hash is not a usable hash: nothing is accepted
    Unreadable, // the table cannot be read
};

struct SignInResult {
    PasswordCheck check = PasswordCheck::Unreadable;
    qint64 waitMs = 0;   // Wrong, Waiting: how long before the next attempt is taken
    QString message;     // Chinese, for the person at the keyboard; empty when Right
};

// Right when the database holds a teacher password; Missing when it holds none (also
// when the table is missing, as in a database made before teacher passwords
// existed); Unreadable, with the reason in *error, when that cannot be told.
PasswordCheck teacherPasswordState(exam::ExamConnection &db, QString *error = nullptr);
bool hasTeacherPassword(exam::ExamConnection &db);

// "Wait N seconds" in Chinese, the seconds rounded up.
QString waitMessage(qint64 waitMs);

// The time left before the next attempt is taken, at `now`; 0 when one is taken now.
qint64 remainingWaitMs(exam::ExamConnection &db, const QDateTime &now);

// Checks a password at time `now`: refused unchecked while the wait after wrong
// attempts lasts; a wrong one counts, a right one clears the count (and renews a
// hash made at a lower cost than today's). A database that cannot record the count
// (read-only) still refuses and accepts as it should.
SignInResult checkTeacherPassword(exam::ExamConnection &db, const QString &password, const QDateTime &now);

// The stored hash (to carry it into a database made anew), nullopt when none.
std::optional<QString> storedTeacherPasswordHash(exam::ExamConnection &db);

// Stores `hash` as the teacher password (creating the table when it is missing)
// and clears the count of wrong attempts. False with the reason on failure.
bool storeTeacherPasswordHash(exam::ExamConnection &db, const QString &hash, QString *error);

// Changes the password: `current` must be right (as checkTeacherPassword says, the
// wait included) and `next` acceptable. On a database without a teacher password
// `current` is not asked for. Empty on success, else the reason in Chinese.
QString changeTeacherPassword(exam::ExamConnection &db, const QString &current, const QString &next,
                              const QDateTime &now);

} // namespace ostrelin
