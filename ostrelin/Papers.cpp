/*
 * Reads one stored result with the questions drawn for it, and per-question draw counts, from the
 * exam database, and turns stored answers and section texts into display text. loadPaper fills a
 * StoredPaper first from tblGrade joined to tblStudent. It then reads tblGradeAnswer, but only
 * when that table exists. loadQuestionStats groups the same tblGradeAnswer rows by question. Both
 * use the kind words "judge" and "choice" stored in its Kind column. sectionName and
 * sectionFullMarks read the nine section texts from exam::gradingtexts::RemarkSections.
 */
#include "Papers.h"

#include "exam/ExamConnection.h"
#include "exam/ExamTables.h"
#include "exam/GradingTexts.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace ostrelin {

namespace {

// These are the words stored in tblGradeAnswer.Kind. loadPaper treats any word other than "choice"
// as true/false, and loadQuestionStats maps the Select bank to "choice".
const QString JudgeKind = QStringLiteral("judge");
const QString ChoiceKind = QStringLiteral("choice");

// A stored date as yyyy-mm-dd where it reads as a day in any of the forms the
// database takes ("2003/11/3", "2003-11-03 10:15:00"), else as stored.
QString dateText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    // Matches a four-digit year and a one- or two-digit month and day separated by "-" or "/",
    // optionally followed by a space or "T" and anything. "2003/11/3" gives "2003-11-03".
    static const QRegularExpression day(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T].*)?$"));
    const QRegularExpressionMatch m = day.match(value.toString());
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                    : QDate();
    // A date that matches but is not a real day, such as 2003-02-30, makes an invalid QDate, and
    // the stored text is returned instead.
    return date.isValid() ? date.toString(Qt::ISODate) : value.toString();
}

} // namespace

bool loadPaper(exam::ExamConnection &db, const QString &gradeId, StoredPaper *paper, QString *error)
{
    *paper = StoredPaper{};
    exam::ExamCursor grade = db.openCursor(
        QStringLiteral("select g.Grade_Id, g.Student_Id, s.StudentName, g.Test_Date, g.TestSumGrade, "
                       "g.ExamPaperSumGrade, g.Remark "
                       "from tblGrade g left join tblStudent s on s.Student_Id = g.Student_Id where g.Grade_Id = ?"),
        {gradeId});
    if (!grade.isOpen()) {
        *error = QStringLiteral("读不出成绩“%1”：%2").arg(gradeId, grade.error());
        return false;
    }
    if (grade.eof()) {
        *error = QStringLiteral("数据库里没有成绩“%1”，也许刚被删除了。").arg(gradeId);
        return false;
    }
    paper->gradeId = grade.value(QStringLiteral("Grade_Id")).toString();
    paper->studentId = grade.value(QStringLiteral("Student_Id")).toString();
    // The left join gives a null name when the number is not in tblStudent, and that reads as
    // empty text.
    paper->studentName = grade.value(QStringLiteral("StudentName")).toString();
    paper->dateText = dateText(grade.value(QStringLiteral("Test_Date")));
    paper->total = grade.value(QStringLiteral("TestSumGrade")).toDouble();
    paper->fullMarks = grade.value(QStringLiteral("ExamPaperSumGrade")).toDouble();
    paper->remark = grade.value(QStringLiteral("Remark")).toString();
    paper->sections = splitRemark(paper->remark);
    // The head's cursor is closed before the questions' cursor opens.
    grade.close();

    // Without the table the call still succeeds with the head only, and hasQuestions() is then
    // false.
    if (!db.hasTable(exam::tables::GradeAnswer))
        return true;
    // Sorting by Kind then Position gives each list in the order it was drawn.
    exam::ExamCursor questions = db.openCursor(
        QStringLiteral("select Kind, Position, Question_Id, Content, OptionA, OptionB, OptionC, OptionD, Answer, "
                       "RightAnswer, Correct from tblGradeAnswer where Grade_Id = ? order by Kind, Position"),
        {paper->gradeId});
    if (!questions.isOpen()) {
        *error = QStringLiteral("读不出成绩“%1”的试卷：%2").arg(gradeId, questions.error());
        return false;
    }
    for (; !questions.eof(); questions.moveNext()) {
        PaperQuestion question;
        const QString kind = questions.value(QStringLiteral("Kind")).toString();
        question.kind = kind == ChoiceKind ? PaperKind::Choice : PaperKind::Judge;
        question.position = questions.value(QStringLiteral("Position")).toInt();
        question.questionId = questions.value(QStringLiteral("Question_Id")).toLongLong();
        question.content = questions.value(QStringLiteral("Content")).toString();
        // Only choice questions get options. True/false questions keep an empty list, so
        // questionText shows their content alone.
        if (question.kind == PaperKind::Choice) {
            for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
                question.options << questions.value(QString::fromLatin1(option)).toString();
        }
        question.answer = questions.value(QStringLiteral("Answer")).toString();
        question.rightAnswer = questions.value(QStringLiteral("RightAnswer")).toString();
        // Only a stored 1 counts as correct.
        question.correct = questions.value(QStringLiteral("Correct")).toInt() == 1;
        (question.kind == PaperKind::Choice ? paper->choice : paper->judge).append(question);
    }
    return true;
}

