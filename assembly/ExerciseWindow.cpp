#include "ExerciseWindow.h"
#include "platform/WindowPlacement.h"

#include "platform/Accessibility.h"

#include "resources/assembly/AssemblyArt.h"
#include "resources/Bitmaps.h"
#include "resources/ReturnArrow.h"
#include "resources/PictureControl.h"
#include "ScreenTexts.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assembly {

using art::PictureControl;
using platform::twipsRect;
using platform::twipsToPixels;

namespace {

const QColor FrameGrey(192, 192, 192);
// The classic Windows desktop colour, used by the two exercises whose frames
// were drawn in the system's desktop colour.
const QColor DesktopColour(58, 110, 165);
const QColor DraggingFrame(0, 114, 200);
const QColor TargetYellow(255, 255, 0);
const QColor ClockBlue(0, 0, 192);
const QColor Label3Grey(224, 224, 224);

// Bitmap numbers of imgReset; imgExit(6) is the return arrow (resources/ReturnArrow.h).
enum : int { ResetPlain = 604, ResetHighlighted = 605 };

// Places every exercise shares; its own stand in its definition.
constexpr catalogue::TwipsRect Picture1Place{0, 0, 12000, 9000};
constexpr catalogue::TwipsRect BannerPlace{0, 0, 12000, 915};       // Image2
constexpr catalogue::TwipsRect StripPlace{0, 8280, 12000, 690};     // Image3
constexpr int ClockWidth = 735, ClockHeight = 240;       // Label2, placed by the exercise
constexpr catalogue::TwipsRect ExitPlace{art::ReturnArrowLeft, art::ReturnArrowTop, art::ReturnArrowWidth,
                              art::ReturnArrowHeight};   // imgExit(6)
constexpr catalogue::TwipsRect ResetPlace{9930, 8385, 1230, 525};   // imgReset

QRect pixels(const catalogue::TwipsRect &r) { return twipsRect(r.left, r.top, r.width, r.height); }
int wholeTwips(float twips) { return int(std::lround(twips)); }

QPixmap bitmapOrNull(int number) { return art::hasBitmap(number) ? art::bitmap(number) : QPixmap(); }

bool isActivationKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space; }

} // namespace

// A rectangle outline (Shape controls): a one-pixel border, no fill, never in
// the way of the mouse.
class OutlineShape : public QWidget {
public:
    OutlineShape(QWidget *parent, const QColor &colour) : QWidget(parent), colour_(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(const QColor &colour)
    {
        colour_ = colour;
        update();
    }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Four filled edges one design pixel wide, not a stroked rectangle: at a
        // half-step scale an outline at an odd design pixel starts half a device
        // pixel into a row, and a stroked top or left edge then falls outside the
        // widget and is lost; a filled edge always covers the first whole row inside.
        QPainter p(this);
        const qreal w = width(), h = height();
        p.fillRect(QRectF(0, 0, w, 1), colour_);
        p.fillRect(QRectF(0, h - 1, w, 1), colour_);
        p.fillRect(QRectF(0, 0, 1, h), colour_);
        p.fillRect(QRectF(w - 1, 0, 1, h), colour_);
    }

private:
    QColor colour_;
};

ExerciseWindow::ExerciseWindow(const catalogue::ExerciseDefinition &definition, QWidget *parent)
    : ExerciseWindow(definition, RunSettings::practice(definition), Options{}, parent)
{
}

