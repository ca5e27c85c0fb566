// The exam login: its checks in their order, and the window as a student uses it
// (typing, Enter, the stored student number, the cancel question, the link).
#include "exam/ExamDatabase.h"
#include "exam/ExamSession.h"
#include "ExamTestDb.h"
#include "exam/LoginRules.h"
#include "exam/LoginTexts.h"
#include "exam/frmLogIn.h"

#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace exam;

// Registers LoginOutcome with Qt's meta-type system. checks_data can then use it as a column type,
// and QFETCH can read it back in checks.
Q_DECLARE_METATYPE(exam::LoginOutcome)

namespace {

// Puts the two students that the data rows rely on into the shared database: one all-digit number,
// and one mixed-case number with a hyphen. Together they let the checks cover case folding of the
// number and case sensitivity of the password. It is called once, from initTestCase, so every test
// sees the same two rows.
void addStudents(ExamConnection &db)
{
    mustExecute(db, "insert into tblStudent values ('2026001', '王浩然', 'tpq9vr')");
    mustExecute(db, "insert into tblStudent values ('S-07b', '李思琪', 'Wy5nan')");
}

} // namespace

// Qt Test runs each private slot as a test. initTestCase runs once before all of them, while init
// and cleanup run around each one. A slot with a matching _data slot runs once per data row.
class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checks_data();
    void checks();
    void missingDatabase();
    void windowMessages_data();
    void windowMessages();
    void successStartsFromZero();
    void storedNumberFocusesPassword();
    void enterMovesOnAndLogsIn();
    void cancelAsks_data();
    void cancelAsks();
    void linkColours();
    void instructionsDrawnAndKept();

private:
    // Holds the application folder and its DataBase subfolder for the whole run, so the window and
    // CheckLogin both find the same database file.
    QTemporaryDir dir_;
    std::unique_ptr<ExamConnection> db_;
    // Created in init and deleted in cleanup, so its lifetime brackets each single test and its
    // data row.
    platform::ScopedSeams *seams_ = nullptr;
    // Records every message-box request made through the seam, in order. Tests check how many
    // there were and their text, caption, icon, buttons and default button.
    QList<platform::MessageRequest> shown_;
    // Holds the answer the recording message box returns. init resets it to Ok; cancelAsks sets
    // Yes or No per row.
    platform::MessageAnswer answer_ = platform::MessageAnswer::Ok;
};

void LoginTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);   // the settings store of the test, not the user's
    // The login window looks for its database under this application path. windowMessages points
    // it at an empty folder for one row and then back here.
    platform::setApplicationPathForTesting(dir_.path());
    QVERIFY(QDir(dir_.path()).mkpath("DataBase"));
    // The connection stays open in db_ for the direct CheckLogin rows. The window rows open the
    // same file through the application path.
    db_ = createExamTestDb(dir_.filePath("DataBase/KORVANE.mdb"));
    addStudents(*db_);
}

void LoginTest::init()
{
    seams_ = new platform::ScopedSeams;
    shown_.clear();
    answer_ = platform::MessageAnswer::Ok;
    // Replaces the message box with a recorder, so a refusal or question never blocks the test on
    // a real dialog. windowMessages swaps in a real box for its own rows.
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request;
        return answer_;
    };
    // Clears the stored student number, so each window starts with an empty number box. The
    // exceptions are tests that store a number first, as storedNumberFocusesPassword does.
    platform::SaveSetting(login::SettingsApplication, login::SettingsSection, login::SettingsKey, QString());
}

void LoginTest::cleanup()
{
    delete seams_;
    closeExamDbForTesting();
}

// The rows pin down the rules. The number is trimmed and matched without regard to case, and the
// stored form is returned: "s-07B" gives "S-07b". The password is trimmed but matched with case.
// The number is checked before the password, so blanks in both report NumberMissing, and an
// unknown number with any password reports UnknownNumber. studentId is empty for every refusal.
void LoginTest::checks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("password");
    QTest::addColumn<exam::LoginOutcome>("outcome");
    QTest::addColumn<QString>("studentId");
    QTest::newRow("accepted") << "2026001" << "tpq9vr" << LoginOutcome::Accepted << "2026001";
    QTest::newRow("spaces-around-number") << "  2026001 " << "tpq9vr" << LoginOutcome::Accepted << "2026001";
    QTest::newRow("number-in-other-case-gives-stored-number") << "s-07B" << "Wy5nan" << LoginOutcome::Accepted
                                                              << "S-07b";
    QTest::newRow("spaces-around-password") << "2026001" << " tpq9vr  " << LoginOutcome::Accepted << "2026001";
    QTest::newRow("password-in-other-case") << "S-07b" << "wy5nan" << LoginOutcome::WrongPassword << "";
    QTest::newRow("wrong-password") << "2026001" << "tpq9vx" << LoginOutcome::WrongPassword << "";
    QTest::newRow("unknown-number-tested-first") << "2026999" << "x" << LoginOutcome::UnknownNumber << "";
    // The quote must be taken as part of the number, not of the query, so this finds no student
    // instead of matching every row.
    QTest::newRow("quote-in-number") << "2026001' or '1'='1" << "x" << LoginOutcome::UnknownNumber << "";
    QTest::newRow("empty-number") << "" << "tpq9vr" << LoginOutcome::NumberMissing << "";
    QTest::newRow("blank-number-before-blank-password") << "   " << "  " << LoginOutcome::NumberMissing << "";
    QTest::newRow("blank-password") << "2026001" << "   " << LoginOutcome::PasswordMissing << "";
}

