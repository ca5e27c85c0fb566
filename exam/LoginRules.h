#pragma once
// The checks of the exam login, in their order, with no widgets: the window shows
// the message of the outcome and puts the focus where it says.
#include <QByteArray>
#include <QString>

namespace exam {

class ExamConnection;

enum class LoginOutcome {
    Accepted,
    NumberMissing,       // the student number is empty or only blanks
    PasswordMissing,     // the password is empty or only blanks
    UnknownNumber,       // no student has this number
    WrongPassword,       // the student's password differs (exact, case-sensitive)
    DatabaseUnavailable, // the database could not answer the lookup
    SittingNotOpened,    // the classroom server could not be asked to open the sitting
    TooManySittings,     // the server opened as many sittings for the student today as it allows
    ServerFull,          // the classroom server takes no more connections just now
};

struct LoginCheck {
    LoginOutcome outcome = LoginOutcome::DatabaseUnavailable;
    QString studentId;     // as stored (not as typed), when accepted
    QString studentName;
    QString sittingId;     // with the exam role: the sitting the server opened (empty otherwise)
    // With the exam role: the sitting's hand-in secret, to be kept in memory only.
    QByteArray handInSecret;
};

// Looks the student up by the typed number (trimmed; matched by the database without
// regard to case) and compares the trimmed typed password with the stored one.
// `db` may be null: the database could not be opened. With the exam role the server
// compares them and, when they are right, opens the sitting (ExamServerRole.h); every
// attempt then takes about a second on the server, so the window runs this off its
// own thread.
// `computer` is this computer's name, recorded with a sitting the server opens.
LoginCheck CheckLogin(ExamConnection *db, const QString &typedNumber, const QString &typedPassword,
                      const QString &computer = {});

} // namespace exam
