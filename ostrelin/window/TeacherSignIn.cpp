/*
 * Builds the teacher's sign-in dialog and the dialog that changes or first sets the teacher
 * password, placing every widget from the twips in TeacherSignInTexts.h and leaving the checks to
 * TeacherPassword.h. Each dialog puts a RetryCountdown on its main button. The countdown is
 * started with the wait the database reports after wrong attempts, and it keeps the button
 * disabled, showing the seconds left, until a monotonic deadline passes. The free functions at the
 * end run the dialogs modally. askNewTeacherPasswordHash runs the change dialog with no database
 * and hands back the hash it computed.
 */
#include "TeacherSignIn.h"

#include "ostrelin/TeacherPassword.h"
#include "TeacherSignInTexts.h"

#include "platform/BusyCursor.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace ostrelin {

using namespace ostrelin::signin;

namespace {

QRect pixels(const Place &p) { return platform::twipsRect(p.left, p.top, p.width, p.height); }

QString text(const char16_t *words) { return QString::fromUtf16(words); }

// How often the countdown looks at the clock: often enough that the seconds shown
// change on time.
constexpr int BeatMs = 200;

// Labels wrap and sit at the top left of their place, so a long refusal grows downward inside the
// message area instead of being cut off on one line.
QLabel *makeLabel(QWidget *parent, const QString &words, const Place &place, bool bold = false)
{
    auto *label = new QLabel(words, parent);
    label->setTextFormat(Qt::PlainText);   // a message may quote what the database said
    label->setFont(art::theme::font(13, bold));
    label->setGeometry(pixels(place));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, art::theme::Ink);
    label->setPalette(ink);
    return label;
}

QLineEdit *makePasswordBox(QWidget *parent, const QString &name, const Place &place)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setFont(art::theme::font(14));
    box->setGeometry(pixels(place));
    box->setMaxLength(MaxPasswordLength * 2);   // characters beyond one UTF-16 unit count twice
    return box;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &words, const Place &place)
{
    auto *button = new QPushButton(words, parent);
    button->setObjectName(name);
    button->setFont(art::theme::font(13, true));
    button->setGeometry(pixels(place));
    return button;
}

void setupDialog(QDialog *dialog, const QString &name, const QString &caption, int width, int height)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(platform::twipsSize(width, height));
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

} // namespace

// words_ takes the button's text at construction and tick puts it back when the wait ends, so the
// button's words must be set before the countdown is made.
RetryCountdown::RetryCountdown(QPushButton *button, QObject *parent)
    : QObject(parent), button_(button), words_(button->text()), timer_(new QTimer(this))
{
    timer_->setInterval(BeatMs);
    connect(timer_, &QTimer::timeout, this, &RetryCountdown::tick);
}

// A wait of zero or less leaves the button as it is. Otherwise the deadline is fixed once and tick
// runs at once, so the button is disabled before the first beat. A second start moves the
// deadline.
void RetryCountdown::start(qint64 waitMs)
{
    if (waitMs <= 0)
        return;
    deadlineMs_ = platform::seams().monotonicMs() + waitMs;
    timer_->start();
    tick();
}

bool RetryCountdown::running() const
{
    return timer_->isActive();
}

void RetryCountdown::tick()
{
    // The time left is measured against the monotonic clock on every beat rather than counted in
    // beats, so a late timer never stretches the wait.
    const qint64 left = deadlineMs_ - platform::seams().monotonicMs();
    if (left <= 0) {
        timer_->stop();
        button_->setText(words_);
        button_->setEnabled(true);
        return;
    }
    button_->setEnabled(false);
    // Seconds are rounded up: 1001 ms left shows 2 and 1000 ms shows 1, so the button never reads
    // 0 before it is enabled again.
    button_->setText(text(WaitingButton).arg((left + 999) / 1000));
}

