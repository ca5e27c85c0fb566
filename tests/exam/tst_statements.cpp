// The statement texts, the connection string and the pasting of values.
#include "exam/ExamStatements.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace exam;

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("full-marks") << 955.0 << "955";
        QTest::newRow("half-point") << 47.5 << "47.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative-zero") << -0.0 << "0";
        QTest::newRow("total-with-half") << 842.5 << "842.5";
        QTest::newRow("tenth-without-noise") << 0.1 << "0.1";
        QTest::newRow("large-without-exponent") << 1e20 << "100000000000000000000";
        QTest::newRow("small-without-exponent") << 2.5e-7 << "0.00000025";
        QTest::newRow("negative") << -12.5 << "-12.5";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(exam::formatNumber(value), text);
    }

    void connectionString()
    {
        const QString text = examConnectionString(QStringLiteral("C:\\Pellinor"));
        QCOMPARE(text, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Pellinor\\DataBase\\KORVANE.mdb;"
                                      "Persist Security Info=False;Jet OLEDB:Database Password=prawdukelm"));
        const ConnectionSettings settings = parseConnectionString(examConnectionString(QStringLiteral("/opt/pellinor")));
        QCOMPARE(settings.dataSource, QStringLiteral("/opt/pellinor/DataBase/KORVANE.mdb"));
        QCOMPARE(settings.password, QStringLiteral("prawdukelm"));
        QCOMPARE(settings.password.size(), 10);
    }

    void parseConnectionStringIgnoresCaseOfKeys()
    {
        const ConnectionSettings settings = parseConnectionString(
            QStringLiteral("provider=x;DATA SOURCE=/a/b.mdb;jet oledb:database password=secret;Other=1"));
        QCOMPARE(settings.dataSource, QStringLiteral("/a/b.mdb"));
        QCOMPARE(settings.password, QStringLiteral("secret"));
        QVERIFY(parseConnectionString(QStringLiteral("Data Source=/a.mdb")).password.isEmpty());
    }

    void statementTexts_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        const QDate day(2003, 11, 3);
        QTest::newRow("student-lookup-trimmed")
            << statements::studentLookup(QStringLiteral("  2026001 "))
            << "select * from tblStudent where Student_Id='2026001'";
        QTest::newRow("student-lookup-quote-doubled")
            << statements::studentLookup(QStringLiteral("O'Brien"))
            << "select * from tblStudent where Student_Id='O''Brien'";
        QTest::newRow("judge-bank-size") << statements::judgeBankSize(QStringLiteral("01"))
                                         << "select count(*) as RstCount from tblSubjectJudge where Subject_Id='01'";
        QTest::newRow("judge-bank") << statements::judgeBank(QStringLiteral("01"))
                                    << "select * from tblSubjectJudge where Subject_Id='01' order by SubjectJudge_Id";
        QTest::newRow("select-bank-size") << statements::selectBankSize(QStringLiteral("01"))
                                          << "select count(*) as RstCount from tblSubjectSelect where Subject_Id='01'";
        QTest::newRow("select-bank-ends-with-space")
            << statements::selectBank(QStringLiteral("01"))
            << "select * from tblSubjectSelect where Subject_Id='01' order by SubjectSelect_Id ";
        QTest::newRow("judge-answer") << statements::judgeAnswer(17)
                                      << "select Result from tblSubjectJudge where SubjectJudge_Id=17";
        QTest::newRow("select-answer") << statements::selectAnswer(3)
                                       << "select Result from tblSubjectSelect where SubjectSelect_Id=3";
        QTest::newRow("daily-key-count")
            << statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), day)
            << "select count(*) as rsCount from tblGrade where Test_date='2003/11/03'";
        QTest::newRow("daily-key-list")
            << statements::dailyKeyList(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                        QStringLiteral("Grade_Id"), day)
            << "select * from tblGrade where Test_date='2003/11/03' order by len(Grade_Id),Grade_Id";
        QTest::newRow("grade-insert")
            << statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"), day, 842.5,
                                       QStringLiteral("考试各个部分成绩："))
            << "insert into tblgrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,TestSumGrade,Remark) "
               "values('CJ-2003-11-03-1','2026001','01','2003-11-03',955,842.5,'考试各个部分成绩：')";
        QTest::newRow("grade-insert-quotes-escaped")
            << statements::gradeInsert(QStringLiteral("CJ-2003-11-03-2"), QStringLiteral("a'b"), day, 0,
                                       QStringLiteral("it's"))
            << "insert into tblgrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,TestSumGrade,Remark) "
               "values('CJ-2003-11-03-2','a''b','01','2003-11-03',955,0,'it''s')";
    }
    void statementTexts()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    void escapeReplacesNul()
    {
        const QString escaped = escapeSqlText(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("'b"));
        QCOMPARE(escaped, QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("''b"));
    }
};

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
