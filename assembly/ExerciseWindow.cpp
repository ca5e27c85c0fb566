#include "ExerciseWindow.h"
#include "WindowPlacement.h"

#include "assembly/AssemblyArt.h"
#include "Bitmaps.h"
#include "PictureControl.h"
#include "ScreenTexts.h"
#include "Seams.h"
#include "Theme.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace assembly {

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

// Bitmap numbers of the two picture buttons.
enum : int { ExitPlain = 326, ExitHighlighted = 346, ResetPlain = 604, ResetHighlighted = 605 };

QRect pixels(const TwipsRect &r) { return twipsRect(r.left, r.top, r.width, r.height); }
int wholeTwips(float twips) { return int(std::lround(twips)); }

QPixmap bitmapOrNull(int number) { return art::hasBitmap(number) ? art::bitmap(number) : QPixmap(); }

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

ExerciseWindow::ExerciseWindow(const ExerciseDefinition &definition, QWidget *parent)
    : ExerciseWindow(definition, RunSettings::practice(definition), Options{}, parent)
{
}

ExerciseWindow::ExerciseWindow(const ExerciseDefinition &definition, RunSettings settings, Options options,
                               QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      engine_(definition, std::move(settings)),
      options_(options)
{
    setObjectName(definition.window);
    setWindowTitle(definition.window);
    setFixedSize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    platform::centreOnParent(this);
    buildControls();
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
    const ExerciseDefinition &d = engine_.definition();

    picture1_ = new PictureControl(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(twipsRect(0, 0, 12000, 9000));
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
    image2_->setGeometry(twipsRect(0, 0, 12000, 915));
    image2_->setPicture(art::exerciseBanner());
    image3_ = new PictureControl(picture1_);
    image3_->setObjectName(QStringLiteral("Image3"));
    image3_->setGeometry(twipsRect(0, 8280, 12000, 690));
    image3_->setPicture(art::exerciseStrip());

    label1_ = new QLabel(d.title, picture1_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(pixels(d.label1));
    label1_->setFont(art::theme::font(21, true));   // 15.75 points
    label1_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    label2_ = new QLabel(picture1_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(twipsRect(d.label2Left, d.label2Top, 735, 240));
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

    if (options_.practiceControls) {
        imgExit_ = new PictureControl(picture1_);
        imgExit_->setObjectName(QStringLiteral("imgExit(6)"));
        imgExit_->setGeometry(twipsRect(10950, 330, 525, 510));
        imgExit_->setToolTip(texts::ReturnToolTip);
        imgExit_->setCursor(Qt::PointingHandCursor);
        imgExit_->setMouseTracking(true);
        imgExit_->setBitmap(ExitPlain);
        imgExit_->setPlaceholderText(texts::ReturnToolTip);
        connect(imgExit_, &PictureControl::moved, this, [this] { imgExit_->setBitmap(ExitHighlighted); });
        connect(image2_, &PictureControl::moved, this, [this] { imgExit_->setBitmap(ExitPlain); });
        connect(imgExit_, &PictureControl::clicked, this, [this] { engine_.CloseExercise(); });
        image2_->setMouseTracking(true);

        imgReset_ = new PictureControl(picture1_);
        imgReset_->setObjectName(QStringLiteral("imgReset"));
        imgReset_->setGeometry(twipsRect(9930, 8385, 1230, 525));
        imgReset_->setCursor(Qt::PointingHandCursor);
        imgReset_->setMouseTracking(true);
        imgReset_->setToolTip(d.resetToolTip);
        imgReset_->setBitmap(ResetPlain);
        connect(imgReset_, &PictureControl::moved, this, [this] { imgReset_->setBitmap(ResetHighlighted); });
        connect(image3_, &PictureControl::moved, this, [this] { imgReset_->setBitmap(ResetPlain); });
        connect(imgReset_, &PictureControl::clicked, this, [this] {
            engine_.ResetExercise(platform::seams().randomSeed(), platform::seams().monotonicMs());
            traceTray();
        });
        image3_->setMouseTracking(true);
    }

    for (int k = 0; k < d.partCount(); ++k) {
        auto *part = new PictureControl(picture1_);
        part->setObjectName(QStringLiteral("Image1(%1)").arg(k));
        part->setCursor(Qt::PointingHandCursor);
        part->setToolTip(d.parts[k].partName);
        part->setPlaceholderText(d.parts[k].partName);
        connect(part, &PictureControl::pressed, this, [this, k, part](QPoint, Qt::MouseButtons held) {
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
            const qint16 stepBefore = engine_.state().Step;
            const bool wasDragging = engine_.state().Dragging;
            engine_.ReleasePart(k);
            if (wasDragging && !closing_)
                trace(QStringLiteral("release part %1 expected %2 step %3 failures %4")
                          .arg(k).arg(stepBefore).arg(engine_.state().Step).arg(engine_.state().FailCount));
        });
        parts_.push_back(part);
    }
    for (int k = 0; k < d.partCount(); ++k) {
        auto *target = new OutlineShape(picture1_, TargetYellow);
        target->setObjectName(QStringLiteral("Shape1(%1)").arg(k));
        target->setGeometry(pixels(d.parts[k].target));
        target->hide();
        targets_.push_back(target);
    }

    // Only a click on the assembled picture itself changes the view: the texts over it
    // keep their clicks to themselves.
    for (QLabel *text : {label1_, label2_, label3_})
        text->setAttribute(Qt::WA_NoMousePropagation);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { engine_.TickClock(platform::seams().monotonicMs()); });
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
    // The window takes every key itself: its controls never hold the focus.
    if (event->key() == Qt::Key_Escape && options_.practiceControls)
        engine_.CloseExercise();
    event->accept();
}

bool ExerciseWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        engine_.ActivateExercise();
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
