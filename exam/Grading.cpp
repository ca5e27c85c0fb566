#include "Grading.h"
#include "ExamDatabase.h"
#include "ExamPageTexts.h"
#include "ExamScoring.h"
#include "ExamSession.h"
#include "ExamStatements.h"
#include "GradingTexts.h"
#include "QuestionPages.h"
#include "ResultJournal.h"
#include "Seams.h"
#include "frmExamBoolean.h"
#include "frmExamSelect.h"

namespace exam {

namespace {

void tell(QWidget *parent, const QString &text)
{
    platform::MessageRequest message;
    message.parent = parent;
    message.text = text;
    message.icon = platform::MessageIcon::Exclamation;
    platform::showMessage(message);
}

} // namespace

QString HandInSummary(int unansweredJudge, int unansweredChoice)
{
    using namespace gradingtexts;
    const QString lineBreak = QStringLiteral("\r\n");
    return UnansweredJudge + QString::number(unansweredJudge) + lineBreak + UnansweredChoice
           + QString::number(unansweredChoice) + lineBreak + HandInQuestion;
}

void GradeAndRecordExam(QWidget *parent)
{
    AnswerSheet sheet;
    sheet.judge = ExamBooleanPage().answers();
    sheet.choice = ExamSelectPage().answers();

    // The summary only informs: however it is closed, the paper is handed in.
    tell(parent, HandInSummary(CountUnansweredJudge(sheet), CountUnansweredChoice(sheet)));

    ExamConnection *db = ExamDb();
    const GradedPaper paper = GradePaper(db, sheet, ExamSession);
    ExamResult result;
    result.date = platform::seams().now().date();
    result.studentId = ExamSession.StudentId;
    result.total = paper.total;
    result.remark = paper.remark;
    const StoredResult stored = StoreExamResult(db, result);
    if (stored.outcome == StoreOutcome::Journaled)
        tell(parent, gradingtexts::ResultJournaled);
    else if (stored.outcome == StoreOutcome::Lost)
        tell(parent, gradingtexts::ResultLost + QStringLiteral("\r\n") + gradingtexts::LostStudentLabel
                         + result.studentId + QStringLiteral("  ") + gradingtexts::LostTotalLabel
                         + formatNumber(result.total) + QStringLiteral("\r\n") + result.remark);

    DiscardQuestionPages();
}

bool HandInIfConfirmed(QWidget *page)
{
    platform::MessageRequest question;
    question.parent = page;
    question.text = HandInQuestion;
    question.icon = platform::MessageIcon::Exclamation;
    question.buttons = platform::MessageButtons::YesNo;
    question.defaultButton = platform::MessageAnswer::No;
    if (platform::showMessage(question) != platform::MessageAnswer::Yes)
        return false;
    GradeAndRecordExam(page);
    return true;
}

} // namespace exam
