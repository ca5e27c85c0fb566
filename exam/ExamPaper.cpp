#include "ExamPaper.h"

#include "AssemblyTestPages.h"
#include "ExamAssemblyPage.h"
#include "ExamDatabase.h"
#include "Grading.h"
#include "QuestionPages.h"
#include "frmLogIn.h"

namespace exam {

void RunExam(QWidget *parent)
{
    if (!openExamDbOrWarn(parent))
        return;
    {
        frmLogIn login(parent);
        if (login.exec() != QDialog::Accepted)
            return;
    }
    RunExamPaper(parent);
}

void RunExamPaper(QWidget *parent)
{
    for (const AssemblyTestPage &page : assemblyTestPages()) {
        // Only one assembly page exists at a time: each is discarded before the next opens.
        const PageExit exit = ExamAssemblyPage(page, GradeAndRecordExam, parent).exec();
        if (exit == PageExit::HandedIn)
            return;
    }
    RunQuestionPages(parent);
}

} // namespace exam
