#pragma once
// The exercise window: one full-screen 800 x 600 frameless dialog bound to an
// exercise definition, shown with exec(). It draws what the engine's screen holds
// and feeds the engine its events; the controls keep the names of the design
// (Picture1, Image1(k), Shape1(k), Shape2, Shape3(i), Shape5, Label1 … Label3,
// imgExit(6), imgReset, Image2, Image3, Timer1).
//
// With PELLINOR_TRACE set in the environment the window writes one line per
// event of interest to stderr (tray places, targets, drops, score), so that a
// real-window test driven from outside can see what happened.
#include "ExerciseEngine.h"

#include <QDialog>
#include <vector>

class QLabel;
class QTimer;

namespace assembly {

class PictureControl;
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

    explicit ExerciseWindow(const ExerciseDefinition &definition, QWidget *parent = nullptr);
    ExerciseWindow(const ExerciseDefinition &definition, RunSettings settings, Options options,
                   QWidget *parent = nullptr);
    ~ExerciseWindow() override;

    ExerciseEngine &engine() { return engine_; }
    QWidget *workArea() const;                  // Picture1: the exam adds its controls here
    PictureControl *part(int k) const { return parts_.at(k); }
    PictureControl *banner() const { return image2_; }
    PictureControl *strip() const { return image3_; }
    QLabel *titleLabel() const { return label1_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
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
    void pointerMoved(int k, QPointF inWindow);   // window pixels, with fractions
    void traceTray() const;
    void trace(const QString &line) const;

    ExerciseEngine engine_;
    Options options_;
    PictureControl *picture1_ = nullptr;
    std::vector<PictureControl *> parts_;
    std::vector<OutlineShape *> targets_;
    OutlineShape *shape2_ = nullptr;
    PictureControl *image2_ = nullptr;
    PictureControl *image3_ = nullptr;
    PictureControl *imgExit_ = nullptr;
    PictureControl *imgReset_ = nullptr;
    QLabel *label1_ = nullptr;
    QLabel *label2_ = nullptr;
    QLabel *label3_ = nullptr;
    QTimer *timer1_ = nullptr;
    bool closing_ = false;
};

} // namespace assembly
