/*
 * Holds one sitting's state and refuses changes once handInStarted_ is set. drawQuestions fills
 * both pages through drawPage, which takes the server's draw when the connection uses the exam
 * functions, else draws locally with the seeds. A page left BankUnreadable may be drawn again
 * until the hand-in begins. result grades through GradePaper; after beginHandIn its first call
 * fixes the hand-in code and wipes the secret.
 */
#include "ExamPaper.h"

#include "ExamConnection.h"
#include "ExamServerRole.h"
#include "ResultJournal.h"

#include <QUuid>

#include <cstring>
#include <sys/prctl.h>

namespace exam {

namespace {

// The new draw replaces the page's questions, and any answers stored on them, wholesale.
void keepDraw(PaperQuestions &page, QuestionDrawResult draw)
{
    page.outcome = draw.outcome;
    page.questions = std::move(draw.questions);
}

// The questions of one page: the server's draw for the sitting with the exam role,
// else drawn here from the bank.
QuestionDrawResult drawPage(ExamConnection *db, const QString &sittingId, const QString &subjectId, bool choice,
                            quint32 seed)
{
    if (db && db->usesExamFunctions())
        return sittingQuestions(*db, sittingId, choice);
    return choice ? DrawSelectQuestions(db, subjectId, seed) : DrawJudgeQuestions(db, subjectId, seed);
}

} // namespace

// PR_SET_DUMPABLE 0 also stops core dumps of this process.
void keepMemoryFromOtherProcesses()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// An empty sittingId gets a fresh UUID without braces. Only the subject, number and name are
// copied, so session_'s scores keep their defaults.
ExamPaper::ExamPaper(ExamConnection *db, const ExamSessionState &student, const QString &sittingId,
                     const QByteArray &handInSecret)
    : sittingId_(sittingId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : sittingId),
      handInSecret_(handInSecret), db_(db)
{
    session_.SubjectId = student.SubjectId;
    session_.StudentId = student.StudentId;
    session_.StudentName = student.StudentName;
}

void ExamPaper::drawQuestions(quint32 judgeSeed, quint32 choiceSeed)
{
    // The journal signs with the database's secret: read now, so a hand-in that finds
    // the database away still writes lines the next delivery accepts.
    if (db_)
        loadJournalSecret(*db_);
    keepDraw(judge_, drawPage(db_, sittingId_, session_.SubjectId, false, judgeSeed));
    keepDraw(choice_, drawPage(db_, sittingId_, session_.SubjectId, true, choiceSeed));
}

void ExamPaper::drawJudgeAgainIfUnread(quint32 seed)
{
    if (judge_.outcome == DrawOutcome::BankUnreadable && !handInStarted_)
        keepDraw(judge_, drawPage(db_, sittingId_, session_.SubjectId, false, seed));
}

void ExamPaper::drawChoiceAgainIfUnread(quint32 seed)
{
    if (choice_.outcome == DrawOutcome::BankUnreadable && !handInStarted_)
        keepDraw(choice_, drawPage(db_, sittingId_, session_.SubjectId, true, seed));
}

void ExamPaper::answerJudge(int index, bool isTrue)
{
    if (handInStarted_ || index < 0 || index >= int(judge_.questions.size()))
        return;
    // Answers are stored as "1" for true and "0" for false.
    judge_.questions[size_t(index)].answer = isTrue ? QStringLiteral("1") : QStringLiteral("0");
}

void ExamPaper::answerChoice(int index, const QString &letter)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    // Only the upper-case letters A to D are accepted; "a" changes nothing.
    if (handInStarted_ || index < 0 || index >= int(choice_.questions.size()) || !letters.contains(letter))
        return;
    choice_.questions[size_t(index)].answer = letter;
}

// A null member pointer is ignored, as is any score after the hand-in began.
void ExamPaper::setSectionScore(double ExamSessionState::*section, double score)
{
    if (!handInStarted_ && section)
        session_.*section = score;
}

bool ExamPaper::beginHandIn()
{
    if (handInStarted_)
        return false;
    handInStarted_ = true;
    return true;
}

GradedPaper ExamPaper::grade() const
{
    return GradePaper(judge_.questions, choice_.questions, session_);
}

ExamResult ExamPaper::result(const QDate &date) const
{
    const GradedPaper graded = grade();
    ExamResult result;
    result.id = sittingId_;
    result.date = date;
    result.studentId = session_.StudentId;
    result.total = graded.total;
    result.remark = graded.remark;
    result.sections = graded.sections;
    result.judge = judge_.questions;
    result.choice = choice_.questions;
    result.hasSheet = true;
    // Before the hand-in the code is made afresh on each call and not kept, since answers may
    // still change.
    if (!handInStarted_) {
        result.handInCode = handInCode(handInSecret_, result);
        return result;
    }
    // The paper is closed: its code cannot change any more, and the secret is needed
    // no longer.
    if (!handInSecret_.isEmpty()) {
        handInCode_ = handInCode(handInSecret_, result);
        // Writing through constData zeroes the buffer itself, so every copy sharing it (the
        // login's) is wiped too. Later calls find the secret empty and reuse handInCode_. A paper
        // made without a secret keeps the code empty.
        std::memset(const_cast<char *>(handInSecret_.constData()), 0, size_t(handInSecret_.size()));
        handInSecret_.clear();
    }
    result.handInCode = handInCode_;
    return result;
}

} // namespace exam
