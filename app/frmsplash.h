#pragma once
// The splash window: shown modally at start, it hands over to the main menu on
// the first qualifying Timer1 tick, a click or a key other than Esc; Esc ends
// the program without the main menu.
#include "platform/BusyCursor.h"

#include <QDateTime>
#include <QDialog>
#include <QPixmap>
#include <optional>

class QTimer;

class frmsplash : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Showing, HandedOver, Terminated };

    explicit frmsplash(QWidget *parent = nullptr);
    ~frmsplash() override;

    Outcome outcome() const { return outcome_; }
    QDateTime splashShownAt() const { return splashShownAt_; }

public slots:
    // Timer1's tick (every 1000 ms).
    void Timer1_Timer();
    // The hourglass until the splash closes (nothing once it has handed over), set
    // once the splash is on the screen: the window system's pointer theme is read
    // for it, which would otherwise come before the splash's first paint.
    void showWaitPointer();

signals:
    // Emitted once, just before the splash closes, when the main menu is to be
    // shown (modeless). Not emitted when Esc ends the program.
    void showMainMenu();
    // Emitted once, when the splash has been painted for the first time: from
    // then on it waits, and the time can go to preparing what comes next (and
    // then to showWaitPointer()).
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void handOver();

    QDateTime splashShownAt_;
    Outcome outcome_ = Outcome::Showing;
    QTimer *Timer1 = nullptr;
    QWidget *Shape1 = nullptr;
    std::optional<platform::BusyCursor> hourglass_;   // from the first paint until the splash closes
    bool painted_ = false;
    QPixmap picture_;   // held while the splash lives, not by the picture cache
};
