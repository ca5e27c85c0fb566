#pragma once
// One sitting of the exam, from the login to the hand-in: the student, the seven
// assembly section scores, the questions drawn for pages 8 and 9 with their right
// answers, the answers as the student gives them, and the connection the sitting
// reads from. The pages show and change it; the grading reads nothing else.
//
// Once the hand-in has begun the paper is closed: no score, answer or page changes
// it any more, whatever the clock or a message loop does meanwhile.
#include "ExamScoring.h"
#include "ExamSession.h"
#include "QuestionDraw.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace exam {

class ExamConnection;
struct ExamResult;

struct PaperQuestions {
    DrawOutcome outcome = DrawOutcome::BankUnreadable;
    std::vector<DrawnQuestion> questions;   // in page order
};

// Keeps this process's memory (a sitting's hand-in secret) from other processes of
// the same user: not dumpable, so /proc/<pid>/mem and ptrace need the administrator.
void keepMemoryFromOtherProcesses();

class ExamPaper {
public:
    // `student` holds the subject, the student's number and name; its section scores
    // start at zero whatever it holds. `db` may be null (a test of the pages alone).
    // `sittingId` is the sitting the server opened at the login (the exam role), with
    // `handInSecret`, the secret its sheet is coded with (ExamServerRole.h); a paper
    // of the file or of the owner makes its own id and has no secret.
    ExamPaper(ExamConnection *db, const ExamSessionState &student, const QString &sittingId = {},
              const QByteArray &handInSecret = {});

    // Unique to this sitting: the result's id in the journal, so one sitting gives
    // one row however often its storing is tried.
    QString sittingId() const { return sittingId_; }
    const ExamSessionState &session() const { return session_; }
    ExamConnection *connection() const { return db_; }

    // Draws both question pages' questions with their right answers (the true/false
    // page's first, as the pages are shown). Called right after the login, while the
    // database is known to answer. With the exam role the questions are the ones the
    // server drew for the sitting, without their answers, and the seeds are not used.
    void drawQuestions(quint32 judgeSeed, quint32 choiceSeed);
    // A page whose bank could not be read at the start tries again when it is shown.
    void drawJudgeAgainIfUnread(quint32 seed);
    void drawChoiceAgainIfUnread(quint32 seed);

    const PaperQuestions &judge() const { return judge_; }
    const PaperQuestions &choice() const { return choice_; }

    // The student's answers; an index outside the drawn questions, or an answer after
    // the hand-in began, changes nothing.
    void answerJudge(int index, bool isTrue);
    void answerChoice(int index, const QString &letter);
    // Written by an assembly page when its test is completed.
    void setSectionScore(double ExamSessionState::*section, double score);

    // True the first time: the paper is then closed. Later calls return false.
    bool beginHandIn();
    bool handInStarted() const { return handInStarted_; }

    GradedPaper grade() const;
    // The result of this sitting on `date`, with its answer sheet (and, with the exam
    // role, the sheet's code), ready to store. Once the hand-in has begun the code is
    // made once and the sitting's secret wiped: its bytes overwritten in place, in every
    // copy that shares them (the login's), so no later reader of this process's memory
    // finds it.
    ExamResult result(const QDate &date) const;

private:
    QString sittingId_;
    mutable QByteArray handInSecret_;
    mutable QString handInCode_;   // made at the hand-in, when the secret is wiped
    ExamConnection *db_ = nullptr;
    ExamSessionState session_;
    PaperQuestions judge_;
    PaperQuestions choice_;
    bool handInStarted_ = false;
};

} // namespace exam
