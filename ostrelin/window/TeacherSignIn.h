#pragma once
// The teacher's way into the management window: a sign-in that comes before the
// window shows anything, and the change of the teacher password. Both check
// against the database's teacher password (TeacherPassword.h) and show the wait
// after wrong attempts on their button, counting down, while it lasts.
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// Counts down the wait after a wrong password on a button: disabled, its words
// "请等 N 秒", back to its own words when the wait is over. Timed by the
// monotonic clock seam.
class RetryCountdown : public QObject {
    Q_OBJECT
public:
    RetryCountdown(QPushButton *button, QObject *parent);
    void start(qint64 waitMs);
    bool running() const;
public slots:
    void tick();   // the timer's beat; public so a test can beat it
private:
    QPushButton *button_;
    QString words_;
    QTimer *timer_;
    qint64 deadlineMs_ = 0;
};

class TeacherSignIn : public QDialog {
    Q_OBJECT
public:
    explicit TeacherSignIn(exam::ExamConnection &db, QWidget *parent = nullptr);
    RetryCountdown *countdown() const { return countdown_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void signIn();
    exam::ExamConnection &db_;
    QLineEdit *txtPassword_;
    QLabel *lblMessage_;
    QPushButton *cmdSignIn_;
    RetryCountdown *countdown_;
};

// Changes the teacher password of `db` (the current one, the new one twice); with
// no database it only asks for a new one twice, for a database about to be made,
// and hash() is then the hash to make it with.
class TeacherPasswordChange : public QDialog {
    Q_OBJECT
public:
    explicit TeacherPasswordChange(exam::ExamConnection *db, QWidget *parent = nullptr);
    RetryCountdown *countdown() const { return countdown_; }
    QString hash() const { return hash_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void change();
    exam::ExamConnection *db_;
    QString hash_;
    QLineEdit *txtCurrent_ = nullptr;
    QLineEdit *txtNew_;
    QLineEdit *txtRepeat_;
    QLabel *lblMessage_;
    QPushButton *cmdChange_;
    RetryCountdown *countdown_;
};

// Shows the sign-in modally; true once the right teacher password was typed, false
// when the teacher closed it (Esc, 退出, the window's close): the caller then ends
// without showing anything.
bool signInTeacher(exam::ExamConnection &db, QWidget *parent = nullptr);

// Shows the change of the teacher password modally; true when it was changed (and
// said so in a message box).
bool changeTeacherPasswordDialog(exam::ExamConnection &db, QWidget *parent = nullptr);

// Asks for the teacher password of a database about to be made where there is none
// with a usable one (nothing, a broken file, one from before teacher passwords):
// the new password twice. The hash to give initDatabase; nullopt when cancelled.
// (Over a database the teacher signed in to, give initDatabase its
// storedTeacherPasswordHash instead: the new database keeps the password.)
std::optional<QString> askNewTeacherPasswordHash(QWidget *parent = nullptr);

} // namespace ostrelin