TeacherSignIn::TeacherSignIn(exam::ExamConnection &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setupDialog(this, QStringLiteral("TeacherSignIn"), text(SignInCaption), SignInWidth, SignInHeight);
    QLabel *prompt = makeLabel(this, text(SignInPrompt), PromptPlace, true);
    txtPassword_ = makePasswordBox(this, QStringLiteral("txtPassword"), PasswordPlace);
    lblMessage_ = makeLabel(this, QString(), MessagePlace);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    cmdSignIn_ = makeButton(this, QStringLiteral("cmdSignIn"), text(SignInButton), SignInButtonPlace);
    cmdSignIn_->setDefault(true);
    QPushButton *quit = makeButton(this, QStringLiteral("cmdQuit"), text(QuitButton), QuitButtonPlace);
    quit->setAutoDefault(false);
    countdown_ = new RetryCountdown(cmdSignIn_, this);
    connect(cmdSignIn_, &QPushButton::clicked, this, &TeacherSignIn::signIn);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    // A database without a usable password opens nothing; a wait left by wrong
    // attempts elsewhere (another start, the command line) shows at once.
    QString unreadable;
    // unreadable receives the text that is shown in place of the password box whenever the state
    // is not Right.
    const PasswordCheck state = teacherPasswordState(db_, &unreadable);
    if (state != PasswordCheck::Right) {
        // The reason (and what to do) takes the place of the password box, which
        // has nothing to take.
        lblMessage_->setText(unreadable);
        // The message spans from the prompt's top to the message's bottom, 1320 to 2850 twips, so
        // the reason gets a height of 1530 twips.
        lblMessage_->setGeometry(pixels({PromptPlace.left, PromptPlace.top, PromptPlace.width,
                                         MessagePlace.top + MessagePlace.height - PromptPlace.top}));
        prompt->hide();
        txtPassword_->hide();
        txtPassword_->setEnabled(false);
        cmdSignIn_->setEnabled(false);
        // With signing in impossible, Enter falls to the quit button and closes the dialog.
        quit->setDefault(true);
    } else {
        // Asked only when a usable password exists, so a wait left by earlier attempts locks the
        // button before any typing.
        const qint64 wait = remainingWaitMs(db_, platform::seams().now());
        if (wait > 0) {
            lblMessage_->setText(waitMessage(wait));
            countdown_->start(wait);
        }
    }
    txtPassword_->setFocus();
    platform::centreOnScreen(this);
}

void TeacherSignIn::signIn()
{
    // Nothing is checked while the button is disabled, either by a running countdown or by a
    // database without a usable password.
    if (!cmdSignIn_->isEnabled())
        return;
    // An empty box is refused here without calling checkTeacherPassword.
    if (txtPassword_->text().isEmpty()) {
        lblMessage_->setText(text(EmptyPassword));
        txtPassword_->setFocus();
        return;
    }
    // The lambda limits the busy cursor to the check itself, so it is gone before the message or
    // the countdown appears.
    const SignInResult result = [this] {
        platform::BusyCursor busy;   // hashing the password takes about a third of a second
        return checkTeacherPassword(db_, txtPassword_->text(), platform::seams().now());
    }();
    // The typed password is cleared whether it was right or not.
    txtPassword_->clear();
    if (result.check == PasswordCheck::Right) {
        accept();
        return;
    }
    lblMessage_->setText(result.message);
    // A zero waitMs leaves the button enabled for another try at once.
    countdown_->start(result.waitMs);
    txtPassword_->setFocus();
}

void TeacherSignIn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF banner = pixels(BannerPlace);
    art::theme::drawScreenBackground(p, rect(), banner.bottom());
    art::theme::drawBanner(p, banner, text(BannerTitle), text(BannerSubtitle));
}

