#pragma once
// The checks of the exam login, in their order, with no widgets: the window shows
// the message of the outcome and puts the focus where it says.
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
};

struct LoginCheck {
    LoginOutcome outcome = LoginOutcome::DatabaseUnavailable;
    QString studentId;     // as stored (not as typed), when accepted
    QString studentName;
};

// Looks the student up by the typed number (trimmed; matched by the database without
// regard to case) and compares the trimmed typed password with the stored one.
// `db` may be null: the database could not be opened.
LoginCheck CheckLogin(ExamConnection *db, const QString &typedNumber, const QString &typedPassword);

} // namespace exam