ExerciseWindow::ExerciseWindow(const catalogue::ExerciseDefinition &definition, RunSettings settings, Options options,
                               QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      engine_(definition, std::move(settings)),
      options_(options),
      carry_(engine_)
{
    setObjectName(definition.window);
    setWindowTitle(definition.window);
    setFixedSize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    platform::centreOnParent(this);
    buildControls();
    describeControls();
    // The window itself holds the focus at first, so that no part shows a focus frame
    // until the student presses Tab.
    setFocus(Qt::OtherFocusReason);
    engine_.setDisplay(this);
    // Show the design positions before the first start, then start.
    for (int k = 0; k < engine_.definition().partCount(); ++k) {
        partMoved(k);
        partChanged(k);
    }
    trace(QStringLiteral("loaded"));
    engine_.LoadExercise(platform::seams().randomSeed(), platform::seams().monotonicMs());
    traceTray();
}

ExerciseWindow::~ExerciseWindow()
{
    engine_.setDisplay(nullptr);
}

QWidget *ExerciseWindow::workArea() const { return picture1_; }

void ExerciseWindow::buildControls()
{
    buildPictures();
    buildLabels();
    buildFrames();
    if (options_.practiceControls) {
        buildExitButton();
        buildResetButton();
    }
    buildParts();

    // Only a click on the assembled picture itself changes the view: the texts over it
    // keep their clicks to themselves.
    for (QLabel *text : {label1_, label2_, label3_})
        text->setAttribute(Qt::WA_NoMousePropagation);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { engine_.TickClock(platform::seams().monotonicMs()); });
}