void LoginTest::checks()
{
    QFETCH(QString, number);
    QFETCH(QString, password);
    QFETCH(exam::LoginOutcome, outcome);
    QFETCH(QString, studentId);
    const LoginCheck check = CheckLogin(db_.get(), number, password);
    QCOMPARE(check.outcome, outcome);
    QCOMPARE(check.studentId, studentId);
    // Only an accepted login carries a student name; refusal rows leave it unchecked.
    if (outcome == LoginOutcome::Accepted)
        QVERIFY(!check.studentName.isEmpty());
}

void LoginTest::missingDatabase()
{
    QCOMPARE(CheckLogin(nullptr, "2026001", "tpq9vr").outcome, LoginOutcome::DatabaseUnavailable);
    // With no database, a blank number still reports NumberMissing. The blank check comes before
    // any database use.
    QCOMPARE(CheckLogin(nullptr, "", "tpq9vr").outcome, LoginOutcome::NumberMissing);
    // A database whose student table cannot be read answers as unavailable, not as a
    // wrong password.
    QTemporaryDir other;
    // Kept in its own temporary folder, so dropping the table leaves the shared database
    // untouched.
    auto broken = createExamTestDb(other.filePath("broken.mdb"));
    mustExecute(*broken, "drop table tblStudent");
    QCOMPARE(CheckLogin(broken.get(), "2026001", "tpq9vr").outcome, LoginOutcome::DatabaseUnavailable);
}

void LoginTest::windowMessages_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("databaseThere");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row gives what is typed, whether the database is found, the expected message and the
    // box that should hold the focus afterwards. Number problems focus the number box; password
    // problems and an unavailable database focus the password box.
    QTest::newRow("empty-number") << "" << "abc" << true << login::NumberMissing << "txtUserName";
    QTest::newRow("empty-password") << "2026001" << " " << true << login::PasswordMissing << "txtPassword";
    QTest::newRow("unknown-number") << "2026999" << "abc" << true << login::UnknownNumber << "txtUserName";
    QTest::newRow("wrong-password") << "2026001" << "abc" << true << login::WrongPassword << "txtPassword";
    // Enter in the password box tries again once the database answers.
    QTest::newRow("database-unavailable") << "2026001" << "tpq9vr" << false << login::DatabaseUnavailable
                                          << "txtPassword";
}

