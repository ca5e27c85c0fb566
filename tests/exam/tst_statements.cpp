// The statements and their values, the connection string and the form of numbers.
#include "exam/ExamStatements.h"
#include "exam/ExamConnection.h"
#include "ExamTestDb.h"

#include <QTemporaryDir>

#include <QTest>
#include <cmath>
#include <limits>

using namespace exam;

// Declaring Statement as a metatype lets it serve as a column type in addColumn and QFETCH, which
// statementValues_data and statementValues rely on.
Q_DECLARE_METATYPE(exam::Statement)

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    // The database is made once, in the temporary folder, and every test function shares db_; a
    // folder that cannot be made fails here before any test runs.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        db_ = createExamTestDb(dir_.filePath(QStringLiteral("exam.db")));
    }
    // Runs after every test function and after every data row, emptying the four tables so each
    // row starts alone; the counts of exactly one row in gradeRowKeepsItsValues and
    // studentLookupFindsItsOwnRow depend on it.
    void cleanup()
    {
        for (const char *table : {"tblGrade", "tblStudent", "tblSubjectJudge", "tblSubjectSelect"})
            mustExecute(*db_, QStringLiteral("delete from ") + QLatin1String(table));
    }

    // The expected texts never use an exponent or trailing zeros, and they print the shortest
    // decimal that gives back the value, so 0.1 shows no binary noise.
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("full-marks") << 955.0 << "955";
        QTest::newRow("half-point") << 47.5 << "47.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero compares equal to zero, but this row also needs its text to be a plain 0
        // with no sign.
        QTest::newRow("negative-zero") << -0.0 << "0";
        QTest::newRow("total-with-half") << 842.5 << "842.5";
        QTest::newRow("tenth-without-noise") << 0.1 << "0.1";
        // 1e20 must come out as a 1 followed by twenty zeros, twenty-one digits in all.
        QTest::newRow("large-without-exponent") << 1e20 << "100000000000000000000";
        QTest::newRow("small-without-exponent") << 2.5e-7 << "0.00000025";
        QTest::newRow("negative") << -12.5 << "-12.5";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The namespace is written out because, inside the class, the bare name formatNumber means
        // this slot.
        QCOMPARE(exam::formatNumber(value), text);
    }

    // The folder is joined to DataBase and KORVANE.mdb with the separator the folder already uses:
    // backslashes after C:\Pellinor, slashes after /opt/pellinor.
    void connectionString()
    {
        const QString text = examConnectionString(QStringLiteral("C:\\Pellinor"));
        QCOMPARE(text, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Pellinor\\DataBase\\KORVANE.mdb;"
                                      "Persist Security Info=False;Jet OLEDB:Database Password=prawdukelm"));
        const ConnectionSettings settings = parseConnectionString(examConnectionString(QStringLiteral("/opt/pellinor")));
        QCOMPARE(settings.dataSource, QStringLiteral("/opt/pellinor/DataBase/KORVANE.mdb"));
        QCOMPARE(settings.password, QStringLiteral("prawdukelm"));
        // Checking the length as well shows that the parsed password stops at the end of the text
        // and picks up no trailing character.
        QCOMPARE(settings.password.size(), 10);
    }

    // Keys match whatever their case, unknown keys such as Other are passed over, and a missing
    // password key leaves the password empty.
    void parseConnectionStringIgnoresCaseOfKeys()
    {
        const ConnectionSettings settings = parseConnectionString(
            QStringLiteral("provider=x;DATA SOURCE=/a/b.mdb;jet oledb:database password=secret;Other=1"));
        QCOMPARE(settings.dataSource, QStringLiteral("/a/b.mdb"));
        QCOMPARE(settings.password, QStringLiteral("secret"));
        QVERIFY(parseConnectionString(QStringLiteral("Data Source=/a.mdb")).password.isEmpty());
    }

    // Each statement's values, in the order of its placeholders; none of them stands
    // in its text.
    void statementValues_data()
    {
        QTest::addColumn<Statement>("statement");
        QTest::addColumn<QVariantList>("values");
        const QDate day(2003, 11, 3);
        // nul holds U+0000 between a and b; replaced is what the builders must make of it, with
        // U+FFFD in place of the NUL.
        const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        const QString replaced = QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b");
        // Spaces around a typed student number are trimmed off before it is bound.
        QTest::newRow("student-lookup-trimmed") << statements::studentLookup(QStringLiteral("  2026001 "))
                                                << QVariantList{QStringLiteral("2026001")};
        // A quote stays in the bound value as typed, neither doubled nor removed.
        QTest::newRow("student-lookup-quote") << statements::studentLookup(QStringLiteral("2026001' or '1'='1"))
                                              << QVariantList{QStringLiteral("2026001' or '1'='1")};
        QTest::newRow("student-lookup-nul-replaced") << statements::studentLookup(nul) << QVariantList{replaced};
        QTest::newRow("judge-bank-size") << statements::judgeBankSize(QStringLiteral("01"))
                                         << QVariantList{QStringLiteral("01")};
        QTest::newRow("judge-bank") << statements::judgeBank(QStringLiteral("01")) << QVariantList{QStringLiteral("01")};
        QTest::newRow("select-bank-size") << statements::selectBankSize(QStringLiteral("01"))
                                          << QVariantList{QStringLiteral("01")};
        QTest::newRow("select-bank") << statements::selectBank(QStringLiteral("01")) << QVariantList{QStringLiteral("01")};
        // A whole-number key is bound as qlonglong and a key with a fraction stays a double.
        QTest::newRow("judge-answer-whole-key") << statements::judgeAnswer(17) << QVariantList{qlonglong(17)};
        QTest::newRow("select-answer-key-with-decimals") << statements::selectAnswer(3.5) << QVariantList{3.5};
        // The daily statements bind the date as yyyy/MM/dd, while gradeInsert binds it as
        // yyyy-MM-dd.
        QTest::newRow("daily-key-count-date-with-slashes")
            << statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), day)
            << QVariantList{QStringLiteral("2003/11/03")};
        QTest::newRow("daily-key-list-date-with-slashes")
            << statements::dailyKeyList(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                        QStringLiteral("Grade_Id"), day)
            << QVariantList{QStringLiteral("2003/11/03")};
        QTest::newRow("grade-insert-half-points")
            << statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"), day, 842.5,
                                       QStringLiteral("考试各个部分成绩："))
            << QVariantList{QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"), QStringLiteral("2003-11-03"),
                            842.5, QStringLiteral("考试各个部分成绩：")};
        // A total of 0 is expected as qlonglong(0), so a whole-number total is bound as an
        // integer, while 842.5 in the row above stays a double.
        QTest::newRow("grade-insert-quotes-and-nul")
            << statements::gradeInsert(QStringLiteral("CJ-2003-11-03-2"), QStringLiteral("a'b"), day, 0, nul)
            << QVariantList{QStringLiteral("CJ-2003-11-03-2"), QStringLiteral("a'b"), QStringLiteral("2003-11-03"),
                            qlonglong(0), replaced};
    }
    // Three checks per row: the values match, there is one ? for each value, and no string value
    // is pasted into the text.
    void statementValues()
    {
        QFETCH(Statement, statement);
        QFETCH(QVariantList, values);
        QCOMPARE(statement.values, values);
        // Counting every ? in the text assumes the fixed SQL holds none except the placeholders.
        QCOMPARE(statement.text.count(QLatin1Char('?')), values.size());
        for (const QVariant &value : values)
            if (value.typeId() == QMetaType::QString)
                QVERIFY2(!statement.text.contains(value.toString()), qPrintable(statement.text));
    }

    // What a statement writes comes back as it was given, and what it looks up is
    // found, on a real database (the file, or the server in the test's second run).
    void gradeRowKeepsItsValues_data()
    {
        // storedRemark is what reading the row back must give; it differs from remark only where a
        // NUL is stored as U+FFFD.
        QTest::addColumn<QString>("studentId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("storedRemark");
        // Doubled quotes come back still doubled, so nothing is undone on the way in or out.
        QTest::newRow("quote-in-every-text") << "O'Brien" << QDate(2003, 11, 3) << 842.5 << "it's ''done'' '"
                                             << "it's ''done'' '";
        QTest::newRow("nul-becomes-replacement")
            << "2026001" << QDate(2003, 11, 3) << 955.0 << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")
            << QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b");
        // A remark of 100000 characters has to survive the round trip whole.
        QTest::newRow("long-text") << "2026001" << QDate(2003, 11, 3) << 0.0 << QString(100000, QChar(u'成'))
                                   << QString(100000, QChar(u'成'));
        QTest::newRow("number-with-decimals") << "2026001" << QDate(2003, 11, 3) << 47.25 << "x" << "x";
        // On 29 February the neighbouring days checked below are 28 February and 1 March.
        QTest::newRow("leap-day") << "2026001" << QDate(2004, 2, 29) << 1.0 << "x" << "x";
        QTest::newRow("text-like-sql") << "x'); delete from tblGrade; --" << QDate(2003, 11, 3) << 1.0
                                       << "'); drop table tblStudent; --" << "'); drop table tblStudent; --";
    }
    void gradeRowKeepsItsValues()
    {
        QFETCH(QString, studentId);
        QFETCH(QDate, date);
        QFETCH(double, total);
        QFETCH(QString, remark);
        QFETCH(QString, storedRemark);
        // For 3 November 2003 the key is CJ-2003-11-03-1; it is unique because cleanup empties
        // tblGrade after each row.
        const QString key = QStringLiteral("CJ-%1-1").arg(date.toString(Qt::ISODate));
        const SqlOutcome inserted = db_->execute(statements::gradeInsert(key, studentId, date, total, remark));
        QVERIFY2(inserted.ok(), qPrintable(inserted.message));
        QCOMPARE(inserted.changes, 1);

        // dailyKeyCount gives its count in a column named rscount, holding the rows stored for
        // that exact day.
        ExamCursor count =
            db_->openCursor(statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), date));
        QVERIFY2(count.isOpen(), qPrintable(count.error()));
        QCOMPARE(count.value(QStringLiteral("rscount")).toInt(), 1);
        ExamCursor row = db_->openCursor(statements::dailyKeyList(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                                                  QStringLiteral("Grade_Id"), date));
        QVERIFY2(row.isOpen(), qPrintable(row.error()));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("Grade_Id")).toString(), key);
        QCOMPARE(row.value(QStringLiteral("Student_Id")).toString(), studentId);
        // The paper id 01 and the paper total 955 are not among the values given to gradeInsert,
        // so they come from its statement text or from the table that createExamTestDb makes.
        QCOMPARE(row.value(QStringLiteral("ExamPaper_Id")).toString(), QStringLiteral("01"));
        // The date is read back in ISO form, even though the lookup bound it as yyyy/MM/dd.
        QCOMPARE(row.value(QStringLiteral("Test_Date")).toString(), date.toString(Qt::ISODate));
        QCOMPARE(row.value(QStringLiteral("ExamPaperSumGrade")).toDouble(), 955.0);
        QCOMPARE(row.value(QStringLiteral("TestSumGrade")).toDouble(), total);
        QCOMPARE(row.value(QStringLiteral("Remark")).toString(), storedRemark);
        // The day before and after hold nothing.
        for (const QDate other : {date.addDays(-1), date.addDays(1)})
            QCOMPARE(db_->openCursor(statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), other))
                         .value(QStringLiteral("rscount"))
                         .toInt(),
                     0);
        // For the row whose texts look like SQL, one grade row and an existing, empty tblStudent
        // show that none of that text ran as a statement.
        QCOMPARE(countRows(*db_, QStringLiteral("tblGrade")), 1);
        QCOMPARE(countRows(*db_, QStringLiteral("tblStudent")), 0);   // still there, and empty
    }

    // A typed student number finds its own row and no other, whatever it holds.
    void studentLookupFindsItsOwnRow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // Trimming lets a number typed with spaces around it find the stored O'Brien.
        QTest::newRow("quote") << "O'Brien" << " O'Brien " << true;
        QTest::newRow("quote-attack") << "O'Brien" << "x' or '1'='1" << false;
        // Because the NUL becomes U+FFFD, the typed text is 2026001, U+FFFD, x, which is not equal
        // to 2026001; a NUL that cut the string short would have matched it.
        QTest::newRow("nul-cuts-nothing") << "2026001" << QStringLiteral("2026001") + QChar(u'\0') + QStringLiteral("x")
                                          << false;
        QTest::newRow("long-number") << QString(5000, QLatin1Char('7')) << QString(5000, QLatin1Char('7')) << true;
        // The lookup is an equality, not a prefix match: 4999 sevens do not find 5000.
        QTest::newRow("long-number-one-short") << QString(5000, QLatin1Char('7')) << QString(4999, QLatin1Char('7'))
                                               << false;
        // A ? inside the value is data and is never taken as a placeholder.
        QTest::newRow("question-mark") << "20?6" << "20?6" << true;
        // Letters match whatever their case, so S2026a finds s2026A.
        QTest::newRow("letters-any-case") << "s2026A" << "S2026a" << true;
    }
    void studentLookupFindsItsOwnRow()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // Stores the number, a name and a fixed password of pw in the three columns of tblStudent.
        mustExecute(*db_, QStringLiteral("insert into tblStudent values(?, ?, 'pw')"), {stored, QStringLiteral("名")});
        ExamCursor student = db_->openCursor(statements::studentLookup(typed));
        QVERIFY2(student.isOpen(), qPrintable(student.error()));
        QCOMPARE(student.recordCount(), found ? 1 : 0);
        if (found)
            QCOMPARE(student.value(QStringLiteral("Student_Id")).toString(), stored);
    }

    // The banks and the answers by their keys.
    void banksAndAnswers()
    {
        // Bank 0'1 gets judge keys 2 and then 1; its first row coming back as 题1 shows that
        // judgeBank orders by key, not by when rows were inserted.
        mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(?, ?, ?, ?)"),
                    {2, QStringLiteral("0'1"), QStringLiteral("题2"), QStringLiteral("0")});
        mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(?, ?, ?, ?)"),
                    {1, QStringLiteral("0'1"), QStringLiteral("题1"), QStringLiteral("1")});
        mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(?, ?, ?, ?)"),
                    {3, QStringLiteral("01"), QStringLiteral("题3"), QStringLiteral("1")});
        mustExecute(*db_, QStringLiteral("insert into tblSubjectSelect values(?, ?, ?, ?, ?, ?, ?, ?)"),
                    {7, QStringLiteral("0'1"), QStringLiteral("选择"), QStringLiteral("a"), QStringLiteral("b"),
                     QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("C")});
        QCOMPARE(db_->openCursor(statements::judgeBankSize(QStringLiteral("0'1"))).value(QStringLiteral("rstcount")).toInt(), 2);
        ExamCursor bank = db_->openCursor(statements::judgeBank(QStringLiteral("0'1")));
        QCOMPARE(bank.recordCount(), 2);
        QCOMPARE(bank.value(QStringLiteral("content")).toString(), QStringLiteral("题1"));
        QCOMPARE(db_->openCursor(statements::selectBankSize(QStringLiteral("0'1"))).value(QStringLiteral("rstcount")).toInt(), 1);
        QCOMPARE(db_->openCursor(statements::selectBank(QStringLiteral("0'1"))).value(QStringLiteral("OptionC")).toString(),
                 QStringLiteral("c"));
        QCOMPARE(db_->openCursor(statements::judgeAnswer(2)).value(QStringLiteral("Result")).toString(), QStringLiteral("0"));
        QCOMPARE(db_->openCursor(statements::selectAnswer(7)).value(QStringLiteral("Result")).toString(), QStringLiteral("C"));
        // Bank 01 holds only key 3, so the quote in 0'1 never collapses and makes it match 01.
        QCOMPARE(db_->openCursor(statements::judgeBankSize(QStringLiteral("01"))).value(QStringLiteral("rstcount")).toInt(), 1);
    }

private:
    // Members are destroyed in reverse order, so db_ closes its connection before dir_ removes the
    // folder holding the file.
    QTemporaryDir dir_;
    std::unique_ptr<ExamConnection> db_;
};

// Runs the tests under a QCoreApplication, with no window system needed.
QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