QString sectionName(int section)
{
    // The remark's own words: the text before the score, less its opening and bracket.
    QString name = exam::gradingtexts::RemarkSections.at(std::size_t(section)).before;
    // Keeps the text after the first full-width colon, or the whole text when there is none, since
    // -1 + 1 is 0. The chop then drops the last character.
    name = name.mid(name.indexOf(QStringLiteral("：")) + 1);
    name.chop(1);   // （
    return name;
}

double sectionFullMarks(int section)
{
    static const QRegularExpression marks(QStringLiteral("/(\\d+)分"));
    return marks.match(exam::gradingtexts::RemarkSections.at(std::size_t(section)).after).captured(1).toDouble();
}

QString answerText(PaperKind kind, const QString &answer)
{
    const QString given = answer.trimmed();
    if (given.isEmpty())
        return QStringLiteral("未答");
    if (kind == PaperKind::Choice)
        return given;
    // On a true/false question only "1" reads as 正确, and any other given answer reads as 错误.
    return given == QLatin1String("1") ? QStringLiteral("正确") : QStringLiteral("错误");
}

QString verdictText(bool correct)
{
    return correct ? QStringLiteral("√ 对") : QStringLiteral("× 错");
}

QString questionText(const PaperQuestion &question)
{
    QString text = question.content;
    for (int k = 0; k < question.options.size(); ++k)
        text += QStringLiteral("\n%1．%2").arg(QChar(u'A' + k)).arg(question.options.at(k));
    return text;
}

QString rightCountText(const QList<PaperQuestion> &questions)
{
    const auto right = std::count_if(questions.begin(), questions.end(), [](const PaperQuestion &q) { return q.correct; });
    return QStringLiteral("答对 %1 题 / 共 %2 题").arg(right).arg(questions.size());
}

QString QuestionStats::rateText() const
{
    if (drawn <= 0)
        return QStringLiteral("—");
    // 11 right of 15 drawn gives 73.33, which std::lround rounds to "73%".
    return QStringLiteral("%1%").arg(std::lround(100.0 * right / drawn));
}

bool loadQuestionStats(exam::ExamConnection &db, ImportKind bank, QHash<qint64, QuestionStats> *stats,
                       QString *error)
{
    // Cleared first, so a database without papers gives an empty map rather than old entries.
    stats->clear();
    if (!db.hasTable(exam::tables::GradeAnswer))
        return true;
    // Each row is one question key, with count(*) as the number of papers it was drawn in and the
    // sum of Correct as its right count.
    exam::ExamCursor counts = db.openCursor(
        QStringLiteral("select Question_Id, count(*) as Drawn, sum(Correct) as RightCount from tblGradeAnswer "
                       "where Kind = ? group by Question_Id"),
        {bank == ImportKind::Select ? ChoiceKind : JudgeKind});
    if (!counts.isOpen()) {
        *error = QStringLiteral("读不出各题的作答统计：%1").arg(counts.error());
        return false;
    }
    for (; !counts.eof(); counts.moveNext()) {
        // operator[] adds an entry for a key not yet in the map.
        QuestionStats &entry = (*stats)[counts.value(QStringLiteral("Question_Id")).toLongLong()];
        entry.drawn = counts.value(QStringLiteral("Drawn")).toInt();
        entry.right = counts.value(QStringLiteral("RightCount")).toInt();
    }
    return true;
}

} // namespace ostrelin