void LoginTest::windowMessages()
{
    QFETCH(QString, number);
    QFETCH(QString, password);
    QFETCH(bool, databaseThere);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QTemporaryDir empty;
    if (!databaseThere)
        platform::setApplicationPathForTesting(empty.path());
    // A real box, answered with Enter: closing it gives the login window back its
    // activation, as on the desktop, and that must not move the focus the refusal set.
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request;
        // singleShot(0) fires only once the real box's own event loop is running. The step then
        // waits up to 5000 ms for the box to become the active modal widget, and presses Return to
        // close it.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), 5000);
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        // The real box blocks until Return closes it, so click() returns only after the box has
        // gone.
        return platform::realSeams().messageBox(request);
    };
    frmLogIn w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *numberBox = w.findChild<QLineEdit *>("txtUserName");
    numberBox->setText(number);
    w.findChild<QLineEdit *>("txtPassword")->setText(password);
    w.findChild<QPushButton *>("cmdLog")->click();
    platform::setApplicationPathForTesting(dir_.path());
    // A refused login shows exactly one message, always with the login caption, an exclamation
    // icon and only an Ok button.
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, message);
    QCOMPARE(shown_[0].caption, login::Caption);
    QCOMPARE(shown_[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(shown_[0].buttons, platform::MessageButtons::Ok);
    QVERIFY(w.isVisible());
    // The desktop gives the window its activation back once the box has gone.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The box's text is selected, so the next number or password replaces it.
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // QTRY_COMPARE polls until the selection covers the whole text, because the selection may be
    // applied after the activation settles.
    QTRY_COMPARE(focused->selectedText(), focused->text());
}

void LoginTest::successStartsFromZero()
{
    // The window copies this global into the student record, which is why SubjectId is expected to
    // be "01" below.
    ExamSubjectId = "01";
    frmLogIn w;
    w.show();
    // Spaces and case differ from the stored "S-07b". student() gets the stored form, while the
    // saved setting keeps what was typed, trimmed: " s-07B " is saved as "s-07B".
    w.findChild<QLineEdit *>("txtUserName")->setText(" s-07B ");
    w.findChild<QLineEdit *>("txtPassword")->setText("Wy5nan");
    w.findChild<QPushButton *>("cmdLog")->click();
    QVERIFY(shown_.isEmpty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.student().StudentId, QStringLiteral("S-07b"));
    QCOMPARE(w.student().StudentName, QStringLiteral("李思琪"));
    QCOMPARE(w.student().SubjectId, QStringLiteral("01"));
    // A new login starts both scores at 0.0.
    QCOMPARE(w.student().PlanetaryScore, 0.0);
    QCOMPARE(w.student().TorqueConverterScore, 0.0);
    QCOMPARE(platform::GetSetting(login::SettingsApplication, login::SettingsSection, login::SettingsKey).toString(),
             QStringLiteral("s-07B"));
}

void LoginTest::storedNumberFocusesPassword()
{
    platform::SaveSetting(login::SettingsApplication, login::SettingsSection, login::SettingsKey, "2026001");
    frmLogIn w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.findChild<QLineEdit *>("txtUserName")->text(), QStringLiteral("2026001"));
    QCOMPARE(QApplication::focusWidget(), w.findChild<QLineEdit *>("txtPassword"));
    // The window is really shown, and it is flagged to stay above other windows.
    QVERIFY(w.testAttribute(Qt::WA_WState_Visible));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

void LoginTest::enterMovesOnAndLogsIn()
{
    frmLogIn w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *number = w.findChild<QLineEdit *>("txtUserName");
    auto *password = w.findChild<QLineEdit *>("txtPassword");
    QCOMPARE(QApplication::focusWidget(), number);
    // keyClicks sends real key events, so the window's own Enter handling runs rather than a
    // direct setText.
    QTest::keyClicks(number, "2026001");
    // Enter in the number box only moves the focus to the password box. No login is tried, no
    // message appears and the window stays open.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(w.isVisible());
    QTest::keyClicks(password, "tpq9vr");
    // Enter in the password box logs in, just as cmdLog does.
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(shown_.isEmpty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.student().StudentName, QStringLiteral("王浩然"));
}

void LoginTest::cancelAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no-stays") << false;
    QTest::newRow("yes-closes") << true;
}

void LoginTest::cancelAsks()
{
    QFETCH(bool, yes);
    // The recording box answers the cancel question with Yes or No, depending on the row.
    answer_ = yes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
    frmLogIn w;
    w.show();
    w.findChild<QPushButton *>("cmdCacel")->click();
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, login::CancelQuestion);
    QCOMPARE(shown_[0].caption, login::CancelCaptionText);
    QCOMPARE(shown_[0].icon, platform::MessageIcon::Question);
    QCOMPARE(shown_[0].buttons, platform::MessageButtons::YesNo);
    // No is the default button, so Enter alone on the question keeps the window.
    QCOMPARE(shown_[0].defaultButton, platform::MessageAnswer::No);
    // No keeps the window open; Yes closes it with the Rejected result.
    QCOMPARE(w.isVisible(), !yes);
    if (yes)
        QCOMPARE(w.result(), int(QDialog::Rejected));
}

void LoginTest::linkColours()
{
    frmLogIn w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *link = w.findChild<QLabel *>("lblHttp");
    // The link is blue and not underlined until the mouse is over it. Hovering turns it red and
    // underlined, and moving over the window restores both.
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!link->font().underline());
    // A point 5 pixels in from the label's top-right corner lies inside the label whatever its
    // width.
    QTest::mouseMove(link, QPoint(link->width() - 5, 5));
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(link->font().underline());
    QTest::mouseMove(&w, QPoint(100, 250));   // over the picture, which is the window
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!link->font().underline());
}

void LoginTest::instructionsDrawnAndKept()
{
    frmLogIn w;
    w.show();
    // The image the window drew its instructions into. Picture2 must show this same image.
    const QImage image = w.instructionsImage().toImage();
    // Dividing by 15 twips per pixel gives the size: 5385 / 15 = 359 and 2775 / 15 = 185.
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(359, 185));   // the box: 5385 x 2775 twips
    // Ink on the first line (bold, near the top) and none right of the longest line's
    // reach in the top rows' blank margin.
    auto inkInRows = [&image](int top, int bottom) {
        // Counts the pixels darker than mid-grey (qGray below 128) in image rows top up to bottom,
        // excluding bottom.
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    // Row bounds are given in logical pixels and scaled by the device pixel ratio. At ratio 2, the
    // first 16 logical rows are image rows 0 to 31.
    const qreal r = image.devicePixelRatio();
    QVERIFY(inkInRows(0, int(16 * r)) > 50);
    QVERIFY(inkInRows(int(150 * r), image.height()) > 0);   // the lines reach the bottom
    // A repaint shows the stored image.
    QCOMPARE(w.findChild<QLabel *>("Picture2")->pixmap().toImage(), image);
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
