#pragma once
// A stored result's paper as the teachers read it: the result's head, its nine
// section scores (read out of the remark), and each question as it was drawn with
// the answer the student gave, the bank's answer at the sitting and whether it was
// right (tblGradeAnswer). And, per question of a bank, how often it was drawn and
// answered right. The same statements on the file and on the classroom server.
#include "Grades.h"
#include "Import.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

enum class PaperKind { Judge, Choice };

struct PaperQuestion {
    PaperKind kind = PaperKind::Judge;
    int position = 0;          // 1 … 20 (true/false) or 1 … 10 (choice), as drawn
    qint64 questionId = 0;
    QString content;
    QStringList options;       // A … D of a choice question
    QString answer;            // "1", "0" or "" (true/false); "A" … "D" or "" (choice)
    QString rightAnswer;       // the bank's answer at the sitting
    bool correct = false;
};

struct StoredPaper {
    QString gradeId;
    QString studentId;
    QString studentName;       // empty when the number is not in tblStudent
    QString dateText;          // yyyy-mm-dd where the stored date reads as one
    double total = 0;
    double fullMarks = 955;
    QString remark;
    std::optional<SectionScores> sections;
    QList<PaperQuestion> judge;    // by position
    QList<PaperQuestion> choice;   // by position
    // Older results were stored before the papers were: they have no questions.
    bool hasQuestions() const { return !judge.isEmpty() || !choice.isEmpty(); }
};

// Reads the result `gradeId` and its questions. False with the reason when the
// result cannot be read or there is none of that key; a database without the
// papers' table gives the result without questions.
bool loadPaper(exam::ExamConnection &db, const QString &gradeId, StoredPaper *paper, QString *error);

// The nine sections in the remark's order: their names and full marks.
QString sectionName(int section);
double sectionFullMarks(int section);

// An answer in words: 正确 / 错误 for true/false, the letter for a choice, 未答 when none.
QString answerText(PaperKind kind, const QString &answer);
// √ 对 or × 错.
QString verdictText(bool correct);
// A choice question's text with its options under it ("A．…"), one a line.
QString questionText(const PaperQuestion &question);
// "答对 n 题 / 共 m 题".
QString rightCountText(const QList<PaperQuestion> &questions);

struct QuestionStats {
    int drawn = 0;     // papers it was drawn in
    int right = 0;     // of those, answered right
    // "73%" of the drawn rounded to a whole percent; "—" when never drawn.
    QString rateText() const;
};
// How often each question of a bank (Judge or Select) was drawn and answered right,
// by question key. Empty when the database keeps no papers yet; false with the
// reason when they cannot be read.
bool loadQuestionStats(exam::ExamConnection &db, ImportKind bank, QHash<qint64, QuestionStats> *stats,
                       QString *error);

} // namespace ostrelin
