#pragma once
// The exercise window: one full-screen 800 x 600 frameless dialog bound to an
// exercise definition, shown with exec(). It draws what the engine's screen holds
// and feeds the engine its events; the controls keep the names of the design
// (Picture1, Image1(k), Shape1(k), Shape2, Shape3(i), Shape5, Label1 … Label3,
// imgExit(6), imgReset, Image2, Image3, Timer1).
//
// Every exercise can be done by keyboard alone: Tab and Shift+Tab go through the
// tray's parts, the assembly picture and the buttons; Enter or Space picks the
// focused part up, the arrow keys carry it (Shift: fine steps), Enter or Space puts
// it down, Esc carries it back to its slot. The moves are the engine's press, drag
// steps and release, so the rules and the score are those of a mouse drag. Screen
// readers are told the parts, targets, clock and progress, and what each drop did.
//
// With PELLINOR_TRACE set in the environment the window writes one line per
// event of interest to stderr (tray places, targets, drops, score), so that a
// real-window test driven from outside can see what happened.
#include "ExerciseEngine.h"
#include "KeyboardCarry.h"

#include <QDialog>
#include <vector>

class QLabel;
class QTimer;

namespace art {
class PictureControl;
}

namespace assembly {

class OutlineShape;

class ExerciseWindow : public QDialog, private ExerciseDisplay {
    Q_OBJECT
public:
    struct Options {
        // Practice: the return and restart pictures, and Escape closes the window.
        // Off for the exam's pages, which bring their own ways out.
        bool practiceControls = true;
        // Whether a close request of the desktop (the window manager's close, Alt+F4)
        // closes the window. The exam's pages leave only by their own buttons.
        bool desktopMayClose = true;
    };

    explicit ExerciseWindow(const catalogue::ExerciseDefinition &definition, QWidget *parent = nullptr);
    ExerciseWindow(const catalogue::ExerciseDefinition &definition, RunSettings settings, Options options,
                   QWidget *parent = nullptr);
    ~ExerciseWindow() override;

    ExerciseEngine &engine() { return engine_; }
    QWidget *workArea() const;                  // Picture1: the exam adds its controls here
    art::PictureControl *part(int k) const { return parts_.at(k); }
    art::PictureControl *banner() const { return image2_; }
    art::PictureControl *strip() const { return image3_; }
    QLabel *titleLabel() const { return label1_; }
    const KeyboardCarry &keyboardCarry() const { return carry_; }
    // A picture button the window's owner adds (the exam's 下一页 and 交卷): Tab reaches
    // it after the window's own controls, and Enter or Space presses it as a click does.
    void addKeyboardButton(art::PictureControl *button, const QString &accessibleName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // ExerciseDisplay
    void pictureChanged() override;
    void partMoved(int k) override;
    void partChanged(int k) override;
    void targetChanged(int k) override;
    void textsChanged() override;
    void frameChanged() override;
    void clockRunningChanged() override;
    void showScoreMessage(const QString &text) override;
    void closeRequested() override;

    void buildControls();
    void buildPictures();
    void buildLabels();
    void buildFrames();
    void buildExitButton();
    void buildResetButton();
    void buildParts();
    void describeControls();
    void pointerMoved(int k, QPointF inWindow);   // window pixels, with fractions
    // A part put down, by mouse or keyboard: the release, its trace line and what a
    // screen reader is told of it.
    void releasePart(int k, bool byKeyboard, bool putBack);
    void pickUpByKeyboard(int k);
    // The Tab order: the visible parts column by column, each from its top slot down,
    // then the assembly picture, then the buttons.
    std::vector<QWidget *> focusOrder() const;
    int partIndex(const QWidget *widget) const;
    // A part's description for a screen reader: where it is, what can be done with it,
    // after `outcome` (what the last drop did), if any.
    void describePart(int k, const QString &outcome = QString());
    void traceTray() const;
    void trace(const QString &line) const;

    ExerciseEngine engine_;
    Options options_;
    art::PictureControl *picture1_ = nullptr;
    std::vector<art::PictureControl *> parts_;
    std::vector<OutlineShape *> targets_;
    OutlineShape *shape2_ = nullptr;
    art::PictureControl *image2_ = nullptr;
    art::PictureControl *image3_ = nullptr;
    art::PictureControl *imgExit_ = nullptr;
    art::PictureControl *imgReset_ = nullptr;
    QLabel *label1_ = nullptr;
    QLabel *label2_ = nullptr;
    QLabel *label3_ = nullptr;
    QTimer *timer1_ = nullptr;
    std::vector<art::PictureControl *> buttons_;   // reached with Tab after the picture
    KeyboardCarry carry_;
    bool closing_ = false;
};

} // namespace assembly
