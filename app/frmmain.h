#pragma once
// The main menu: the hub of the program. It plays the introductory animation,
// lights up and sounds its picture buttons under the pointer, opens the other
// screens, and ends the program when it closes (Esc, Image2 or the system),
// deleting the movie files it wrote.
#include "MainMenuControls.h"
#include "platform/ScreenMediaFiles.h"

#include <QWidget>
#include <array>

class QLabel;
namespace platform { class MoviePlayer; }

class frmmain : public QWidget {
    Q_OBJECT
public:
    explicit frmmain(QWidget *parent = nullptr);
    ~frmmain() override;

    // Draws the menu's background and button pictures into the picture cache, so
    // that a main menu created later shows without drawing them first.
    static void preparePictures();
    // Starts reading those pictures from the disk cache on a thread of their own, so
    // that preparePictures() finds them read.
    static void readPicturesAhead();

    // Module state of the hover feedback.
    bool isHighlighted() const { return isHighlighted_; }
    int hoverIndex() const { return hoverIndex_; }
    bool hoverSoundPlayed() const { return hoverSoundPlayed_; }

    QLabel *picture(app::MainMenuControl control) const;
    platform::MoviePlayer *ShockwaveFlash1() const { return flash_; }

signals:
    // The main menu has closed (Esc, Image2 or the system): the program ends.
    // The start-up routine answers by leaving the event loop; no other window's
    // close handler runs.
    void terminateProgram();
    // Emitted once, at the end of the menu's first paint.
    void firstPainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Writes the movie files and starts the introductory animation; posted by
    // the first paint, and skipped when the menu has closed by then.
    void Form_Load();
    void controlMouseMove(app::MainMenuControl control);
    void backgroundMouseMove();
    void controlClick(app::MainMenuControl control);
    void startExamManager();
    void showPicture(app::MainMenuControl control, bool highlighted);
    // Stops the animation, lets go of its file and deletes the movie files it wrote.
    // Runs once; later calls do nothing.
    void releaseMovieFiles();

    std::array<QLabel *, app::MainMenuPictures.size()> pictures_{};
    platform::MoviePlayer *flash_ = nullptr;
    QWidget *Shape1 = nullptr;
    bool isHighlighted_ = false;
    int hoverIndex_ = 0;
    bool hoverSoundPlayed_ = false;
    platform::ScreenMediaFiles movieFiles_;   // the two movies, written at load
    bool movieFilesReleased_ = false;
    bool painted_ = false;
};
