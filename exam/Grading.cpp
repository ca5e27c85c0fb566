#include "Grading.h"
#include "ExamConnection.h"
#include "ExamPageTexts.h"
#include "ExamPaper.h"
#include "ExamStatements.h"
#include "GradingTexts.h"
#include "ResultJournal.h"
#include "platform/BusyCursor.h"
#include "platform/Seams.h"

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

// A sheet's answers for the invigilator to write down: position, then the answer.
QString answersText(const std::vector<DrawnQuestion> &questions, bool judge)
{
    using namespace gradingtexts;
    QStringList answers;
    for (size_t i = 0; i < questions.size(); ++i) {
        const QString &given = questions[i].answer;
        const QString shown = given.isEmpty()                  ? LostUnanswered
                              : !judge                         ? given
                              : given == QLatin1String("1") ? LostJudgeTrue
                                                               : LostJudgeFalse;
        answers << QStringLiteral("%1.%2").arg(i + 1).arg(shown);
    }
    return answers.join(QLatin1Char(' '));
}

} // namespace

platform::MessageRequest LostResultMessage(const ExamResult &result, bool gradedByServer)
{
    using namespace gradingtexts;
    const QString lineBreak = QStringLiteral("\r\n");
    platform::MessageRequest message;
    message.icon = platform::MessageIcon::Exclamation;
    message.buttons = platform::MessageButtons::YesNo;
    message.defaultButton = platform::MessageAnswer::Yes;
    if (!gradedByServer) {
        message.text = ResultLost + lineBreak + LostStudentLabel + result.studentId + QStringLiteral("  ")
                       + LostTotalLabel + formatNumber(result.total) + lineBreak + result.remark;
    } else {
        // Without the keys the true/false and choice parts would read 0 and the total
        // be false: only what this computer knows is shown.
        QString sections;
        for (int i = 0; i < AssemblySectionCount; ++i)
            sections += RemarkSections[size_t(i)].before + formatNumber(result.sections[size_t(i)])
                        + RemarkSections[size_t(i)].after;
        message.text = ResultLost + lineBreak + LostStudentLabel + result.studentId + lineBreak + LostGradedByServer
                       + lineBreak + sections;
        message.detail = LostJudgeAnswers + answersText(result.judge, true) + lineBreak + LostChoiceAnswers
                         + answersText(result.choice, false);
    }
    message.text += lineBreak + LostRetryQuestion;
    return message;
}

QString HandInSummary(int unansweredJudge, int unansweredChoice)
{
    using namespace gradingtexts;
    const QString lineBreak = QStringLiteral("\r\n");
    return UnansweredJudge + QString::number(unansweredJudge) + lineBreak + UnansweredChoice
           + QString::number(unansweredChoice) + lineBreak + HandInQuestion;
}

void GradeAndRecordExam(ExamPaper &paper, QWidget *parent)
{
    // From here on no tick, page or answer changes the paper.
    paper.beginHandIn();
    const ExamResult result = paper.result(platform::seams().now().date());
    const GradedPaper graded = paper.grade();

    // Before the student is shown anything: a crash from here on loses nothing.
    ExamConnection *db = paper.connection();
    const WrittenAhead ahead = writeResultAhead(db ? db->path() : resultDatabaseFile(), result);

    // The summary only informs: however it is closed, the paper is handed in.
    tell(parent, HandInSummary(graded.unansweredJudge, graded.unansweredChoice));

    StoredResult stored;
    {
        // The hourglass: a locked file or a slow server may hold the hand-in for a few seconds.
        platform::BusyCursor busy;
        stored = storeResultWrittenAhead(db, result, ahead);
    }
    // Neither the database nor any journal file took it: the paper is not given up.
    // It stays here, with its code, and is tried again for as long as the invigilator
    // asks; then it is held in memory and tried every half minute while the program
    // runs (retryHeldResults).
    const bool gradedByServer = db && db->usesExamFunctions();
    while (stored.outcome == StoreOutcome::Lost) {
        platform::MessageRequest lost = LostResultMessage(result, gradedByServer);
        lost.parent = parent;
        if (platform::showMessage(lost) != platform::MessageAnswer::Yes) {
            holdUnsavedResult(db ? db->path() : resultDatabaseFile(), result);
            return;
        }
        platform::BusyCursor busy;
        stored = storeResultWrittenAhead(db, result, WrittenAhead());
    }
    if (stored.outcome == StoreOutcome::Journaled && stored.refused)
        tell(parent, gradingtexts::ResultRefusedByServer);
    else if (stored.outcome == StoreOutcome::Journaled)
        tell(parent, gradingtexts::ResultJournaled);
}

bool HandInIfConfirmed(ExamPaper &paper, QWidget *page)
{
    if (paper.handInStarted())
        return true;
    platform::MessageRequest question;
    question.parent = page;
    question.text = HandInQuestion;
    question.icon = platform::MessageIcon::Exclamation;
    question.buttons = platform::MessageButtons::YesNo;
    question.defaultButton = platform::MessageAnswer::No;
    if (platform::showMessage(question) != platform::MessageAnswer::Yes)
        return paper.handInStarted();
    GradeAndRecordExam(paper, page);
    return true;
}

} // namespace exam