// Picture1, the whole window's picture, and the banner and strip over it.
void ExerciseWindow::buildPictures()
{
    picture1_ = new PictureControl(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(pixels(Picture1Place));
    // Picture1 shows its picture at its own size from the top-left corner, on white.
    picture1_->setPainter([this](QPainter &p, const QRect &r) {
        p.fillRect(r, Qt::white);
        const int number = engine_.screen().picture;
        const QPixmap picture = bitmapOrNull(number);
        if (!picture.isNull()) {
            p.drawPixmap(QPoint(0, 0), picture);
            return;
        }
        p.setPen(art::theme::Ink);
        p.setFont(art::theme::font(14));
        p.drawText(pixels(engine_.definition().shape2), Qt::AlignCenter, QStringLiteral("bitmap %1").arg(number));
    });
    connect(picture1_, &PictureControl::clicked, this, [this] { engine_.CycleView(); });

    image2_ = new PictureControl(picture1_);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setGeometry(pixels(BannerPlace));
    image2_->setPicture(art::exerciseBanner());
    image3_ = new PictureControl(picture1_);
    image3_->setObjectName(QStringLiteral("Image3"));
    image3_->setGeometry(pixels(StripPlace));
    image3_->setPicture(art::exerciseStrip());
}

// The title, the clock and the text under the assembly.
void ExerciseWindow::buildLabels()
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    label1_ = new QLabel(d.title, picture1_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(pixels(d.label1));
    label1_->setFont(art::theme::font(21, true));   // 15.75 points
    label1_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    label2_ = new QLabel(picture1_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(twipsRect(d.label2Left, d.label2Top, ClockWidth, ClockHeight));
    label2_->setFont(art::theme::font(16));          // 12 points
    QPalette clockPalette = label2_->palette();
    clockPalette.setColor(QPalette::WindowText, ClockBlue);
    label2_->setPalette(clockPalette);

    label3_ = new QLabel(picture1_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(pixels(d.label3));
    label3_->setFont(art::theme::font(16));
    label3_->setWordWrap(true);
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label3_->setAutoFillBackground(true);
    QPalette textPalette = label3_->palette();
    textPalette.setColor(QPalette::Window, Label3Grey);
    textPalette.setColor(QPalette::WindowText, Qt::black);
    label3_->setPalette(textPalette);
}

// The outlines of the assembly area, the text area and the tray's slots.
void ExerciseWindow::buildFrames()
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    const QColor frame = d.desktopFrameColour ? DesktopColour : FrameGrey;
    shape2_ = new OutlineShape(picture1_, frame);
    shape2_->setObjectName(QStringLiteral("Shape2"));
    shape2_->setGeometry(pixels(d.shape2));
    auto *shape5 = new OutlineShape(picture1_, frame);
    shape5->setObjectName(QStringLiteral("Shape5"));
    shape5->setGeometry(pixels(d.shape5));
    int frameIndex = 0;
    for (int left : d.shape3Lefts) {
        for (int top : d.shape3Tops) {
            auto *slotFrame = new OutlineShape(picture1_, FrameGrey);
            slotFrame->setObjectName(QStringLiteral("Shape3(%1)").arg(frameIndex++));
            slotFrame->setGeometry(twipsRect(left, top, d.shape3Width, d.shape3Height));
        }
    }
}

// imgExit(6), the return arrow: highlighted under the pointer, plain again once the
// pointer is over the banner; a click closes the exercise.
void ExerciseWindow::buildExitButton()
{
    imgExit_ = new PictureControl(picture1_);
    imgExit_->setObjectName(QStringLiteral("imgExit(6)"));
    imgExit_->setGeometry(pixels(ExitPlace));
    imgExit_->setToolTip(texts::ReturnToolTip);
    imgExit_->setCursor(Qt::PointingHandCursor);
    imgExit_->setMouseTracking(true);
    imgExit_->setBitmap(art::ReturnArrowBitmap);
    imgExit_->setPlaceholderText(texts::ReturnToolTip);
    connect(imgExit_, &PictureControl::moved, this, [this] { imgExit_->setBitmap(art::ReturnArrowHighlightedBitmap); });
    connect(image2_, &PictureControl::moved, this, [this] { imgExit_->setBitmap(art::ReturnArrowBitmap); });
    connect(imgExit_, &PictureControl::clicked, this, [this] { engine_.CloseExercise(); });
    image2_->setMouseTracking(true);
}

// imgReset: starts the exercise again, highlighted as the arrow is.
void ExerciseWindow::buildResetButton()
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    imgReset_ = new PictureControl(picture1_);
    imgReset_->setObjectName(QStringLiteral("imgReset"));
    imgReset_->setGeometry(pixels(ResetPlace));
    imgReset_->setCursor(Qt::PointingHandCursor);
    imgReset_->setMouseTracking(true);
    imgReset_->setToolTip(d.resetToolTip);
    imgReset_->setBitmap(ResetPlain);
    connect(imgReset_, &PictureControl::moved, this, [this] { imgReset_->setBitmap(ResetHighlighted); });
    connect(image3_, &PictureControl::moved, this, [this] { imgReset_->setBitmap(ResetPlain); });
    connect(imgReset_, &PictureControl::clicked, this, [this] {
        engine_.ResetExercise(platform::seams().randomSeed(), platform::seams().monotonicMs());
        platform::access::setDescription(label3_, QString());   // the score of the last run
        for (int k = 0; k < int(parts_.size()); ++k)
            describePart(k);
        traceTray();
    });
    image3_->setMouseTracking(true);
}

// Image1(k), the parts the student drags, and Shape1(k), the yellow outline of
// each part's target.
void ExerciseWindow::buildParts()
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    for (int k = 0; k < d.partCount(); ++k) {
        auto *part = new PictureControl(picture1_);
        part->setObjectName(QStringLiteral("Image1(%1)").arg(k));
        part->setCursor(Qt::PointingHandCursor);
        part->setToolTip(d.parts[k].partName);
        part->setPlaceholderText(d.parts[k].partName);
        connect(part, &PictureControl::pressed, this, [this, k, part](QPoint, Qt::MouseButtons held) {
            // A part carried by keyboard is put down by keyboard: the mouse cannot end
            // that carry unjudged.
            if (carry_.carrying())
                return;
            // A lone button going down while a drag is still open: that drag's
            // release never came (it went to another window), so end it first.
            if (engine_.state().Dragging && held.toInt() == Qt::LeftButton)
                engine_.CancelDrag();
            part->raise();   // the dragged part passes over the others
            engine_.PressPart(k);
        });
        connect(part, &PictureControl::movedTo, this, [this, k, part](QPointF local) {
            pointerMoved(k, QPointF(part->mapTo(this, QPoint(0, 0))) + local);
        });
        connect(part, &PictureControl::released, this, [this, k] {
            if (!carry_.carrying())
                releasePart(k, false, false);
        });
        part->installEventFilter(this);
        parts_.push_back(part);
    }
    for (int k = 0; k < d.partCount(); ++k) {
        auto *target = new OutlineShape(picture1_, TargetYellow);
        target->setObjectName(QStringLiteral("Shape1(%1)").arg(k));
        target->setGeometry(pixels(d.parts[k].target));
        target->hide();
        targets_.push_back(target);
    }
}