TeacherPasswordChange::TeacherPasswordChange(exam::ExamConnection *db, QWidget *parent) : QDialog(parent), db_(db)
{
    // Without a database only the new password is asked for; the rows below move up.
    const int up = db_ ? 0 : CurrentRowsHeight;
    auto below = [up](const Place &p) { return Place{p.left, p.top - up, p.width, p.height}; };
    setupDialog(this, QStringLiteral("TeacherPasswordChange"), text(db_ ? ChangeCaption : FirstCaption), ChangeWidth,
                ChangeHeight - up);
    if (db_) {
        makeLabel(this, text(CurrentPrompt), CurrentPromptPlace, true);
        txtCurrent_ = makePasswordBox(this, QStringLiteral("txtCurrent"), CurrentPlace);
    }
    makeLabel(this, text(NewPrompt), below(NewPromptPlace), true);
    txtNew_ = makePasswordBox(this, QStringLiteral("txtNew"), below(NewPlace));
    makeLabel(this, text(RepeatPrompt), below(RepeatPromptPlace), true);
    txtRepeat_ = makePasswordBox(this, QStringLiteral("txtRepeat"), below(RepeatPlace));
    lblMessage_ = makeLabel(this, QString(), below(ChangeMessagePlace));
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    cmdChange_ = makeButton(this, QStringLiteral("cmdChange"), text(db_ ? ChangeButton : FirstButton),
                            below(ChangeButtonPlace));
    cmdChange_->setDefault(true);
    QPushButton *cancel = makeButton(this, QStringLiteral("cmdCancel"), text(CancelButton), below(CancelButtonPlace));
    cancel->setAutoDefault(false);
    countdown_ = new RetryCountdown(cmdChange_, this);
    connect(cmdChange_, &QPushButton::clicked, this, &TeacherPasswordChange::change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A dialog without a database has no attempts to wait for, so it never starts with a
    // countdown.
    if (const qint64 wait = db_ ? remainingWaitMs(*db_, platform::seams().now()) : 0; wait > 0) {
        lblMessage_->setText(waitMessage(wait));
        countdown_->start(wait);
    }
    (txtCurrent_ ? txtCurrent_ : txtNew_)->setFocus();
    platform::centreOnParent(this);
}

void TeacherPasswordChange::change()
{
    if (!cmdChange_->isEnabled())
        return;
    // Told before the current password is checked, so a slip in the new one does not
    // count as a wrong attempt.
    if (txtNew_->text() != txtRepeat_->text()) {
        lblMessage_->setText(text(RepeatDiffers));
        txtRepeat_->clear();
        txtRepeat_->setFocus();
        return;
    }
    // An empty text from newPasswordProblem means the new password is acceptable.
    if (const QString problem = newPasswordProblem(txtNew_->text()); !problem.isEmpty()) {
        lblMessage_->setText(problem);
        txtNew_->setFocus();
        return;
    }
    // The busy cursor lasts until the function returns, covering both the hashing and the change
    // in the database.
    platform::BusyCursor busy;
    if (!db_) {
        hash_ = hashTeacherPassword(txtNew_->text());
        // An empty hash is refused, so hash() after acceptance is never empty.
        if (hash_.isEmpty()) {
            lblMessage_->setText(QStringLiteral("不能计算教师密码的散列值（内存不够）。"));
            return;
        }
        accept();
        return;
    }
    const QDateTime now = platform::seams().now();
    // An empty problem means the password was changed.
    const QString problem = changeTeacherPassword(*db_, txtCurrent_->text(), txtNew_->text(), now);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    lblMessage_->setText(problem);
    // Only the current password is cleared; the new one and its repeat stay for the next try.
    txtCurrent_->clear();
    txtCurrent_->setFocus();
    // The wait is read at the same moment the change was tried. Zero leaves the button enabled.
    countdown_->start(remainingWaitMs(*db_, now));
}

void TeacherPasswordChange::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    art::theme::drawScreenBackground(p, rect());
}

bool signInTeacher(exam::ExamConnection &db, QWidget *parent)
{
    TeacherSignIn dialog(db, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool changeTeacherPasswordDialog(exam::ExamConnection &db, QWidget *parent)
{
    TeacherPasswordChange dialog(&db, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The confirmation box appears only after the dialog was accepted, over the same parent.
    platform::MessageRequest request;
    request.parent = parent;
    request.caption = text(ChangeCaption);
    request.text = text(Changed);
    request.icon = platform::MessageIcon::Information;
    platform::showMessage(request);
    return true;
}

std::optional<QString> askNewTeacherPasswordHash(QWidget *parent)
{
    TeacherPasswordChange dialog(nullptr, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is still alive on the stack here, so hash() returns what change() stored before
    // accepting.
    return dialog.hash();
}

} // namespace ostrelin
