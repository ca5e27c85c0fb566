/*
 * Picks distinct question numbers from a seeded generator, then walks a bank cursor to each number
 * and copies that row's key, text, right answer and, for choice questions, its four options. The
 * true/false and choice pages share one routine and differ only in statements, key column, count
 * and whether options are read.
 */
#include "QuestionDraw.h"
#include "ExamConnection.h"
#include "ExamStatements.h"

#include <algorithm>
#include <random>

namespace exam {

std::vector<int> DrawQuestionNumbers(int count, int bankSize, quint32 seed)
{
    std::vector<int> drawn;
    // Without this guard the rejection loop below could never find enough new numbers and would
    // not end.
    if (count <= 0 || bankSize < count)
        return drawn;
    // The same seed and bank size give the same numbers in the same order with the same standard
    // library.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> number(1, bankSize);
    while (int(drawn.size()) < count) {
        int candidate = number(generator);
        // Example: with bankSize 3 and count 3, draws 2, 2, 3, 1 keep 2, redraw the repeated 2,
        // then keep 3 and 1.
        while (std::find(drawn.begin(), drawn.end(), candidate) != drawn.end())
            candidate = number(generator);
        drawn.push_back(candidate);
    }
    return drawn;
}

QString answerText(const QVariant &result)
{
    return result.isNull() ? QString() : result.toString().trimmed();
}

namespace {

struct BankStatements {
    Statement size;
    Statement bank;
};

BankStatements bankStatements(const QString &subjectId, bool choice)
{
    return choice ? BankStatements{statements::selectBankSize(subjectId), statements::selectBank(subjectId)}
                  : BankStatements{statements::judgeBankSize(subjectId), statements::judgeBank(subjectId)};
}

QuestionDrawResult drawQuestions(ExamConnection *db, const BankStatements &sql, const QString &keyColumn, int count,
                                 bool withOptions, quint32 seed)
{
    QuestionDrawResult result;
    if (!db)
        return result;
    ExamCursor size = db->openCursor(sql.size);
    if (!size.isOpen())
        return result;
    // An empty count reads as 0, as a bank of no questions.
    const int bankSize = size.eof() ? 0 : size.value(QStringLiteral("RstCount")).toInt();
    size.close();
    // The size is checked before the bank is opened, so a short bank never reaches the draw.
    if (bankSize < count) {
        result.outcome = DrawOutcome::BankTooSmall;
        return result;
    }
    const std::vector<int> numbers = DrawQuestionNumbers(count, bankSize, seed);
    ExamCursor bank = db->openCursor(sql.bank);
    // A bank that cannot be opened leaves the outcome at BankUnreadable.
    if (!bank.isOpen())
        return result;
    result.outcome = DrawOutcome::Drawn;
    for (int number : numbers) {
        // Numbers are 1-based: number 5 moves four rows past the first.
        bank.moveFirst();
        bank.move(number - 1);
        // The loop stops at the first row that is not there, so the result holds fewer questions
        // but stays Drawn.
        if (bank.eof())
            break;
        DrawnQuestion question;
        question.key = bank.value(keyColumn);
        question.content = bank.value(QStringLiteral("content")).toString();
        // The right answer comes with the question, while the bank is known to answer:
        // grading never goes back to the database.
        question.rightAnswer = answerText(bank.value(QStringLiteral("Result")));
        if (withOptions)
            for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
                question.options.append(bank.value(QLatin1String(option)).toString());
        result.questions.push_back(question);
    }
    bank.close();
    return result;
}

} // namespace

// True/false page: no options are read.
QuestionDrawResult DrawJudgeQuestions(ExamConnection *db, const QString &subjectId, quint32 seed)
{
    return drawQuestions(db, bankStatements(subjectId, false), QStringLiteral("SubjectJudge_Id"),
                         JudgeQuestionCount, false, seed);
}

// Choice page: options A to D are read in that order.
QuestionDrawResult DrawSelectQuestions(ExamConnection *db, const QString &subjectId, quint32 seed)
{
    return drawQuestions(db, bankStatements(subjectId, true), QStringLiteral("SubjectSelect_Id"),
                         SelectQuestionCount, true, seed);
}

} // namespace exam