void ExerciseWindow::describeControls()
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    setAccessibleDescription(texts::KeyboardHelp);

    // The assembly picture: Tab reaches it after the parts; Enter or Space shows the
    // next view, as a click does. Its focus frame goes round the assembly area.
    platform::access::setRole(picture1_, QAccessible::Graphic);
    picture1_->setAccessibleName(texts::AssemblyPictureName);
    picture1_->setAccessibleDescription(texts::AssemblyPictureHelp);
    picture1_->setFocusPolicy(Qt::TabFocus);
    picture1_->setFocusFrameRect(pixels(d.shape2));

    label2_->setAccessibleDescription(engine_.settings().timeLimitSeconds > 0
                                          ? texts::ClockWithLimit.arg(engine_.settings().timeLimitSeconds / 60)
                                          : texts::ClockName);

    for (int k = 0; k < d.partCount(); ++k) {
        platform::access::setRole(parts_[k], QAccessible::Button);
        parts_[k]->setAccessibleName(d.parts[k].partName);
        parts_[k]->setFocusPolicy(Qt::TabFocus);
        describePart(k);
        platform::access::setRole(targets_[k], QAccessible::Graphic);
        targets_[k]->setAccessibleName(texts::TargetName.arg(d.parts[k].partName));
    }
    if (imgReset_) {
        addKeyboardButton(imgReset_, texts::ResetName);
        addKeyboardButton(imgExit_, texts::ReturnToolTip);
    }
}

void ExerciseWindow::addKeyboardButton(PictureControl *button, const QString &accessibleName)
{
    platform::access::setRole(button, QAccessible::Button);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::TabFocus);
    buttons_.push_back(button);
}

void ExerciseWindow::pointerMoved(int k, QPointF inWindow)
{
    if (!engine_.state().Dragging)
        return;
    // The pointer in window pixels (design pixels, also when the screen is scaled)
    // gives the same work-area twips as the design's screen pixels x 15. Kept at
    // device precision: at a scale of 1.5 a one-device-pixel movement is 10 twips,
    // and rounding it to a whole design pixel would lose or reverse it.
    engine_.DragStep(k, platform::pixelsToTwips(inWindow));
}

void ExerciseWindow::releasePart(int k, bool byKeyboard, bool putBack)
{
    const ExerciseState &state = engine_.state();
    if (!state.Dragging || state.DraggedPart != k)
        return;
    const int expected = state.Step;
    platform::access::setPressed(parts_[k], false);
    if (!byKeyboard)
        engine_.ReleasePart(k);
    else if (putBack)
        carry_.putBack();
    else
        carry_.drop();
    if (closing_)
        return;   // the exam page has moved on
    trace(QStringLiteral("release part %1 expected %2 step %3 failures %4")
              .arg(k).arg(expected).arg(state.Step).arg(state.FailCount));

    // What the drop did, as the screen shows it: the part gone from the tray (fitted),
    // the expected part gone (fitted by the system at the third failure), or the part
    // back in its slot.
    const catalogue::ExerciseDefinition &d = engine_.definition();
    const std::vector<PartOnScreen> &onScreen = engine_.screen().parts;
    QString outcome;
    if (!onScreen[k].visible && state.lastFit == catalogue::FitKind::ByStudent)
        outcome = texts::DropFitted.arg(d.parts[k].partName);
    else if (expected >= 0 && expected < d.partCount() && !onScreen[expected].visible)
        outcome = texts::DropFittedBySystem.arg(d.parts[expected].partName);
    else
        outcome = texts::DropFailed.arg(d.parts[k].partName).arg(state.FailCount);
    // The part that holds the focus now says it first (the focus moves on from a part
    // that was fitted).
    const int focused = partIndex(focusWidget());
    if (focused != k)
        describePart(k);
    if (focused >= 0)
        describePart(focused, outcome);
    trace(QStringLiteral("said %1").arg(outcome));
}

void ExerciseWindow::pickUpByKeyboard(int k)
{
    carry_.setScale(devicePixelRatioF());
    parts_[k]->raise();   // the carried part passes over the others
    if (!carry_.pickUp(k))
        return;
    platform::access::setPressed(parts_[k], true);
    describePart(k);
    trace(QStringLiteral("pick up part %1").arg(k));
}

