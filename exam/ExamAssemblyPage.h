#pragma once
// One assembly test of the exam paper: the exercise window in exam mode (no return,
// no restart, no keys, not closed by the desktop) with the exam's furniture: the
// section title, the student's name, the page number, 下一页 and 交卷. It ends by
// 下一页, by the time limit, by completion (score written first) or by a confirmed
// hand-in (the paper graded first).
#include "AssemblyTestPages.h"

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace assembly {
class ExerciseWindow;
class PictureControl;
}

namespace exam {

enum class PageExit { Next, HandedIn };

class ExamAssemblyPage {
public:
    // `handIn` grades and records the paper (with the page still on screen) once the
    // student has confirmed the hand-in.
    ExamAssemblyPage(const AssemblyTestPage &page, std::function<void(QWidget *page)> handIn,
                     QWidget *parent = nullptr);
    ~ExamAssemblyPage();

    // Shows the page modally until it is left.
    PageExit exec();

    assembly::ExerciseWindow &window() { return *window_; }
    bool hasLeft() const { return left_; }
    PageExit exitReason() const { return exit_; }
    const AssemblyTestPage &page() const { return page_; }

private:
    void addFurniture();
    void next();
    void askToHandIn();
    void finish(PageExit exit);

    AssemblyTestPage page_;
    std::function<void(QWidget *)> handIn_;
    std::unique_ptr<assembly::ExerciseWindow> window_;
    assembly::PictureControl *imgNext_ = nullptr;
    assembly::PictureControl *imgSubmit_ = nullptr;
    bool handInQuestionOpen_ = false;
    bool left_ = false;
    PageExit exit_ = PageExit::Next;
};

} // namespace exam
