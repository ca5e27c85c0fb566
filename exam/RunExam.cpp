#include "RunExam.h"

#include "AssemblyTestPages.h"
#include "ExamAssemblyPage.h"
#include "ExamDatabase.h"
#include "ExamPaper.h"
#include "ExamSittings.h"
#include "QuestionPages.h"
#include "platform/Seams.h"
#include "frmLogIn.h"

#include <QSysInfo>

namespace exam {

void RunExam(QWidget *parent)
{
    ExamConnection *db = openExamDbOrWarn(parent);
    if (!db)
        return;
    ExamSessionState student;
    QString sittingId;
    QByteArray handInSecret;
    {
        frmLogIn login(parent);
        if (login.exec() != QDialog::Accepted)
            return;
        student = login.student();
        sittingId = login.sittingId();
        handInSecret = login.handInSecret();
    }
    // The questions and their right answers are drawn now, while the database has just
    // answered the login: nothing later in the sitting needs it until the hand-in.
    // With the exam role the server drew them when the login opened the sitting; they
    // are fetched now, without their answers.
    ExamPaper paper(ExamDb(), student, sittingId, handInSecret);
    handInSecret.clear();   // the paper holds it (and wipes it at the hand-in)
    const quint32 judgeSeed = platform::seams().randomSeed();
    const quint32 choiceSeed = platform::seams().randomSeed();
    paper.drawQuestions(judgeSeed, choiceSeed);
    // The sitting is on record before the first page: a result that never arrives
    // leaves this trace. A record that cannot be written is journaled; the exam goes on.
    recordSittingStart(paper, QSysInfo::machineHostName(), platform::seams().now());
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
