/*
 * Runs the assembly menu: one picture control per row of the buttons() table, placed by its twips.
 * A button's own moves set the hover highlight through buttonMoved, and the dialog's background
 * moves clear it in mouseMoveEvent; hoverIndex_ and isHighlighted_ are the state they share. A
 * click or Enter opens an exercise modally, and the return arrow or Escape accepts the dialog.
 */
#include "frmzczp.h"
#include "platform/WindowPlacement.h"

#include "platform/Accessibility.h"
#include "resources/assembly/AssemblyArt.h"
#include "resources/Bitmaps.h"
#include "catalogue/ExerciseDefinition.h"
#include "ExerciseWindow.h"
#include "resources/PictureControl.h"
#include "ScreenTexts.h"
#include "platform/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using art::PictureControl;

frmzczp::frmzczp(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmzczp"));
    setWindowTitle(QStringLiteral("frmzczp"));
    setFixedSize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // background moves restore the highlighted button
    platform::centreOnParent(this);
    setAccessibleName(assembly::texts::MenuName);
    setAccessibleDescription(art::assemblyMenuInstructions() + QLatin1Char('\n') + assembly::texts::MenuKeyboardHelp);

    // The order of the table is the Tab order: the exercises top to bottom, then the
    // return arrow.
    for (const Button &b : buttons()) {
        auto *control = new PictureControl(this);
        control->setObjectName(QStringLiteral("Image1(%1)").arg(b.index));
        platform::access::setRole(control, QAccessible::Button);
        control->setAccessibleName(QString::fromUtf16(b.words));
        control->setFocusPolicy(Qt::TabFocus);
        control->setGeometry(platform::twipsRect(b.left, b.top, b.width, b.height));
        control->setCursor(Qt::PointingHandCursor);
        control->setMouseTracking(true);
        control->setBitmap(b.plainPicture);
        // Exercise buttons show the exercise title as placeholder (empty for an unknown window);
        // the return arrow shows its tool tip words.
        if (b.window) {
            const catalogue::ExerciseDefinition *definition = catalogue::exerciseDefinition(QLatin1String(b.window));
            control->setPlaceholderText(definition ? definition->title : QString());
        } else {
            control->setToolTip(assembly::texts::ReturnToolTip);
            control->setPlaceholderText(assembly::texts::ReturnToolTip);
        }
        const int index = b.index;
        connect(control, &PictureControl::moved, this, [this, index](QPoint local) { buttonMoved(index, local); });
        connect(control, &PictureControl::clicked, this, [this, index] { buttonClicked(index); });
        // Stored by the table's index field, not by row, so image1_[index] is Image1(index).
        image1_[index] = control;
    }
    // The menu itself holds the focus at first: no button shows a focus frame until
    // the student presses Tab or an arrow.
    setFocus(Qt::OtherFocusReason);
}

const frmzczp::Button &frmzczp::buttonAt(int index) const
{
    // Linear search; an index not in the table falls back to the first row, Image1(0).
    for (const Button &b : buttons())
        if (b.index == index)
            return b;
    return buttons().front();
}

void frmzczp::buttonMoved(int index, QPoint local)
{
    // Strictly inside the button, in twips.
    const Button &b = buttonAt(index);
    const int x = platform::pixelsToTwips(local.x());
    const int y = platform::pixelsToTwips(local.y());
    if (!(0 < x && x < b.width && 0 < y && y < b.height))
        return;
    // Only a button entered while nothing is highlighted takes the highlight and becomes
    // hoverIndex_; the highlight stays until a background move in mouseMoveEvent clears it.
    if (!isHighlighted_) {
        hoverIndex_ = qint16(index);
        image1_[index]->setBitmap(b.highlightedPicture);
    }
    isHighlighted_ = true;
}

void frmzczp::mouseMoveEvent(QMouseEvent *event)
{
    const Button &b = buttonAt(hoverIndex_);
    const QPoint pos = event->position().toPoint();
    const int x = platform::pixelsToTwips(pos.x());
    const int y = platform::pixelsToTwips(pos.y());
    // Edges count as inside here: for Image1(0), x from 9870 to 9870 + 2055 = 11925 twips keeps
    // the highlight.
    if (x < b.left || x > b.left + b.width || y < b.top || y > b.top + b.height) {
        if (isHighlighted_)
            image1_[hoverIndex_]->setBitmap(b.plainPicture);
        isHighlighted_ = false;
    }
}

void frmzczp::buttonClicked(int index)
{
    const Button &b = buttonAt(index);
    // The return arrow has no window and closes the menu.
    if (!b.window) {
        accept();
        return;
    }
    const catalogue::ExerciseDefinition *definition = catalogue::exerciseDefinition(QLatin1String(b.window));
    if (!definition)
        return;
    // A new window every time: a closed exercise keeps nothing.
    assembly::ExerciseWindow window(*definition, this);
    // exec blocks until the exercise closes; the window then goes out of scope and is destroyed.
    window.exec();
}

void frmzczp::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted, so none reaches the parent, including ones with no case below.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        accept();
        break;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        break;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key sends repeats; ignoring them opens an exercise only once per press.
        if (event->isAutoRepeat())
            break;
        for (const Button &b : buttons()) {
            if (image1_[b.index] == focusWidget()) {
                buttonClicked(b.index);
                break;
            }
        }
        break;
    default:
        break;
    }
}

bool frmzczp::focusNextPrevChild(bool next)
{
    const int n = int(buttons().size());
    int at = next ? -1 : n;   // from the menu itself: the first button, or the last
    for (int i = 0; i < n; ++i) {
        if (image1_[buttons()[i].index] == focusWidget())
            at = i;
    }
    // Wraps around: with nine buttons, next from row 8 gives (8 + 1 + 9) % 9 = 0.
    at = (at + (next ? 1 : -1) + n) % n;
    image1_[buttons()[at].index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true tells Qt the focus moved, so it does not search for another widget.
    return true;
}

void frmzczp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The white fill shows when the background picture is missing, since a null pixmap is not
    // drawn.
    p.fillRect(rect(), Qt::white);
    const QPixmap background = art::assemblyMenuBackground();
    if (!background.isNull())
        p.drawPixmap(QPoint(0, 0), background);
}
