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

namespace art {
class PictureControl;
}
namespace assembly {
class ExerciseWindow;
}

namespace exam {

enum class PageExit { Next, HandedIn };

// Draws, or reads from the picture cache, every picture the first assembly test
// shows (the banners, the strip and its parts), so that its page appears at once
// after the login. The login calls it once it has painted, while the student types.
void prepareFirstAssemblyTestPictures();

class ExamPaper;

class ExamAssemblyPage {
public:
    using HandIn = std::function<void(ExamPaper &paper, QWidget *page)>;
    // The page shows and writes `paper`. `handIn` grades and records the paper (with the
    // page still on screen) once the student has confirmed the hand-in; by default
    // GradeAndRecordExam.
    ExamAssemblyPage(const AssemblyTestPage &page, ExamPaper &paper, QWidget *parent = nullptr,
                     HandIn handIn = {});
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
    ExamPaper &paper_;
    HandIn handIn_;
    std::unique_ptr<assembly::ExerciseWindow> window_;
    art::PictureControl *imgNext_ = nullptr;
    art::PictureControl *imgSubmit_ = nullptr;
    bool handInQuestionOpen_ = false;
    bool left_ = false;
    PageExit exit_ = PageExit::Next;
};

} // namespace exam
