#include "ExamStatements.h"

#include <QLocale>
#include <QStringList>

namespace exam {

namespace {
const QString kConnectionHead = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const QString kConnectionTail = QStringLiteral(
    "\\DataBase\\KORVANE.mdb;Persist Security Info=False;Jet OLEDB:Database Password=prawdukelm");
} // namespace

QString examConnectionString(const QString &baseFolder)
{
    return kConnectionHead + baseFolder + kConnectionTail;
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

QString escapeSqlText(const QString &text)
{
    QString body = text;
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    body.replace(QChar(u'\0'), QChar(0xFFFD));
    return body;
}

namespace statements {

QString studentLookup(const QString &typedStudentNumber)
{
    return QStringLiteral("select * from tblStudent where Student_Id='")
           + escapeSqlText(typedStudentNumber.trimmed()) + QStringLiteral("'");
}

QString judgeBankSize(const QString &subjectId)
{
    return QStringLiteral("select count(*) as RstCount from tblSubjectJudge where Subject_Id='")
           + escapeSqlText(subjectId) + QStringLiteral("'");
}

QString judgeBank(const QString &subjectId)
{
    return QStringLiteral("select * from tblSubjectJudge where Subject_Id='")
           + escapeSqlText(subjectId) + QStringLiteral("' order by SubjectJudge_Id");
}

QString selectBankSize(const QString &subjectId)
{
    return QStringLiteral("select count(*) as RstCount from tblSubjectSelect where Subject_Id='")
           + escapeSqlText(subjectId) + QStringLiteral("'");
}

QString selectBank(const QString &subjectId)
{
    return QStringLiteral("select * from tblSubjectSelect where Subject_Id='")
           + escapeSqlText(subjectId) + QStringLiteral("' order by SubjectSelect_Id ");
}

QString judgeAnswer(double questionKey)
{
    return QStringLiteral("select Result from tblSubjectJudge where SubjectJudge_Id=")
           + formatNumber(questionKey);
}

QString selectAnswer(double questionKey)
{
    return QStringLiteral("select Result from tblSubjectSelect where SubjectSelect_Id=")
           + formatNumber(questionKey);
}

QString dailyKeyCount(const QString &table, const QString &dateColumn, const QDate &date)
{
    return QStringLiteral("select count(*) as rsCount from ") + table + QStringLiteral(" ")
           + QStringLiteral("where ") + dateColumn + QStringLiteral("='")
           + date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("'");
}

QString dailyKeyList(const QString &table, const QString &dateColumn, const QString &keyColumn,
                     const QDate &date)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" ")
           + QStringLiteral("where ") + dateColumn + QStringLiteral("='")
           + date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("' ")
           + QStringLiteral("order by len(") + keyColumn + QStringLiteral("),") + keyColumn;
}

QString gradeInsert(const QString &key, const QString &studentId, const QDate &date,
                    double total, const QString &remark)
{
    return QStringLiteral("insert into tblgrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,")
           + QStringLiteral("TestSumGrade,Remark) ")
           + QStringLiteral("values('") + escapeSqlText(key) + QStringLiteral("','")
           + escapeSqlText(studentId) + QStringLiteral("','01','")
           + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("',")
           + QStringLiteral("955") + QStringLiteral(",") + formatNumber(total)
           + QStringLiteral(",'") + escapeSqlText(remark) + QStringLiteral("')");
}

} // namespace statements
} // namespace exam
