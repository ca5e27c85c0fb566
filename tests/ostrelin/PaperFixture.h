#pragma once
// Stored papers for the teachers' paper view: the questions of two of the demo
// results (ManagerFixture.h fillDemo) in the papers' table the exam's tables include,
// drawn from the demo banks and answered as their remarks say.
//   CJ-2026-03-02-1 (判断题 47.5, 选择题 45): true/false keys 1 … 20 at places 1 … 20,
//     the third answered wrong; choice keys 1 … 10, the tenth unanswered.
//   CJ-2026-04-10-1 (50, 50): true/false keys 30 down to 11, choice keys 10 down to 1,
//     all right.
//   CJ-2026-03-02-2 and CJ-2026-05-01-1 were stored before papers were kept: no rows.
#include "exam/ExamConnection.h"
#include "tests/exam/ExamTestDb.h"

#include <QString>

// The bank's answer to a true/false question flipped: a wrong answer.
inline QString otherJudgeAnswer(const QString &right) { return right == QLatin1String("1") ? "0" : "1"; }

inline void addJudgeQuestion(exam::ExamConnection &db, const QString &gradeId, int position, int key, bool right)
{
    exam::ExamCursor bank = db.openCursor(
        QStringLiteral("select content, Result from tblSubjectJudge where SubjectJudge_Id = ?"), {key});
    if (!bank.isOpen() || bank.eof())
        qFatal("no true/false question %d", key);
    const QString result = bank.value(QStringLiteral("Result")).toString();
    mustExecute(db, QStringLiteral("insert into tblGradeAnswer values(?, 'judge', ?, ?, ?, null, null, null, null, ?, ?, ?)"),
                {gradeId, position, key, bank.value(QStringLiteral("content")), right ? result : otherJudgeAnswer(result),
                 result, right ? 1 : 0});
}

// `given`: the letter chosen; empty for none, "right" for the bank's own.
inline void addChoiceQuestion(exam::ExamConnection &db, const QString &gradeId, int position, int key,
                              const QString &given)
{
    exam::ExamCursor bank = db.openCursor(QStringLiteral("select * from tblSubjectSelect where SubjectSelect_Id = ?"),
                                          {key});
    if (!bank.isOpen() || bank.eof())
        qFatal("no choice question %d", key);
    const QString result = bank.value(QStringLiteral("Result")).toString();
    const QString answer = given == QLatin1String("right") ? result : given;
    mustExecute(db, QStringLiteral("insert into tblGradeAnswer values(?, 'choice', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {gradeId, position, key, bank.value(QStringLiteral("content")), bank.value(QStringLiteral("OptionA")),
                 bank.value(QStringLiteral("OptionB")), bank.value(QStringLiteral("OptionC")),
                 bank.value(QStringLiteral("OptionD")), answer, result, answer == result ? 1 : 0});
}

inline void addDemoPapers(exam::ExamConnection &db)
{
    for (int p = 1; p <= 20; ++p)
        addJudgeQuestion(db, QStringLiteral("CJ-2026-03-02-1"), p, p, p != 3);
    for (int p = 1; p <= 10; ++p)
        addChoiceQuestion(db, QStringLiteral("CJ-2026-03-02-1"), p, p, p == 10 ? QString() : QStringLiteral("right"));
    for (int p = 1; p <= 20; ++p)
        addJudgeQuestion(db, QStringLiteral("CJ-2026-04-10-1"), p, 31 - p, true);
    for (int p = 1; p <= 10; ++p)
        addChoiceQuestion(db, QStringLiteral("CJ-2026-04-10-1"), p, 11 - p, QStringLiteral("right"));
}
