// The one rule for date texts: what it reads as a day, as the file's connection
// applies it (the day lookup of the key generator finds a row whatever spelling it
// was written in, and the file keeps that day as "yyyy-mm-dd").
#include "exam/DateText.h"
#include "DateTextCases.h"
#include "exam/ExamConnection.h"
#include "exam/ExamSchema.h"
#include "exam/ExamStatements.h"

#include <QTemporaryDir>
#include <QTest>

using namespace exam;

class TestDateText : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<ExamConnection> db_;

private slots:
    void initTestCase()
    {
        QString error;
        db_ = ExamConnection::create(dir_.filePath(QStringLiteral("dates.mdb")), QStringLiteral("prawdukelm"), &error);
        QVERIFY2(db_ && createExamTables(*db_, &error), qPrintable(error));
    }

    void rule_data() { addDateTextCases(); }
    void rule()
    {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, stored);
        QCOMPARE(readDateText(text), QDate::fromString(day, Qt::ISODate));
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(readDateText(utf8.constData(), int(utf8.size())), QDate::fromString(day, Qt::ISODate));
        QCOMPARE(storedDateText(text), stored);
        // What the file keeps names the same day.
        QCOMPARE(readDateText(stored), readDateText(text));
    }

    // Written through the connection in any spelling, a date is kept as its day (with
    // its time of day, when it has one) and found by the key generator's statement for
    // that day; a text that names no day is kept as it was written.
    void fileKeepsTheDay_data() { addDateTextCases(); }
    void fileKeepsTheDay()
    {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, stored);
        QVERIFY(db_->execute(QStringLiteral("delete from tblGrade")).ok());
        const SqlOutcome inserted =
            db_->execute(QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-2003-11-03-1',?)"), {text});
        QVERIFY2(inserted.ok(), qPrintable(inserted.message));
        ExamCursor kept = db_->openCursor(QStringLiteral("select Test_Date from tblGrade"));
        QCOMPARE(kept.value(QStringLiteral("Test_Date")).toString(), stored);
        if (day.isEmpty())
            return;
        ExamCursor count = db_->openCursor(statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                                                     QDate::fromString(day, Qt::ISODate)));
        QCOMPARE(count.value(QStringLiteral("rsCount")).toInt(), 1);
        // Changed later in another spelling, it is kept as its day again.
        QVERIFY(db_->execute(QStringLiteral("update tblGrade set Test_Date = trim(?)"), {text}).ok());
        QCOMPARE(db_->openCursor(QStringLiteral("select Test_Date from tblGrade")).value(QStringLiteral("Test_Date")).toString(),
                 stored);
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
