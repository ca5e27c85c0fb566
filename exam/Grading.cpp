#include "Grading.h"
#include "ExamConnection.h"
#include "ExamPageTexts.h"
#include "ExamPaper.h"
#include "ExamStatements.h"
#include "GradingTexts.h"
#include "ResultJournal.h"
#include "platform/Seams.h"

#include <QApplication>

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

// The hourglass while the result goes to the database: a locked file or a slow server
// may hold the hand-in for a few seconds.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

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
        BusyCursor busy;
        stored = storeResultWrittenAhead(db, result, ahead);
    }
    if (stored.outcome == StoreOutcome::Journaled && stored.refused)
        tell(parent, gradingtexts::ResultRefusedByServer);
    else if (stored.outcome == StoreOutcome::Journaled)
        tell(parent, gradingtexts::ResultJournaled);
    else if (stored.outcome == StoreOutcome::Lost)
        tell(parent, gradingtexts::ResultLost + QStringLiteral("\r\n") + gradingtexts::LostStudentLabel
                         + result.studentId + QStringLiteral("  ") + gradingtexts::LostTotalLabel
                         + formatNumber(result.total) + QStringLiteral("\r\n") + result.remark);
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
