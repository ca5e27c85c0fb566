#include "frmLogIn.h"

#include "ExamConnection.h"
#include "ExamAssemblyPage.h"
#include "ExamDatabase.h"
#include "ExamSession.h"
#include "LoginRules.h"
#include "LoginTexts.h"

#include "resources/exam/ExamArt.h"
#include "platform/BusyCursor.h"
#include "platform/Helpers.h"
#include "resources/app/MakerSite.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QSysInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <thread>

namespace exam {

using namespace exam::login;

namespace {

QRect pixels(const Place &p) { return platform::twipsRect(p.left, p.top, p.width, p.height); }

const QColor LinkBlue(0, 0, 255);
const QColor LinkRed(255, 0, 0);

// The instructions' face: the program's Chinese face at 9 points (12 design pixels).
QFont instructionsFont(bool bold)
{
    return art::theme::font(InstructionsPointSize * 4.0 / 3.0, bold);
}

} // namespace

frmLogIn::frmLogIn(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLogIn"));
    setWindowTitle(Caption);
    setFixedSize(platform::twipsSize(ClientWidth, ClientHeight));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMouseTracking(true);
    buildControls();

    // Load: the stored student number, topmost (set above), the instructions.
    txtUserName_->setText(platform::GetSetting(SettingsApplication, SettingsSection, SettingsKey).toString());
    drawInstructions();
    platform::centreOnScreen(this);
}

void frmLogIn::buildControls()
{
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Picture"));
    background->setPixmap(art::loginPicture());
    background->setGeometry(QRect(QPoint(0, 0), art::LoginPictureSize));
    background->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblHttp_ = new QLabel(this);
    lblHttp_->setObjectName(QStringLiteral("lblHttp"));
    lblHttp_->setGeometry(pixels(lblHttp));
    lblHttp_->setText(art::makerSiteHost());
    lblHttp_->setTextFormat(Qt::PlainText);
    lblHttp_->setFont(art::theme::font(11));
    // At its place the label lies mostly under the instructions box; the address
    // stands at its right end, clear of the box's first line, above the box.
    lblHttp_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblHttp_->setCursor(Qt::PointingHandCursor);
    lblHttp_->setMouseTracking(true);
    lblHttp_->setAttribute(Qt::WA_NoMousePropagation);   // a move over it is not a move over the window
    lblHttp_->installEventFilter(this);

    picture2_ = new QLabel(this);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setGeometry(pixels(Picture2));
    picture2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture2_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblHttp_->raise();

    auto *label1 = new QLabel(NumberLabel, this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(pixels(Label1).topLeft());
    auto *label2 = new QLabel(PasswordLabel, this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->move(pixels(Label2).topLeft());

    txtUserName_ = new QLineEdit(this);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtUserName_->setGeometry(pixels(txtUserName));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setGeometry(pixels(txtPassword));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // '*'

    cmdLog_ = new QPushButton(LogInCaption, this);
    cmdLog_->setObjectName(QStringLiteral("cmdLog"));
    cmdLog_->setGeometry(pixels(cmdLog));
    cmdLog_->setAutoDefault(false);
    cmdCacel_ = new QPushButton(CancelCaption, this);
    cmdCacel_->setObjectName(QStringLiteral("cmdCacel"));
    cmdCacel_->setGeometry(pixels(cmdCacel));
    cmdCacel_->setAutoDefault(false);

    setTabOrder(txtUserName_, txtPassword_);
    setTabOrder(txtPassword_, cmdLog_);
    setTabOrder(cmdLog_, cmdCacel_);
    // Only the four take the focus, in this order.
    lblHttp_->setFocusPolicy(Qt::NoFocus);

    for (QWidget *control : std::initializer_list<QWidget *>{txtUserName_, txtPassword_, cmdLog_, cmdCacel_})
        control->installEventFilter(this);
    connect(cmdLog_, &QPushButton::clicked, this, &frmLogIn::logIn);
    connect(cmdCacel_, &QPushButton::clicked, this, &frmLogIn::askToCancel);
    showLinkHovered(false);
}

void frmLogIn::drawInstructions()
{
    // Printed once into a stored image that every repaint shows: each line at its
    // horizontal place, one below the other, an empty line after those that carry a
    // line break of their own; nothing wraps, the box's edge cuts what is too wide.
    const QSize size = picture2_->size();
    const qreal ratio = devicePixelRatioF();
    QPixmap image(size * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    qreal y = InstructionsTop / qreal(platform::TwipsPerPixel);
    // Our face's lines are taller than the design's: where the rows would run past the
    // box, they are drawn closer together (never closer than the type size), so that
    // every line of the rules can be read.
    int rows = 0;
    for (const InstructionLine &line : Instructions)
        rows += line.emptyLineAfter ? 2 : 1;
    const QFontMetricsF regular(instructionsFont(false));
    const qreal fitting = (size.height() - y) / rows;
    const qreal advance = qMax(qMin(regular.height(), fitting), qreal(instructionsFont(false).pixelSize()));
    for (const InstructionLine &line : Instructions) {
        const QFont font = instructionsFont(line.bold);
        p.setFont(font);
        const QFontMetricsF metrics(font);
        p.drawText(QPointF(line.left / qreal(platform::TwipsPerPixel), y + metrics.ascent()),
                   QString::fromUtf16(line.text));
        y += advance * (line.emptyLineAfter ? 2 : 1);
    }
    p.end();
    instructions_ = image;
    picture2_->setPixmap(instructions_);
}

QPixmap frmLogIn::instructionsImage() const
{
    return instructions_;
}

void frmLogIn::refuse(const QString &text, QLineEdit *focus)
{
    platform::MessageRequest request;
    request.parent = this;
    request.caption = Caption;
    request.text = text;
    request.icon = platform::MessageIcon::Exclamation;
    request.buttons = platform::MessageButtons::Ok;
    platform::showMessage(request);
    if (focus) {
        // Selected even when the box had the focus already, so what is typed next replaces it.
        focus->setFocus();
        platform::SelectAllText(focus);
    }
}

LoginCheck frmLogIn::checkLogin()
{
    ExamConnection *db = ExamDb();
    const QString number = txtUserName_->text();
    const QString password = txtPassword_->text();
    // The file and the server's owner answer at once. The classroom server makes every
    // attempt of the exam role wait about a second: the statement runs on a thread of
    // its own while the window goes on painting, with the hourglass, taking no input
    // until the answer is in.
    if (!db || !db->usesExamFunctions() || number.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        LoginCheck check = CheckLogin(db, number, password);
        if (!db && check.outcome == LoginOutcome::DatabaseUnavailable && examDbRefusedAsFull())
            check.outcome = LoginOutcome::ServerFull;
        return check;
    }
    const QString computer = QSysInfo::machineHostName();
    LoginCheck check;
    {
        QEventLoop waiting;
        platform::BusyCursor busy;
        std::thread asking([&] {
            check = CheckLogin(db, number, password, computer);
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
        asking.join();
    }
    return check;
}

void frmLogIn::logIn()
{
    const LoginCheck check = checkLogin();
    switch (check.outcome) {
    case LoginOutcome::NumberMissing: refuse(NumberMissing, txtUserName_); return;
    case LoginOutcome::PasswordMissing: refuse(PasswordMissing, txtPassword_); return;
    case LoginOutcome::UnknownNumber: refuse(UnknownNumber, txtUserName_); return;
    case LoginOutcome::WrongPassword: refuse(WrongPassword, txtPassword_); return;
    // The typed password stays: Enter in its box tries again.
    case LoginOutcome::DatabaseUnavailable: refuse(DatabaseUnavailable, txtPassword_); return;
    case LoginOutcome::SittingNotOpened: refuse(SittingNotOpened, txtPassword_); return;
    case LoginOutcome::TooManySittings: refuse(TooManySittings, txtUserName_); return;
    case LoginOutcome::ServerFull: refuse(ServerFull, txtPassword_); return;
    case LoginOutcome::Accepted: break;
    }
    // A new exam starts from zero: the paper made from this student has no sections yet.
    student_ = ExamSessionState{};
    student_.SubjectId = ExamSubjectId;
    student_.StudentName = check.studentName;
    student_.StudentId = check.studentId;
    sittingId_ = check.sittingId;
    handInSecret_ = check.handInSecret;
    platform::SaveSetting(SettingsApplication, SettingsSection, SettingsKey, txtUserName_->text().trimmed());
    leaving_ = true;
    accept();
}

void frmLogIn::askToCancel()
{
    platform::MessageRequest request;
    request.parent = this;
    request.caption = CancelCaptionText;
    request.text = CancelQuestion;
    request.icon = platform::MessageIcon::Question;
    request.buttons = platform::MessageButtons::YesNo;
    request.defaultButton = platform::MessageAnswer::No;
    if (platform::showMessage(request) != platform::MessageAnswer::Yes)
        return;
    leaving_ = true;
    QDialog::reject();
}

void frmLogIn::showLinkHovered(bool hovered)
{
    QPalette palette = lblHttp_->palette();
    palette.setColor(QPalette::WindowText, hovered ? LinkRed : LinkBlue);
    lblHttp_->setPalette(palette);
    QFont font = lblHttp_->font();
    font.setUnderline(hovered);
    lblHttp_->setFont(font);
}

bool frmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblHttp_) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            showLinkHovered(true);
        else if (event->type() == QEvent::MouseButtonRelease)
            platform::OpenWebAddress(QUrl(art::makerSiteAddress()));
        return false;
    }
    if (event->type() == QEvent::Paint && !firstTestPrepared_) {
        // Once the login is on the screen: the first test's pictures, while the student types.
        firstTestPrepared_ = true;
        QTimer::singleShot(0, this, [] { prepareFirstAssemblyTestPictures(); });
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // After the box's own focus handling, which would move the cursor.
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box)
            QTimer::singleShot(0, box, [box] { platform::SelectAllText(box); });
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // The window sees every key first: Enter moves on as Tab does, and Enter in the
        // password box then logs in.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool inPassword = watched == txtPassword_;
            platform::EnterAsTab(13);
            if (inPassword)
                logIn();
            return true;
        }
    }
    return false;
}

bool frmLogIn::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The window coming up with a stored number waits for the password. Only its
        // first activation: the window is active again whenever one of its own message
        // boxes closes, and the focus a refusal gave must stay where it was put.
        if (!activatedOnce_) {
            activatedOnce_ = true;
            if (!txtUserName_->text().trimmed().isEmpty())
                txtPassword_->setFocus();
        }
        break;
    case QEvent::MouseMove:
        showLinkHovered(false);
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void frmLogIn::closeEvent(QCloseEvent *event)
{
    // The window's close box asks as the cancel button does; a program the system
    // ends closes without asking.
    if (platform::ProgramEnding())
        leaving_ = true;
    if (leaving_) {
        event->accept();
        return;
    }
    event->ignore();
    askToCancel();
}

void frmLogIn::reject()
{
    // Escape asks as the cancel button does.
    if (platform::ProgramEnding())
        QDialog::reject();
    else if (!leaving_)
        askToCancel();
}

} // namespace exam
