#pragma once
// A principle screen whose clip is carried inside the program: the clip is
// written beside the other clips when the screen opens and played from there;
// the return arrow closes the screen and deletes the file again. The screen has
// one hotspot (the return arrow) and a fixed title picture Image2.
#include "LessonWindow.h"
#include "platform/ScreenMediaFiles.h"

class QTimer;

namespace lessons {

struct EmbeddedClip {
    int resource;               // custom resource "AVI" <resource>
    const char16_t *file;       // where it is written, under the application path
};

class EmbeddedClipLesson : public LessonWindow {
    Q_OBJECT
public:
    QString clipPath() const;

protected:
    EmbeddedClipLesson(const LessonLayout &layout, const EmbeddedClip &clip, QWidget *parent);
    void hotspotClicked(int index) override;

private:
    EmbeddedClip clip_;
    platform::ScreenMediaFiles clipFile_;   // written when the screen opens
};

} // namespace lessons

// The clutch principle: the clip of a clutch applied and released, looping, with
// the explanation beside it. Keys do nothing.
class frmlhqyl : public lessons::EmbeddedClipLesson {
    Q_OBJECT
public:
    static QString remark();   // text K as the label shows it
    explicit frmlhqyl(QWidget *parent = nullptr);
    QTimer *timer() const { return Timer1; }

private:
    void Timer1_Timer();
    QTimer *Timer1 = nullptr;
};

// The brake principle: the clip of a band holding a drum, played once. Keys do nothing.
class frmzdqyl : public lessons::EmbeddedClipLesson {
    Q_OBJECT
public:
    explicit frmzdqyl(QWidget *parent = nullptr);
};
