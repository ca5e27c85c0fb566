#pragma once
// Drawing the questions of the true/false and multiple-choice pages from their
// banks, with no widgets: which questions, in which order, with their texts.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace exam {

class ExamConnection;

inline constexpr int JudgeQuestionCount = 20;
inline constexpr int SelectQuestionCount = 10;

// `count` distinct numbers in 1 … bankSize, each uniform: a number equal to one drawn
// before it is drawn again (and compared again from the first) until it is new.
// Needs 0 <= count <= bankSize.
std::vector<int> DrawQuestionNumbers(int count, int bankSize, quint32 seed);

// One question of a paper, as drawn and as answered. Answers are "1" (true, 正确) or
// "0" (false, 错误) for a true/false statement and "A" … "D" for a choice question;
// empty while unanswered.
struct DrawnQuestion {
    QVariant key;          // SubjectJudge_Id or SubjectSelect_Id
    QString content;
    QStringList options;   // A, B, C, D (multiple choice only)
    QString rightAnswer;   // the bank's Result when the question was drawn
    QString answer;        // the student's

    bool answered() const { return !answer.isEmpty(); }
    bool isRight() const { return answered() && answer == rightAnswer; }
};

// The bank's Result as an answer: a stored number 1 reads "1", blanks are dropped.
QString answerText(const QVariant &result);

enum class DrawOutcome {
    Drawn,
    BankTooSmall,     // fewer questions of the subject than the page shows
    BankUnreadable,   // no database, or its bank could not be read
};

struct QuestionDrawResult {
    DrawOutcome outcome = DrawOutcome::BankUnreadable;
    // In page order; fewer than the page shows only when the bank shrank while it
    // was being read (loading stops at the first question that is not there).
    std::vector<DrawnQuestion> questions;
};

// From the bank the connection reads (the file, or a server as its owner). The exam
// computers' role reads no bank: the server draws for it (ExamServerRole.h).
QuestionDrawResult DrawJudgeQuestions(ExamConnection *db, const QString &subjectId, quint32 seed);
QuestionDrawResult DrawSelectQuestions(ExamConnection *db, const QString &subjectId, quint32 seed);

} // namespace exam
