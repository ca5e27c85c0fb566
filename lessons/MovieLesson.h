#pragma once
// The three movie lessons (hydraulic circuits, power flow, electrical circuit) are
// one window bound to a design table: a movie player filling the window, a row of
// command buttons, the movies the screen writes out of the program's resources
// while it is open. Each screen's table lives in its own file (frmoil.cpp,
// frmTran.cpp, frmElect.cpp).
#include "platform/ScreenMediaFiles.h"

#include <QDialog>
#include <span>
#include <vector>

class QLabel;
class QPushButton;

namespace platform { class MoviePlayer; }

namespace lessons {

enum class ButtonAction { PlayMovie, Reset, Pause, Resume, Exit };

struct TwipsRect {
    int left, top, width, height;
};

struct LessonButton {
    const char *objectName;      // cmdOne, cmdReset, …
    TwipsRect place;
    const char16_t *caption;     // "&" marks the access key
    ButtonAction action;
    int movie = -1;              // PlayMovie: row of the screen's movie table
    const char16_t *tooltip = nullptr;
};

struct LessonMovie {
    quint16 resource;            // custom resource "SWF" <resource>
    const char16_t *path;        // below the application path, "\flash\一档.swf"
};

struct MovieLessonDesign {
    const char *objectName;      // frmoil, frmTran, frmElect
    const char16_t *caption;
    TwipsRect player;            // swfl; may reach outside the window
    bool hasStrip;               // Image1, the bottom strip picture (frmoil)
    TwipsRect strip;
    std::span<const LessonButton> buttons;
    std::span<const LessonMovie> movies;   // written at load and deleted at close, in this order
    int firstMovie;                        // row played at load
    // Pause, Reset and Resume enable and disable each other (frmoil) or stay enabled.
    bool playbackButtonsToggle;
};

class MovieLesson : public QDialog {
    Q_OBJECT
public:
    MovieLesson(const MovieLessonDesign &design, QWidget *parent = nullptr);
    ~MovieLesson() override;

    const MovieLessonDesign &design() const { return design_; }
    platform::MoviePlayer *player() const { return swfl; }
    QPushButton *button(const char *objectName) const;
    // The movie files as full paths, in the order of the table.
    QStringList moviePaths() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Unload();
    void buttonClicked(const LessonButton &button);
    void setPlaybackEnabled(bool pause, bool reset, bool resume);
    QPushButton *buttonFor(ButtonAction action) const;

    const MovieLessonDesign &design_;
    platform::MoviePlayer *swfl = nullptr;
    QWidget *Shape1 = nullptr;
    QLabel *Image1 = nullptr;
    std::vector<QPushButton *> buttons_;
    platform::ScreenMediaFiles movieFiles_;   // written at load, deleted at unload
    bool unloaded_ = false;
};

} // namespace lessons
