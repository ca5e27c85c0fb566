#include "ExamStatements.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace exam {

namespace {
const QString ConnectionHead = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const QString ConnectionTail = QStringLiteral(
    "\\DataBase\\KORVANE.mdb;Persist Security Info=False;Jet OLEDB:Database Password=prawdukelm");
} // namespace

QString examConnectionString(const QString &baseFolder)
{
    return ConnectionHead + baseFolder + ConnectionTail;
}

ConnectionSettings parseConnectionString(const QString &connectionString)
{
    ConnectionSettings settings;
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1);
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            settings.dataSource = QString(value).replace(QLatin1Char('\\'), QLatin1Char('/'));
        else if (key.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0)
            settings.password = value;
    }
    return settings;
}

QString formatNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");   // also for -0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

namespace {
// A text value as it is bound. A NUL would cut the text short for every tool that
// reads the file's texts as C strings, and a server takes none: it becomes U+FFFD,
// a character no stored value holds, as it did when values stood in the text.
QString boundText(const QString &text)
{
    return QString(text).replace(QChar(u'\0'), QChar(0xFFFD));
}

// A number value as it is bound: a whole number as an integer, as "17" written in a
// statement is one (a key column declared as text then compares it as "17", not
// "17.0"); any other as a double.
QVariant boundNumber(double value)
{
    constexpr double LargestExactWhole = 9007199254740992.0;   // 2^53
    if (value == std::floor(value) && std::fabs(value) <= LargestExactWhole)
        return QVariant(qlonglong(value));
    return QVariant(value);
}
} // namespace

namespace statements {

Statement studentLookup(const QString &typedStudentNumber)
{
    return {QStringLiteral("select * from tblStudent where Student_Id=?"), {boundText(typedStudentNumber.trimmed())}};
}

Statement judgeBankSize(const QString &subjectId)
{
    return {QStringLiteral("select count(*) as RstCount from tblSubjectJudge where Subject_Id=?"), {boundText(subjectId)}};
}

Statement judgeBank(const QString &subjectId)
{
    return {QStringLiteral("select * from tblSubjectJudge where Subject_Id=? order by SubjectJudge_Id"), {boundText(subjectId)}};
}

Statement selectBankSize(const QString &subjectId)
{
    return {QStringLiteral("select count(*) as RstCount from tblSubjectSelect where Subject_Id=?"), {boundText(subjectId)}};
}

Statement selectBank(const QString &subjectId)
{
    return {QStringLiteral("select * from tblSubjectSelect where Subject_Id=? order by SubjectSelect_Id "), {boundText(subjectId)}};
}

Statement judgeAnswer(double questionKey)
{
    return {QStringLiteral("select Result from tblSubjectJudge where SubjectJudge_Id=?"), {boundNumber(questionKey)}};
}

Statement selectAnswer(double questionKey)
{
    return {QStringLiteral("select Result from tblSubjectSelect where SubjectSelect_Id=?"), {boundNumber(questionKey)}};
}

Statement dailyKeyCount(const QString &table, const QString &dateColumn, const QDate &date)
{
    return {QStringLiteral("select count(*) as rsCount from ") + table + QStringLiteral(" ") + QStringLiteral("where ")
                + dateColumn + QStringLiteral("=?"),
            {date.toString(QStringLiteral("yyyy/MM/dd"))}};
}

Statement dailyKeyList(const QString &table, const QString &dateColumn, const QString &keyColumn, const QDate &date)
{
    return {QStringLiteral("select * from ") + table + QStringLiteral(" ") + QStringLiteral("where ") + dateColumn
                + QStringLiteral("=? ") + QStringLiteral("order by len(") + keyColumn + QStringLiteral("),") + keyColumn,
            {date.toString(QStringLiteral("yyyy/MM/dd"))}};
}

Statement gradeInsert(const QString &key, const QString &studentId, const QDate &date, double total,
                      const QString &remark)
{
    return {QStringLiteral("insert into tblgrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,")
                + QStringLiteral("TestSumGrade,Remark) ") + QStringLiteral("values(?,?,'01',?,") + QStringLiteral("955")
                + QStringLiteral(",?,?)"),
            {boundText(key), boundText(studentId), date.toString(QStringLiteral("yyyy-MM-dd")), boundNumber(total), boundText(remark)}};
}

} // namespace statements
} // namespace exam
