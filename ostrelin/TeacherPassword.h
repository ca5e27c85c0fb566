#pragma once
// The teacher password that guards the exam-management program. Students sit at
// the same computers, and the program carries the database's own password, so
// whoever may read answers and results or change the database must know a
// second secret: the teacher password. Only its salted Argon2id hash (libsodium's
// crypto_pwhash_str) is stored, in one row of a table of its own beside the exam
// tables (which stay as they are). The row also counts the wrong attempts since
// the last right one, so the wait after them holds for every program and every
// start that uses the database; a check reads, verifies and counts inside one
// write transaction, so guesses made at the same moment each count.
//
// The record guards itself. Every database gets a random id when it is made (its
// own table, tblDatabaseIdentity), and the row carries a keyed hash of the password
// hash under that id (HashBinding): a row or a hash copied from another database,
// where someone knows the password, does not verify here. Both rows, the id's and
// the password's, copied together from such a database do: writing them takes the
// file's own password, which the program carries. A database whose record
// is missing (dropped, emptied, or never made) or altered accepts no password and
// offers no new one: it has to be restored from a backup. A database made before
// the id existed is bound at the teacher's next right sign-in.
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

// The tables and their definitions (for tools that copy a database whole).
inline constexpr char TeacherPasswordTable[] = "tblTeacherPassword";
inline constexpr char DatabaseIdentityTable[] = "tblDatabaseIdentity";
QString teacherPasswordTableDefinition();
QString databaseIdentityTableDefinition();

// Argon2id's cost, libsodium's "interactive" level: 64 MiB of memory and two
// passes. About a third of a second on a classroom computer, so a sign-in or a
// test run does not drag, while every guess at a stolen hash costs 64 MiB and as
// much time (guessing by graphics card is what the memory makes expensive).
// Guessing at the program itself is slowed further by the wait below. The cost is
// stored inside each hash, so a later change still checks older hashes.
inline constexpr unsigned long long HashPasses = 2;
inline constexpr unsigned long long HashMemoryBytes = 64ull * 1024 * 1024;

// What a new password must be: 8 to 64 characters, no control characters. Empty
// when it is acceptable, else the reason in Chinese.
inline constexpr int MinPasswordLength = 8;
inline constexpr int MaxPasswordLength = 64;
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
inline constexpr qint64 FirstDelayMs = 1000;
inline constexpr qint64 MaxDelayMs = 30000;
qint64 delayAfterFailures(int failures);

enum class PasswordCheck {
    Right,
    Wrong,
    Waiting,    // too soon after a wrong attempt: not checked at all
    Missing,    // the database has no password record (dropped, emptied, never made)
    Damaged,    // the record is not one this database made (hash unusable, bound to
                // another database, or its binding removed): nothing is accepted
    Unreadable, // the table cannot be read, or the database is busy
};

struct SignInResult {
    PasswordCheck check = PasswordCheck::Unreadable;
    qint64 waitMs = 0;   // Wrong, Waiting: how long before the next attempt is taken
    QString message;     // Chinese, for the person at the keyboard; empty when Right
};

// Right when the database holds a sound teacher password record; Missing when it
// holds none (the table or its row gone, or a database made before teacher
// passwords existed); Damaged when the record is altered; Unreadable when that
// cannot be told. For all but Right, *error says why and what to do (restore from
// a backup), in Chinese.
PasswordCheck teacherPasswordState(exam::ExamConnection &db, QString *error = nullptr);
// Whether there is a record at all (sound or Damaged).
bool hasTeacherPassword(exam::ExamConnection &db);

// "Wait N seconds" in Chinese, the seconds rounded up.
QString waitMessage(qint64 waitMs);

// The time left before the next attempt is taken, at `now`; 0 when one is taken now.
qint64 remainingWaitMs(exam::ExamConnection &db, const QDateTime &now);

// Checks a password at time `now`: refused unchecked while the wait after wrong
// attempts lasts; a wrong one counts, a right one clears the count (and renews a
// hash made at a lower cost than today's, and binds a record made before the
// database had an id). Read, check and count happen in one write transaction (the
// caller's, when it is in one), so parallel attempts are taken one after another
// and each sees the count the others left. A database busy beyond the usual wait
// refuses (Unreadable) rather than check without counting; one that cannot record
// the count at all (read-only) still refuses and accepts as it should.
SignInResult checkTeacherPassword(exam::ExamConnection &db, const QString &password, const QDateTime &now);

// The stored hash of a sound record (to carry it into a database made anew),
// nullopt otherwise.
std::optional<QString> storedTeacherPasswordHash(exam::ExamConnection &db);

// Stores `hash` as the teacher password (creating the tables when they are missing,
// and the database's id when it has none), bound to this database, and clears the
// count of wrong attempts. For a database being made, or once the current password
// has been proven. False with the reason on failure.
bool storeTeacherPasswordHash(exam::ExamConnection &db, const QString &hash, QString *error);

// Changes the password: `current` must be right (as checkTeacherPassword says, the
// wait included) and `next` acceptable. A database without a sound record refuses.
// Empty on success, else the reason in Chinese.
QString changeTeacherPassword(exam::ExamConnection &db, const QString &current, const QString &next,
                              const QDateTime &now);

} // namespace ostrelin
