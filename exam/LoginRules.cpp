#include "LoginRules.h"

#include "ExamConnection.h"
#include "ExamServerRole.h"
#include "ExamStatements.h"

namespace exam {

LoginCheck CheckLogin(ExamConnection *db, const QString &typedNumber, const QString &typedPassword)
{
    LoginCheck check;
    if (typedNumber.trimmed().isEmpty()) {
        check.outcome = LoginOutcome::NumberMissing;
        return check;
    }
    if (typedPassword.trimmed().isEmpty()) {
        check.outcome = LoginOutcome::PasswordMissing;
        return check;
    }
    if (!db) {
        check.outcome = LoginOutcome::DatabaseUnavailable;
        return check;
    }
    if (db->usesExamFunctions()) {
        // The server compares the password and returns only the outcome and the name.
        ExamCursor login = db->openCursor(examfunctions::CheckLogin, {typedNumber.trimmed(), typedPassword.trimmed()});
        const QString outcome = login.isOpen() && !login.eof() ? login.value(QStringLiteral("outcome")).toString()
                                                                : QString();
        if (outcome == examfunctions::LoginAccepted) {
            check.outcome = LoginOutcome::Accepted;
            check.studentId = login.value(QStringLiteral("student_number")).toString();
            check.studentName = login.value(QStringLiteral("student_name")).toString();
        } else {
            check.outcome = outcome == examfunctions::LoginUnknown ? LoginOutcome::UnknownNumber
                            : outcome == examfunctions::LoginWrong ? LoginOutcome::WrongPassword
                                                                   : LoginOutcome::DatabaseUnavailable;
        }
        return check;
    }
    ExamCursor student = db->openCursor(statements::studentLookup(typedNumber));
    if (!student.isOpen()) {
        check.outcome = LoginOutcome::DatabaseUnavailable;
        return check;
    }
    if (student.eof() && student.bof()) {
        check.outcome = LoginOutcome::UnknownNumber;
        return check;
    }
    const QVariant stored = student.value(QStringLiteral("TestPassword"));
    if (stored.isNull() || typedPassword.trimmed() != stored.toString()) {
        check.outcome = LoginOutcome::WrongPassword;
        return check;
    }
    check.outcome = LoginOutcome::Accepted;
    check.studentName = student.value(QStringLiteral("StudentName")).toString();
    check.studentId = student.value(QStringLiteral("Student_Id")).toString();
    return check;
}

} // namespace exam
