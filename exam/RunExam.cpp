#include "RunExam.h"

#include "AssemblyTestPages.h"
#include "ExamAssemblyPage.h"
#include "ExamDatabase.h"
#include "ExamPaper.h"
#include "QuestionPages.h"
#include "Seams.h"
#include "frmLogIn.h"

namespace exam {

void RunExam(QWidget *parent)
{
    ExamConnection *db = openExamDbOrWarn(parent);
    if (!db)
        return;
    ExamSessionState student;
    {
        frmLogIn login(parent);
        if (login.exec() != QDialog::Accepted)
            return;
        student = login.student();
    }
    // The questions and their right answers are drawn now, while the database has just
    // answered the login: nothing later in the sitting needs it until the hand-in.
    ExamPaper paper(ExamDb(), student);
    const quint32 judgeSeed = platform::seams().randomSeed();
    const quint32 choiceSeed = platform::seams().randomSeed();
    paper.drawQuestions(judgeSeed, choiceSeed);
    RunExamPaper(paper, parent);
}

void RunExamPaper(ExamPaper &paper, QWidget *parent)
{
    for (const AssemblyTestPage &page : assemblyTestPages()) {
        // Only one assembly page exists at a time: each is discarded before the next opens.
        ExamAssemblyPage assemblyPage(page, paper, parent);
        assemblyPage.exec();
        if (paper.handInStarted())
            return;
    }
    RunQuestionPages(paper, parent);
}

} // namespace exam
