// The exam database file needs nothing of this program: after the program has had
// a file (made new, made with the demo data, made by the previous version with dates
// in several spellings, or converted before), the stock sqlcipher shell given the
// password counts every table, passes the integrity check and adds rows, and the
// program finds the shell's rows again. A file of the previous version is converted
// once, after a byte-for-byte copy beside it, keeping every row.
#include "exam/ExamConnection.h"
#include "exam/ExamFileUpgrade.h"
#include "exam/ExamLocation.h"
#include "exam/ExamResults.h"
#include "exam/ExamSchema.h"
#include "exam/ExamStatements.h"
#include "ManagerFixture.h"
#include "ostrelin/DatabaseCreation.h"
#include "ostrelin/TeacherPassword.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace exam;

namespace {

const QDate Day(2003, 11, 3);

// tblGrade as the previous version made it: Test_Date compared by a collation of
// its own, and the index of the day lookup ordered by it.
const QString PreviousGradeTable = QStringLiteral(
    "create table tblGrade(Grade_Id text not null primary key, Student_Id text collate nocase, "
    "ExamPaper_Id text, Test_Date text collate CALENDAR_DATE, ExamPaperSumGrade numeric, "
    "TestSumGrade numeric, Remark text)");

// Results of the previous version's file, dates as tools wrote them.
const QStringList PreviousRows = {"CJ-2003-11-03-1|2003-11-03", "CJ-2003-11-03-2|2003/11/3",
                                   "CJ-2003-11-03-3|2003-11-03 10:15:00", "CJ-2003-11-04-1|2003.11.04",
                                   "CJ-2003-11-05-1|不是日期"};

// A file as the previous version left it. The rows go in under another table name
// and the table is renamed afterwards, so they keep the spellings they were written
// in (the connection would keep a tblGrade's dates in one spelling).
void makePreviousVersionFile(const QString &path)
{
    std::unique_ptr<ExamConnection> db = createExamTestDb(path);
    mustExecute(*db, QStringLiteral("drop table tblGrade"));
    QString table = PreviousGradeTable;
    mustExecute(*db, table.replace(QStringLiteral("table tblGrade"), QStringLiteral("table results_before")));
    mustExecute(*db, QStringLiteral("create index idxGradeTestDate on results_before(Test_Date)"));
    for (const QString &row : PreviousRows)
        mustExecute(*db, QStringLiteral("insert into results_before(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,"
                                        "ExamPaperSumGrade,TestSumGrade,Remark) values(?,'2026001','01',?,955,500,'旧')"),
                    {row.section(u'|', 0, 0), row.section(u'|', 1)});
    mustExecute(*db, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
    mustExecute(*db, QStringLiteral("alter table results_before rename to tblGrade"));
}

QStringList gradeDates(ExamConnection &db)
{
    QStringList rows;
    ExamCursor cursor = db.openCursor(QStringLiteral("select Grade_Id, Test_Date from tblGrade order by Grade_Id"));
    for (; !cursor.eof(); cursor.moveNext())
        rows << cursor.value(QStringLiteral("Grade_Id")).toString() + QLatin1Char('|')
                    + cursor.value(QStringLiteral("Test_Date")).toString();
    return rows;
}

struct ShellRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ShellRun runShell(const QString &file, const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
    shell.write((QStringLiteral("PRAGMA key = '%1';\n").arg(ExamPassword) + script).toUtf8());
    shell.closeWriteChannel();
    ShellRun run;
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished();
        return run;
    }
    run.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    run.out = QString::fromUtf8(shell.readAllStandardOutput());
    run.err = QString::fromUtf8(shell.readAllStandardError());
    return run;
}

} // namespace

class TestOpenFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void stockShellReadsAndWrites_data()
    {
        QTest::addColumn<QString>("made");
        QTest::newRow("new") << "new";
        QTest::newRow("demo") << "demo";
        QTest::newRow("previous-version") << "previous";
        QTest::newRow("already-converted") << "converted";
    }
    void stockShellReadsAndWrites()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
            QSKIP("the sqlcipher shell is not installed (scripts/install-deps.sh installs it)");
        QFETCH(QString, made);
        const QString path = dir_.filePath(made + QStringLiteral("/KORVANE.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (made == QLatin1String("new")) {
            createExamTestDb(path);
        } else if (made == QLatin1String("demo")) {
            const ostrelin::Outcome init = ostrelin::initDatabase(
                path, ExamPassword, demoFiles(), false, ostrelin::hashTeacherPassword(QStringLiteral("laoshi-4T65E")));
            QVERIFY2(init.ok, qPrintable(init.message));
        } else {
            makePreviousVersionFile(path);
            if (made == QLatin1String("converted")) {
                QString error;
                QVERIFY2(openExamLocation(fileLocation(path, ExamPassword), &error), qPrintable(error));
            }
        }

        // The program has it: opens it as the exam's database and stores a result.
        qlonglong results = 0;
        {
            QString error, notice;
            std::unique_ptr<ExamConnection> db = openExamLocation(fileLocation(path, ExamPassword), &error, &notice);
            QVERIFY2(db, qPrintable(error));
            QCOMPARE(notice.contains(QStringLiteral("转换为新格式")), made == QLatin1String("previous"));
            QVERIFY(RecordExamResult(*db, Day, QStringLiteral("2026001"), 700, QStringLiteral("程序")).stored);
            results = countRows(*db, QStringLiteral("tblGrade"));
        }

        const ShellRun shell = runShell(
            path, QStringLiteral(
                      "select 'results', count(*) from tblGrade;\n"
                      "pragma integrity_check;\n"
                      "insert into tblGrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,TestSumGrade,Remark) "
                      "values('SH-2003-11-03-50','2026001','01','2003/11/3',955,1,'shell');\n"
                      "insert into tblStudent values('shell-1','壳','pw');\n"
                      "insert into tblSubjectJudge values(9001,'01','壳的题','1');\n"
                      "insert into tblSubjectSelect values(9001,'01','壳的题','a','b','c','d','A');\n"
                      "select 'results', count(*) from tblGrade;\n"
                      "select 'tables', count(*) from sqlite_master where type = 'table';\n"));
        QVERIFY2(shell.exitCode == 0 && shell.err.isEmpty(), qPrintable(shell.err));
        const QStringList lines = shell.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("results|%1").arg(results));
        QCOMPARE(lines.value(1), QStringLiteral("ok"));
        QCOMPARE(lines.value(2), QStringLiteral("results|%1").arg(results + 1));

        // Every table reads in the shell.
        const int tables = lines.value(3).section(u'|', 1).toInt();
        QVERIFY(tables >= 4);
        {
            std::unique_ptr<ExamConnection> db = ExamConnection::open(path, ExamPassword);
            QString script;
            for (const QString &table : db->tableNames())
                script += QStringLiteral("select count(*) from \"%1\";\n").arg(table);
            const ShellRun counted = runShell(path, script);
            QVERIFY2(counted.exitCode == 0 && counted.err.isEmpty(), qPrintable(counted.err));
            QCOMPARE(counted.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), tables);
        }

        // The program opens the file again and counts the shell's result to its day.
        QString error;
        std::unique_ptr<ExamConnection> db = openExamLocation(fileLocation(path, ExamPassword), &error);
        QVERIFY2(db, qPrintable(error));
        ExamCursor shellRow = db->openCursor(QStringLiteral("select Test_Date from tblGrade where Grade_Id = 'SH-2003-11-03-50'"));
        QCOMPARE(shellRow.value(QStringLiteral("Test_Date")).toString(), QStringLiteral("2003-11-03"));
        const QString key = MakeDailyKey(*db, Day, QStringLiteral("CJ"), QStringLiteral("Test_date"),
                                         QStringLiteral("Grade_Id"), QStringLiteral("tblGrade"));
        ExamCursor day = db->openCursor(statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), Day));
        const int ofTheDay = made == QLatin1String("previous") || made == QLatin1String("converted") ? 5 : 2;
        QCOMPARE(day.value(QStringLiteral("rsCount")).toInt(), ofTheDay);
        QCOMPARE(key, QStringLiteral("CJ-2003-11-03-%1").arg(ofTheDay));
    }

    // The previous version's file: converted once, after a copy of it as it was; every
    // row kept, its dates in the one spelling, a text that is no date as it was.
    void previousVersionConvertedOnce()
    {
        const QString folder = dir_.filePath(QStringLiteral("once"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/KORVANE.mdb");
        makePreviousVersionFile(path);
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        QString error, notice;
        std::unique_ptr<ExamConnection> db = openExamLocation(fileLocation(path, ExamPassword), &error, &notice);
        QVERIFY2(db, qPrintable(error));
        const QStringList backups = QDir(folder).entryList({QStringLiteral("KORVANE.mdb.*.bak")});
        QCOMPARE(backups.size(), 1);
        QVERIFY2(notice.contains(backups.first()), qPrintable(notice));
        QFile kept(folder + QLatin1Char('/') + backups.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);

        QCOMPARE(gradeDates(*db), (QStringList{"CJ-2003-11-03-1|2003-11-03", "CJ-2003-11-03-2|2003-11-03",
                                               "CJ-2003-11-03-3|2003-11-03 10:15:00", "CJ-2003-11-04-1|2003-11-04",
                                               "CJ-2003-11-05-1|不是日期"}));
        ExamCursor schema = db->openCursor(QStringLiteral("select group_concat(sql, ';') as s from sqlite_master"));
        QVERIFY2(!schema.value(QStringLiteral("s")).toString().contains(QStringLiteral("CALENDAR_DATE"), Qt::CaseInsensitive),
                 qPrintable(schema.value(QStringLiteral("s")).toString()));
        ExamCursor index = db->openCursor(QStringLiteral("select count(*) as n from sqlite_master where name = 'idxGradeTestDate'"));
        QCOMPARE(index.value(QStringLiteral("n")).toInt(), 1);
        ExamCursor other = db->openCursor(QStringLiteral("select * from tblGrade where Grade_Id = 'CJ-2003-11-03-2'"));
        QCOMPARE(other.value(QStringLiteral("Remark")).toString(), QStringLiteral("旧"));
        QCOMPARE(other.value(QStringLiteral("TestSumGrade")).toDouble(), 500.0);
        db.reset();

        // Opened again: nothing more to do.
        db = openExamLocation(fileLocation(path, ExamPassword), &error, &notice);
        QVERIFY(db);
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("KORVANE.mdb.*.bak")}).size(), 1);
    }

    // Opening a file of this version to read it (ostrelin list, the window) changes no
    // row without a copy of the file as it was beside it, and keeps a time of day
    // another tool wrote after the day.
    void openingRespellsOnlyAfterABackup_data()
    {
        QTest::addColumn<QString>("written");   // the date another tool wrote
        QTest::addColumn<QString>("kept");      // what the file holds after the opening
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("one-spelling-left-alone") << "2003-11-04" << "2003-11-04" << false;
        QTest::newRow("time-in-one-spelling-left-alone") << "2003-11-04 10:15" << "2003-11-04 10:15" << false;
        QTest::newRow("other-spelling-respelt-after-backup") << "2003/11/4" << "2003-11-04" << true;
        QTest::newRow("other-spelling-keeps-its-time") << "2003.11.4 10:15" << "2003-11-04 10:15" << true;
    }

    void openingRespellsOnlyAfterABackup()
    {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        QFETCH(bool, backedUp);
        if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
            QSKIP("the sqlcipher shell is not installed (scripts/install-deps.sh installs it)");
        const QString folder = dir_.filePath(QStringLiteral("respell-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/KORVANE.mdb");
        createExamTestDb(path);
        const ShellRun shell = runShell(path, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('SH-1','%1');\n")
                                                  .arg(written));
        QVERIFY2(shell.exitCode == 0 && shell.err.isEmpty(), qPrintable(shell.err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        QString error, notice;
        std::unique_ptr<ExamConnection> db = openExamLocation(fileLocation(path, ExamPassword), &error, &notice);
        QVERIFY2(db, qPrintable(error));
        QCOMPARE(gradeDates(*db), QStringList{QStringLiteral("SH-1|") + kept});
        const QStringList backups = QDir(folder).entryList({QStringLiteral("KORVANE.mdb.*.bak")});
        QCOMPARE(backups.size(), backedUp ? 1 : 0);
        if (backedUp) {
            QVERIFY2(notice.contains(backups.first()), qPrintable(notice));
            QFile copy(folder + QLatin1Char('/') + backups.first());
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), before);
        } else {
            QVERIFY2(notice.isEmpty(), qPrintable(notice));
        }
        db.reset();
        db = openExamLocation(fileLocation(path, ExamPassword), &error, &notice);
        QVERIFY(db);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("KORVANE.mdb.*.bak")}).size(), backedUp ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestOpenFile)
#include "tst_openfile.moc"
