// The teacher's sign-in and the change of the teacher password, offscreen against a
// real encrypted database, with the clock driven through the seams.
#include "tests/exam/ExamTestDb.h"
#include "platform/Seams.h"
#include "ostrelin/TeacherPassword.h"
#include "ostrelin/window/TeacherSignIn.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ostrelin;

namespace {

// The password stored in each guarded database. The wrong case in the data differs from it only by
// a capital letter, so checking is case-sensitive.
const QString RightPassword = QStringLiteral("lehrer-2026");
// A fixed start for the fake clock, in UTC, so waits and timings do not depend on when the test
// runs.
const QDateTime StartTime(QDate(2026, 12, 12), QTime(8, 0), Qt::UTC);

// Finds a child of type T by its objectName. A missing child stops the run with qFatal.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class TestTeacherSignIn : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // Counts the files made, so each guardedDb call gets a new file (db1.mdb, db2.mdb, …) and no
    // wrong attempt recorded by one test reaches another.
    int files_ = 0;
    qint64 clockMs_ = 0;   // both clocks of the seams, from StartTime
    std::unique_ptr<platform::ScopedSeams> seams_;
    // Computed once from RightPassword and stored into every guarded database.
    const QString hash_ = hashTeacherPassword(RightPassword);

    // With `withPassword` false, the database gets no teacher password record, which is the
    // "older" case.
    std::unique_ptr<exam::ExamConnection> guardedDb(bool withPassword = true)
    {
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_)));
        if (withPassword && !storeTeacherPasswordHash(*db, hash_, nullptr))
            qFatal("cannot store the teacher password");
        return db;
    }

    // Moves both fake clocks by the same amount, so wall time and monotonic time never drift
    // apart.
    void advance(qint64 ms) { clockMs_ += ms; }

    // Types into a box and presses Enter there, as a teacher does.
    static void typeAndEnter(QLineEdit *box, const QString &words)
    {
        // The dialog is driven by Enter in the box rather than by its button, so the tests cover
        // the key path.
        box->setText(words);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // A fresh ScopedSeams is made before each test and reset in cleanup, bracketing the seam
        // changes each test makes.
        seams_ = std::make_unique<platform::ScopedSeams>();
        clockMs_ = 0;
        // The wall clock is StartTime plus the fake milliseconds: after advance(300) it reads
        // 08:00:00.300 UTC.
        platform::seams().now = [this] { return StartTime.addMSecs(clockMs_); };
        platform::seams().monotonicMs = [this] { return clockMs_; };
    }
    void cleanup() { seams_.reset(); }

    void signIn_data()
    {
        QTest::addColumn<QString>("database");   // "guarded", "older" (no password record), "waiting"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::newRow("right-accepted") << "guarded" << RightPassword << true << "" << true;
        QTest::newRow("wrong-refused-counting-down") << "guarded" << "Lehrer-2026" << false << "教师密码不对" << false;
        QTest::newRow("empty-asks-for-it") << "guarded" << "" << false << "请输入教师密码" << true;
        QTest::newRow("no-password-record-opens-nothing") << "older" << RightPassword << false << "备份" << false;
        // A wrong attempt a moment ago (another start, the command line): even the right
        // password waits.
        QTest::newRow("wait-from-elsewhere-shown-at-once") << "waiting" << RightPassword << false << "秒后再试" << false;
    }
    void signIn()
    {
        QFETCH(QString, database);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, says);
        QFETCH(bool, buttonEnabled);
        std::unique_ptr<exam::ExamConnection> db = guardedDb(database != QLatin1String("older"));
        // A wrong check at StartTime is recorded in the database before the dialog exists, so the
        // dialog must show the wait as soon as it is used.
        if (database == QLatin1String("waiting"))
            QCOMPARE(checkTeacherPassword(*db, QStringLiteral("guess-1234"), StartTime).check, PasswordCheck::Wrong);
        // 300 ms after that wrong check, still inside the one-second wait a first wrong attempt
        // gives.
        advance(300);

        TeacherSignIn dialog(*db);
        dialog.show();
        typeAndEnter(child<QLineEdit>(&dialog, "txtPassword"), typed);
        // The result is Accepted only when the typed password was taken.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        const QString message = child<QLabel>(&dialog, "lblMessage")->text();
        // An empty expected text means the label must be empty; otherwise the label must contain
        // that fragment.
        QVERIFY2(says.isEmpty() ? message.isEmpty() : message.contains(says), qPrintable(message));
        QCOMPARE(child<QPushButton>(&dialog, "cmdSignIn")->isEnabled(), buttonEnabled);
    }

    // After a wrong password the button counts the wait down, then takes the next one.
    void countdownOnTheButton()
    {
        std::unique_ptr<exam::ExamConnection> db = guardedDb();
        TeacherSignIn dialog(*db);
        dialog.show();
        auto *box = child<QLineEdit>(&dialog, "txtPassword");
        auto *button = child<QPushButton>(&dialog, "cmdSignIn");
        const QString words = button->text();

        // The first wrong password sets a one-second wait. The second Enter comes during it and
        // neither counts nor lengthens the wait, so the label still reads 1 second.
        typeAndEnter(box, QStringLiteral("guess-1234"));
        typeAndEnter(box, QStringLiteral("guess-5678"));   // Enter while waiting does nothing
        QCOMPARE(button->text(), QStringLiteral("请等 1 秒"));
        QVERIFY(!button->isEnabled());
        // At 999 ms the button stays off; at exactly 1000 ms it comes back, so the wait ends on
        // its last millisecond.
        advance(999);
        // tick is called by hand after moving the fake clock, so no real time passes in the test.
        dialog.countdown()->tick();
        QVERIFY(!button->isEnabled());
        advance(1);
        dialog.countdown()->tick();
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), words);
        QVERIFY(!dialog.countdown()->running());

        typeAndEnter(box, QStringLiteral("guess-9999"));
        // A second counted wrong password doubles the wait to 2 seconds.
        QCOMPARE(button->text(), QStringLiteral("请等 2 秒"));   // the second wrong one: twice as long
        // After 1200 of 2000 ms, 800 ms are left, and the button shows them as 1 second, rounded
        // up.
        advance(1200);
        dialog.countdown()->tick();
        QCOMPARE(button->text(), QStringLiteral("请等 1 秒"));
        // This reaches the full 2000 ms, so the right password is taken next.
        advance(800);
        dialog.countdown()->tick();
        typeAndEnter(box, RightPassword);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Esc, 退出 and the window's close all end the sign-in unsigned.
    void closingSignsNobodyIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("quit-button") << "quit";
        QTest::newRow("window-close") << "close";
    }
    void closingSignsNobodyIn()
    {
        QFETCH(QString, how);
        std::unique_ptr<exam::ExamConnection> db = guardedDb();
        // signInTeacher runs the dialog modally, so the actions are queued on a zero timer and run
        // inside its event loop.
        QTimer::singleShot(0, [how] {
            auto *dialog = qobject_cast<TeacherSignIn *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no sign-in shown");
            child<QLineEdit>(dialog, "txtPassword")->setText(RightPassword);   // typed, never sent
            if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("quit"))
                child<QPushButton>(dialog, "cmdQuit")->click();
            else
                dialog->close();
        });
        // Each of the three ways of closing makes signInTeacher return false.
        QVERIFY(!signInTeacher(*db));
    }

    void change_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("counted");   // a wrong attempt was counted (the button waits)
        const QString next = QStringLiteral("neues-Passwort");
        QTest::newRow("changed") << RightPassword << next << next << true << "" << false;
        QTest::newRow("current-wrong") << "Lehrer-2026" << next << next << false << "不对" << true;
        // The repeat differs only in case. Even though the current password is wrong, nothing is
        // counted, so mismatched new passwords are refused before the current one is checked.
        QTest::newRow("repeat-differs-not-counted") << "guess-1234" << next << "neues-passwort" << false << "不一样" << false;
        // The same holds for a new password that is too short: refused before the wrong current
        // password is counted.
        QTest::newRow("too-short-not-counted") << "guess-1234" << "kurz" << "kurz" << false << "至少" << false;
    }
    void change()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        QFETCH(bool, changed);
        QFETCH(QString, says);
        QFETCH(bool, counted);
        std::unique_ptr<exam::ExamConnection> db = guardedDb();
        // Given a database, the change dialog also asks for the current password.
        TeacherPasswordChange dialog(db.get());
        dialog.show();
        child<QLineEdit>(&dialog, "txtCurrent")->setText(current);
        child<QLineEdit>(&dialog, "txtNew")->setText(next);
        child<QLineEdit>(&dialog, "txtRepeat")->setText(repeat);
        child<QPushButton>(&dialog, "cmdChange")->click();

        QCOMPARE(dialog.result() == QDialog::Accepted, changed);
        const QString message = child<QLabel>(&dialog, "lblMessage")->text();
        QVERIFY2(says.isEmpty() ? message.isEmpty() : message.contains(says), qPrintable(message));
        // A counted attempt shows both in the dialog's running countdown and as a wait recorded in
        // the database. The clock is still at StartTime here.
        QCOMPARE(dialog.countdown()->running(), counted);
        QCOMPARE(remainingWaitMs(*db, StartTime) > 0, counted);
        // Sixty seconds later any wait is over, so the check below only tells which password is
        // stored now.
        advance(60000);
        // After a change only the new password checks right; otherwise the old one still does.
        QCOMPARE(checkTeacherPassword(*db, changed ? next : RightPassword, StartTime.addMSecs(clockMs_)).check, PasswordCheck::Right);
    }

    // For a database about to be made: only the new password, twice; its hash checks.
    void firstPassword_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("given");
        QTest::newRow("set") << "erstes-Passwort" << "erstes-Passwort" << true;
        QTest::newRow("repeat-differs") << "erstes-Passwort" << "erstes-passwort" << false;
        QTest::newRow("too-short") << "kurz" << "kurz" << false;
        QTest::newRow("cancelled") << "" << "" << false;
    }
    void firstPassword()
    {
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        QFETCH(bool, given);
        // askNewTeacherPasswordHash shows the dialog modally, so its steps are queued to run
        // inside that dialog's loop.
        QTimer::singleShot(0, [next, repeat] {
            auto *dialog = qobject_cast<TeacherPasswordChange *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no password dialog shown");
            // Without a database there is no current password, so the dialog must not have a box
            // for one.
            if (dialog->findChild<QLineEdit *>(QStringLiteral("txtCurrent")))
                qFatal("a current password asked for where there is none");
            // An empty new password stands for the teacher cancelling with Esc.
            if (next.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            child<QLineEdit>(dialog, "txtNew")->setText(next);
            child<QLineEdit>(dialog, "txtRepeat")->setText(repeat);
            child<QPushButton>(dialog, "cmdChange")->click();
            // A refused entry leaves the dialog open; cancelling it lets askNewTeacherPasswordHash
            // return with no value.
            if (dialog->isVisible())
                child<QPushButton>(dialog, "cmdCancel")->click();
        });
        // Holds a hash only when a new password was accepted.
        const std::optional<QString> hash = askNewTeacherPasswordHash();
        QCOMPARE(hash.has_value(), given);
        if (given) {
            // A database without a password record receives the returned hash, and the new
            // password must then check right.
            std::unique_ptr<exam::ExamConnection> db = guardedDb(false);
            QVERIFY(storeTeacherPasswordHash(*db, *hash, nullptr));
            QCOMPARE(checkTeacherPassword(*db, next, StartTime).check, PasswordCheck::Right);
        }
    }

    // The change says it is done, through the program's message box.
    void changeIsConfirmed()
    {
        std::unique_ptr<exam::ExamConnection> db = guardedDb();
        QStringList shown;
        // This test's own hook replaces the default one and gathers only the message texts.
        platform::seams().messageBox = [&shown](const platform::MessageRequest &request) {
            shown << request.text;
            return platform::MessageAnswer::Ok;
        };
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TeacherPasswordChange *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no change dialog shown");
            child<QLineEdit>(dialog, "txtCurrent")->setText(RightPassword);
            child<QLineEdit>(dialog, "txtNew")->setText(QStringLiteral("neues-Passwort"));
            child<QLineEdit>(dialog, "txtRepeat")->setText(QStringLiteral("neues-Passwort"));
            // Enter in the repeat box submits the change.
            QTest::keyClick(child<QLineEdit>(dialog, "txtRepeat"), Qt::Key_Return);
        });
        // Returns true once the password has been changed.
        QVERIFY(changeTeacherPasswordDialog(*db));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(QStringLiteral("已经更改")));
    }
};

// Runs each private slot in turn, calling init before each test and cleanup after it.
QTEST_MAIN(TestTeacherSignIn)
#include "tst_teachersignin.moc"