void ExerciseWindow::describePart(int k, const QString &outcome)
{
    const bool carried = carry_.carrying() && carry_.part() == k;
    platform::access::setPressed(parts_[k], carried);
    QString where = texts::PartInTray;
    if (carried) {
        const QRect area = pixels(engine_.definition().shape2);
        const QPoint centre = parts_[k]->geometry().center();
        where = texts::PartCarried.arg(engine_.screen().targetShown[k] ? texts::OverOwnTarget
                                       : area.contains(centre)          ? texts::InAssemblyArea
                                                                        : texts::OutsideAssemblyArea);
    }
    platform::access::setDescription(parts_[k], outcome.isEmpty() ? where : outcome + where);
}

int ExerciseWindow::partIndex(const QWidget *widget) const
{
    const auto found = std::find(parts_.begin(), parts_.end(), widget);
    return found == parts_.end() ? -1 : int(found - parts_.begin());
}

std::vector<QWidget *> ExerciseWindow::focusOrder() const
{
    const catalogue::ExerciseDefinition &d = engine_.definition();
    const int rows = qMax(1, d.trayRows);
    const std::vector<qint16> &slotOrder = engine_.state().SlotOrder;
    std::vector<int> order(parts_.size());
    for (int k = 0; k < int(order.size()); ++k)
        order[k] = k;
    // By tray slot, not by where a part is drawn: a part being dropped is still on the
    // assembly when its fitting hides it and the focus moves on from it.
    auto slotOf = [&](int k) { return k % rows < int(slotOrder.size()) ? int(slotOrder[k % rows]) : k % rows; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::pair(a / rows, slotOf(a)) < std::pair(b / rows, slotOf(b));
    });
    std::vector<QWidget *> widgets;
    for (int k : order)
        widgets.push_back(parts_[k]);
    widgets.push_back(picture1_);
    widgets.insert(widgets.end(), buttons_.begin(), buttons_.end());
    return widgets;
}

