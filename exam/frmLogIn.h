#pragma once
// The exam login: the exam rules, the student number and the exam password, checked
// against the student table. Shown modally; accepted once a student has logged in
// (student() then holds who, for the paper the exam starts).
#include "ExamSession.h"
#include "LoginRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace exam {

class frmLogIn : public QDialog {
    Q_OBJECT
public:
    explicit frmLogIn(QWidget *parent = nullptr);

    // The student who logged in: the subject, the number as stored and the name; the
    // section scores are zero.
    const ExamSessionState &student() const { return student_; }
    // The sitting the classroom server opened at the login (the exam role); empty
    // otherwise, and the paper makes its own.
    const QString &sittingId() const { return sittingId_; }
    // That sitting's hand-in secret, for the paper (kept in memory only).
    const QByteArray &handInSecret() const { return handInSecret_; }

    // The instructions box's stored image, at design size (what repaints show).
    QPixmap instructionsImage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void drawInstructions();
    void logIn();
    LoginCheck checkLogin();
    void askToCancel();
    void showLinkHovered(bool hovered);
    void refuse(const QString &text, QLineEdit *focus);

    QLabel *picture2_ = nullptr;
    QLineEdit *txtUserName_ = nullptr;
    QLineEdit *txtPassword_ = nullptr;
    QPushButton *cmdLog_ = nullptr;
    QPushButton *cmdCacel_ = nullptr;
    QLabel *lblHttp_ = nullptr;
    QPixmap instructions_;
    bool leaving_ = false;
    bool activatedOnce_ = false;
    bool firstTestPrepared_ = false;
    ExamSessionState student_;
    QString sittingId_;
    QByteArray handInSecret_;
};

} // namespace exam
