/*
 * Checks a login in a fixed order (blank number, blank password, no connection) and then asks
 * either the server's sitting function or the database's student row, returning a LoginCheck whose
 * outcome alone decides what the window shows.
 */
#include "LoginRules.h"

#include "ExamConnection.h"
#include "ExamServerRole.h"
#include "ExamStatements.h"

namespace exam {

LoginCheck CheckLogin(ExamConnection *db, const QString &typedNumber, const QString &typedPassword,
                      const QString &computer)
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
        // The server compares the password, opens the sitting and returns only the
        // outcome, the sitting's id and the name.
        ExamCursor login = db->openCursor(examfunctions::OpenSitting,
                                          {typedNumber.trimmed(), typedPassword.trimmed(), computer});
        // With no open cursor or no row the outcome stays empty, which later reads as
        // SittingNotOpened unless the server reported full connections.
        const QString outcome = login.isOpen() && !login.eof() ? login.value(QStringLiteral("outcome")).toString()
                                                                : QString();
        const QString sittingId = login.value(QStringLiteral("sitting_id")).toString();
        const QByteArray secret =
            QByteArray::fromHex(login.value(QStringLiteral("hand_in_secret")).toString().toLatin1());
        // An accepted answer counts only with both a sitting id and a non-empty decoded secret; an
        // accepted answer missing either is reported as SittingNotOpened.
        if (outcome == examfunctions::LoginAccepted && !sittingId.isEmpty() && !secret.isEmpty()) {
            check.outcome = LoginOutcome::Accepted;
            check.handInSecret = secret;
            check.studentId = login.value(QStringLiteral("student_number")).toString();
            check.studentName = login.value(QStringLiteral("student_name")).toString();
            check.sittingId = sittingId;
        } else if (!login.isOpen() && serverConnectionsFull(login.error())) {
            check.outcome = LoginOutcome::ServerFull;
        } else {
            // Any other answer, including an empty or unknown outcome string, falls to
            // SittingNotOpened.
            check.outcome = outcome == examfunctions::LoginUnknown          ? LoginOutcome::UnknownNumber
                            : outcome == examfunctions::LoginWrong          ? LoginOutcome::WrongPassword
                            : outcome == examfunctions::LoginTooManySittings ? LoginOutcome::TooManySittings
                                                                             : LoginOutcome::SittingNotOpened;
        }
        return check;
    }
    ExamCursor student = db->openCursor(statements::studentLookup(typedNumber));
    if (!student.isOpen()) {
        check.outcome = serverConnectionsFull(student.error()) ? LoginOutcome::ServerFull
                                                               : LoginOutcome::DatabaseUnavailable;
        return check;
    }
    // A cursor at both end and start holds no rows, so no student has this number.
    if (student.eof() && student.bof()) {
        check.outcome = LoginOutcome::UnknownNumber;
        return check;
    }
    const QVariant stored = student.value(QStringLiteral("TestPassword"));
    // A null stored password never matches, and only the typed side is trimmed: typed "abc "
    // matches stored "abc", but stored "abc " matches nothing typed.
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