bool ExerciseWindow::focusNextPrevChild(bool next)
{
    // The carried part keeps the focus until it is put down.
    if (carry_.carrying())
        return true;
    const std::vector<QWidget *> order = focusOrder();
    const int n = int(order.size());
    const auto found = std::find(order.begin(), order.end(), focusWidget());
    // From the window itself the first Tab goes to the first control, Shift+Tab to the last.
    int at = found == order.end() ? (next ? -1 : n) : int(found - order.begin());
    for (int i = 0; i < n; ++i) {
        at = (at + (next ? 1 : -1) + n) % n;
        QWidget *candidate = order[at];
        if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    setFocus(Qt::OtherFocusReason);   // nothing left to go to
    return true;
}

bool ExerciseWindow::eventFilter(QObject *watched, QEvent *event)
{
    const int k = partIndex(static_cast<QWidget *>(watched));
    // A part that loses the focus forgets what the last drop did: that news is told once.
    if (event->type() == QEvent::FocusOut && k >= 0)
        describePart(k);
    if (event->type() == QEvent::FocusIn && k >= 0)
        trace(QStringLiteral("focus part %1").arg(k));
    return QDialog::eventFilter(watched, event);
}

void ExerciseWindow::showEvent(QShowEvent *event)
{
    // The window's name for a screen reader is its title as shown (the exam's pages
    // change it after the window is made).
    setAccessibleName(label1_->text());
    QDialog::showEvent(event);
}

void ExerciseWindow::pictureChanged()
{
    picture1_->update();
}

void ExerciseWindow::partMoved(int k)
{
    const PartOnScreen &part = engine_.screen().parts[k];
    parts_[k]->setGeometry(twipsRect(wholeTwips(part.left), wholeTwips(part.top),
                                     wholeTwips(part.width), wholeTwips(part.height)));
}

void ExerciseWindow::partChanged(int k)
{
    const PartOnScreen &part = engine_.screen().parts[k];
    if (part.picture > 0)
        parts_[k]->setBitmap(part.picture);
    else
        parts_[k]->setPicture(art::partPicture(engine_.definition().window, k));
    parts_[k]->setVisible(part.visible);
}

void ExerciseWindow::targetChanged(int k)
{
    targets_[k]->setVisible(engine_.screen().targetShown[k]);
    // The yellow frame tells a carried part it is over its target; so does its description.
    if (carry_.carrying() && carry_.part() == k)
        describePart(k);
}

void ExerciseWindow::textsChanged()
{
    label2_->setText(engine_.screen().clockText);
    // Our face is wider than the design's: the clock grows to the right rather than clip.
    label2_->resize(qMax(twipsToPixels(735), label2_->sizeHint().width()), label2_->height());
    QString text = engine_.screen().requirementOrProgress;
    label3_->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ExerciseWindow::frameChanged()
{
    if (engine_.screen().frameHighlighted)
        shape2_->setColour(DraggingFrame);
}

void ExerciseWindow::clockRunningChanged()
{
    if (engine_.screen().clockRunning)
        timer1_->start();
    else
        timer1_->stop();
}

void ExerciseWindow::showScoreMessage(const QString &text)
{
    trace(QStringLiteral("score %1").arg(text));
    // The score stays with the progress text for a screen reader once the box is gone.
    platform::access::setDescription(label3_, text);
    platform::MessageRequest request;
    request.parent = this;
    request.text = text;
    request.icon = platform::MessageIcon::None;
    request.buttons = platform::MessageButtons::Ok;
    platform::showMessage(request);
}

void ExerciseWindow::closeRequested()
{
    closing_ = true;
    trace(QStringLiteral("closed"));
    QDialog::done(QDialog::Accepted);
}

void ExerciseWindow::keyPressEvent(QKeyEvent *event)
{
    // The window takes every key itself, whichever control has the focus.
    event->accept();
    const int key = event->key();
    const bool activation = isActivationKey(key) && !event->isAutoRepeat();
    if (carry_.carrying()) {
        const int k = carry_.part();
        const bool fine = event->modifiers() & Qt::ShiftModifier;
        switch (key) {
        case Qt::Key_Left: carry_.step(CarryDirection::Left, fine); break;
        case Qt::Key_Right: carry_.step(CarryDirection::Right, fine); break;
        case Qt::Key_Up: carry_.step(CarryDirection::Up, fine); break;
        case Qt::Key_Down: carry_.step(CarryDirection::Down, fine); break;
        case Qt::Key_Escape: releasePart(k, true, true); return;
        default:
            if (activation)
                releasePart(k, true, false);
            return;
        }
        describePart(k);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Practice: the window closes. The exam's pages are left only by their buttons.
        if (options_.practiceControls)
            engine_.CloseExercise();
        return;
    }
    if (!activation)
        return;
    QWidget *focused = focusWidget();
    if (const int k = partIndex(focused); k >= 0)
        pickUpByKeyboard(k);
    else if (focused == picture1_)
        engine_.CycleView();
    else if (std::find(buttons_.begin(), buttons_.end(), focused) != buttons_.end())
        static_cast<PictureControl *>(focused)->click();
}

bool ExerciseWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // A drag the window lost while in the background ends unjudged, whether the
        // mouse or the keyboard was carrying the part.
        const int carried = carry_.carrying() ? carry_.part() : -1;
        engine_.ActivateExercise();
        if (carried >= 0)
            describePart(carried);
    }
    return QDialog::event(event);
}

void ExerciseWindow::closeEvent(QCloseEvent *event)
{
    if (!options_.desktopMayClose && !closing_) {
        event->ignore();
        return;
    }
    if (!closing_)
        engine_.CloseExercise();
    event->accept();
}

void ExerciseWindow::reject()
{
    if (options_.practiceControls)
        engine_.CloseExercise();
}

void ExerciseWindow::traceTray() const
{
    if (!qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        return;
    for (int k = 0; k < int(parts_.size()); ++k) {
        const QRect tray = parts_[k]->geometry();
        const QRect target = targets_[k]->geometry();
        trace(QStringLiteral("part %1 tray %2 %3 %4 %5 target %6 %7 %8 %9")
                  .arg(k).arg(tray.x()).arg(tray.y()).arg(tray.width()).arg(tray.height())
                  .arg(target.x()).arg(target.y()).arg(target.width()).arg(target.height()));
    }
}

void ExerciseWindow::trace(const QString &line) const
{
    if (!qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        return;
    std::fprintf(stderr, "pellinor-trace: %s %s\n", qPrintable(objectName()), line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace assembly
