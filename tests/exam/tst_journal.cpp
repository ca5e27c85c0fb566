// Storing a result so that it is never lost: the database when it can take the row,
// the local journal when it cannot (no connection, a read-only file, a lock held by
// another client, a full disk, a folder that cannot be written), and delivery of the
// journal into tblGrade exactly once, also after a crash between the commit and the
// mark and with two deliverers at the same time; by the real programs too (pellinor as
// it starts, ostrelin at its commands).
#include "exam/ExamConnection.h"
#include "exam/ExamResults.h"
#include "ExamTestDb.h"
#include "tests/ostrelin/OstrelinRun.h"
#include "ostrelin/TeacherPassword.h"
#include "exam/ResultJournal.h"
#include "ostrelin/Grades.h"
#include "ostrelin/ResultsList.h"

#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace exam;

namespace {

const QDate Day(2003, 11, 3);
// The remark as the grading writes it.
const QString SampleRemark = QStringLiteral(
    "考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）"
    "C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）"
    "判断题（47.5分/50分）选择题（45分/50分）");

ExamResult sampleResult(const QString &studentId = QStringLiteral("2026001"), const QDate &date = Day)
{
    return ExamResult{date, studentId, 842.5, SampleRemark};
}

std::unique_ptr<ExamConnection> openDb(const QString &path)
{
    QString error;
    std::unique_ptr<ExamConnection> db = ExamConnection::open(path, ExamPassword, &error);
    if (!db)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(error));
    return db;
}

// The tblGrade rows of one student, as "key|date|total|remark".
QStringList gradeRows(const QString &path, const QString &studentId)
{
    std::unique_ptr<ExamConnection> db = openDb(path);
    if (!db)
        return {QStringLiteral("cannot open")};
    ExamCursor rows = db->openCursor(
        QStringLiteral("select * from tblGrade where Student_Id = ? order by Test_Date, len(Grade_Id), Grade_Id"),
        {studentId});
    QStringList out;
    for (; !rows.eof(); rows.moveNext()) {
        out << QStringList{rows.value(QStringLiteral("Grade_Id")).toString(),
                           rows.value(QStringLiteral("Test_Date")).toString(),
                           rows.value(QStringLiteral("TestSumGrade")).toString(),
                           rows.value(QStringLiteral("Remark")).toString()}
                   .join(QLatin1Char('|'));
    }
    return out;
}

QString expectedRow(const QString &key, const QString &date = QStringLiteral("2003-11-03"))
{
    return QStringList{key, date, QStringLiteral("842.5"), SampleRemark}.join(QLatin1Char('|'));
}

enum class Fault { None, NoConnection, ReadOnlyFile, LockedByAnother, DiskFull };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(exam::StoreOutcome)

class TestJournal : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir_;
    int files_ = 0;

    // A new database in a folder of its own, so each case has its own journal.
    QString freshDbPath()
    {
        const QString folder = dir_->filePath(QStringLiteral("case%1").arg(++files_));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/KORVANE.mdb");
        addTestStudents(*createExamTestDb(path), {QStringLiteral("2026001"), QStringLiteral("s1"), QStringLiteral("first"),
                                                  QStringLiteral("refused"), QStringLiteral("third"), QStringLiteral("for-first"),
                                                  QStringLiteral("for-second"), QStringLiteral("earlier"),
                                                  QStringLiteral("after-tear")});
        return path;
    }

    // Journals `count` results for the database by storing them without a connection.
    void journalResults(const QString &path, int count, const QString &studentId = QStringLiteral("2026001"))
    {
        setResultDatabaseFile(path);
        for (int i = 0; i < count; ++i)
            QCOMPARE(StoreExamResult(nullptr, sampleResult(studentId)).outcome, StoreOutcome::Journaled);
        setResultDatabaseFile(QString());
    }

    // The test runs as an unprivileged user (see initTestCase); a build folder below a
    // private one (a fresh clone in a 0700 temporary folder) is out of its reach.
    static bool reachable(const char *program) { return ::euidaccess(program, X_OK) == 0; }

private slots:
    void initTestCase()
    {
        // Permission faults do not bite the superuser; the students' computers run the
        // program as an ordinary user, and so does this test.
        if (::geteuid() == 0) {
            QVERIFY(::setegid(65534) == 0);
            QVERIFY(::seteuid(65534) == 0);
        }
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir().mkpath(dir_->filePath(QStringLiteral("home")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_->filePath(QStringLiteral("home"))));
    }

    void cleanupTestCase()
    {
        // Give the folders back their permissions so the temporary folder can go.
        QDirIterator all(dir_->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
        ::chmod(QFile::encodeName(dir_->path()).constData(), 0755);
        while (all.hasNext())
            ::chmod(QFile::encodeName(all.next()).constData(), 0755);
    }

    // The per-user journal serves every database of one file name: a line counts for
    // the database it was written for and for that same file reached by another name
    // (a link to its folder), never for another file whose path differs only in
    // letter case.
    void journalOfWhichDatabase_data()
    {
        QTest::addColumn<QString>("written");   // the folder whose database the result is journaled for
        QTest::addColumn<QString>("read");      // the folder whose database's journal is read
        QTest::addColumn<int>("counted");       // entries that database's journal shows, pending or not
        QTest::addColumn<int>("pending");
        QTest::newRow("same-database") << "exams" << "exams" << 1 << 1;
        QTest::newRow("other-folder-same-file-name") << "exams" << "other" << 0 << 0;
        QTest::newRow("folder-differs-only-in-case") << "exams" << "Exams" << 0 << 0;
        QTest::newRow("link-to-the-folder") << "link" << "exams" << 1 << 1;
    }

    void journalOfWhichDatabase()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        QFETCH(int, counted);
        QFETCH(int, pending);
        const QString root = dir_->filePath(QStringLiteral("which%1").arg(++files_));
        auto database = [&](const QString &folder) { return root + QLatin1Char('/') + folder + QStringLiteral("/KORVANE.mdb"); };
        for (const QString &folder : {QStringLiteral("exams"), QStringLiteral("Exams"), QStringLiteral("other")}) {
            QVERIFY(QDir().mkpath(root + QLatin1Char('/') + folder));
            addTestStudents(*createExamTestDb(database(folder)), {QStringLiteral("2026001")});
            // The name beside the database taken: the result goes to the per-user journal.
            QVERIFY(QDir().mkpath(journalFileBeside(database(folder))));
        }
        QVERIFY(QFile::link(root + QStringLiteral("/exams"), root + QStringLiteral("/link")));
        // As a program that opened the database by that name: it signs with its secret.
        std::unique_ptr<ExamConnection> writer = ExamConnection::open(database(written), ExamPassword);
        QVERIFY(writer && loadJournalSecret(*writer));
        journalResults(database(written), 1);
        const JournalOverview overview = journalOverview(database(read));
        QCOMPARE(int(overview.pending.size() + overview.suspicious.size()), counted);
        QCOMPARE(int(overview.pending.size()), pending);
        QVERIFY(QFile::remove(journalFileInUserFolder(database(written))));
    }

    // What a student could do with a text editor, or a file beside the program, and
    // the answer each must get: nothing stored, the entry shown to the teacher.
    void hostileJournal_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<int>("stored");       // rows in tblGrade after a delivery
        QTest::addColumn<int>("suspicious");   // entries shown to the teacher
        QTest::addColumn<QString>("why");      // part of what the teacher is told
        QTest::newRow("forged-result-unsigned") << "unsigned" << 1 << 1 << "校验码不符";
        QTest::newRow("forged-result-bad-code") << "bad-code" << 1 << 1 << "校验码不符";
        QTest::newRow("genuine-line-total-raised") << "altered" << 0 << 1 << "校验码不符";
        QTest::newRow("genuine-line-replayed-under-new-id") << "replayed" << 1 << 1 << "校验码不符";
        QTest::newRow("forged-delivered-mark-hides-nothing") << "forged-mark" << 1 << 0 << "";
        QTest::newRow("total-out-of-range") << "total-99999" << 1 << 1 << "总分";
        QTest::newRow("date-tomorrow") << "future" << 1 << 1 << "日期";
        QTest::newRow("section-above-its-maximum") << "section" << 1 << 1 << "满分";
        QTest::newRow("unknown-student") << "unknown-student" << 1 << 1 << "学号不在考生名单中";
    }

    void hostileJournal()
    {
        QFETCH(QString, attack);
        QFETCH(int, stored);
        QFETCH(int, suspicious);
        QFETCH(QString, why);
        const QString path = freshDbPath();
        // One genuine result waits in the journal (the database refused it).
        journalResults(path, 1);
        const QString journal = journalFileBeside(path);
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray genuine = file.readAll().trimmed().split('\n').first();
        file.close();
        QJsonObject record = QJsonDocument::fromJson(genuine).object();
        auto append = [&](const QJsonObject &line) {
            QFile out(journal);
            QVERIFY(out.open(QIODevice::Append));
            out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        };
        auto journalSigned = [&](ExamResult result) {
            setResultDatabaseFile(path);
            QCOMPARE(StoreExamResult(nullptr, result).outcome, StoreOutcome::Journaled);
            setResultDatabaseFile(QString());
        };
        ExamResult other = sampleResult(QStringLiteral("s1"));
        if (attack == QLatin1String("unsigned") || attack == QLatin1String("bad-code")) {
            record.insert(QStringLiteral("id"), QStringLiteral("forged-1"));
            record.insert(QStringLiteral("studentId"), QStringLiteral("s1"));
            record.insert(QStringLiteral("total"), 955);
            if (attack == QLatin1String("unsigned"))
                record.remove(QStringLiteral("mac"));
            else
                record.insert(QStringLiteral("mac"), QString(64, QLatin1Char('a')));
            append(record);
        } else if (attack == QLatin1String("replayed")) {
            record.insert(QStringLiteral("id"), QStringLiteral("replayed-1"));
            append(record);
        } else if (attack == QLatin1String("altered")) {
            // The genuine line itself, its total raised: it no longer verifies.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray changed = genuine;
            changed.replace("842.5", "955");
            file.write(changed + '\n');
            file.close();
        } else if (attack == QLatin1String("forged-mark")) {
            append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("delivered")},
                               {QStringLiteral("id"), record.value(QStringLiteral("id"))},
                               {QStringLiteral("gradeId"), QStringLiteral("CJ-2003-11-03-9")}});
            QCOMPARE(pendingJournalEntries(path).size(), 1);   // still waiting, not hidden
        } else if (attack == QLatin1String("total-99999")) {
            other.total = 99999;
            journalSigned(other);
        } else if (attack == QLatin1String("future")) {
            other.date = QDate::currentDate().addDays(1);
            journalSigned(other);
        } else if (attack == QLatin1String("section")) {
            other.hasSheet = true;
            other.sections = {61, 120, 120, 75, 225, 180, 75, 0, 0};
            other.total = 856;
            journalSigned(other);
        } else if (attack == QLatin1String("unknown-student")) {
            journalSigned(sampleResult(QStringLiteral("nobody")));
        }
        const DeliveryReport report = deliverJournalTo(path, ExamPassword);
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")).size() + gradeRows(path, QStringLiteral("s1")).size()
                     + gradeRows(path, QStringLiteral("nobody")).size(),
                 qsizetype(stored));
        const QList<JournalEntry> shown = suspiciousJournalEntries(path);
        QCOMPARE(shown.size(), suspicious);
        if (!why.isEmpty())
            QVERIFY2(shown.first().suspicion.contains(why), qPrintable(shown.first().suspicion));
        QVERIFY(pendingJournalEntries(path).isEmpty());
        Q_UNUSED(report);
        // The teacher's list names each suspicious entry by its id.
        if (suspicious > 0) {
            std::unique_ptr<ExamConnection> db = openDb(path);
            QVERIFY(db);
            const QString listed = ostrelin::pendingResultsText(path, db.get());
            QVERIFY2(listed.contains(QStringLiteral("编号 ") + shown.first().id), qPrintable(listed));
        }
    }

    // A hard link put at the journal's name shares the database's file: appending
    // or emptying through it would destroy the database. It is refused; the result
    // goes to the per-user journal and is delivered from there.
    void hardLinkAtJournalName()
    {
        const QString path = freshDbPath();
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(journalFileBeside(path)).constData()) == 0);
        journalResults(path, 1);
        QCOMPARE(pendingJournalEntries(path).size(), 1);
        QCOMPARE(pendingJournalEntries(path).first().journalFile, journalFileInUserFolder(path));
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-1"))});
        QVERIFY(QFile::remove(journalFileInUserFolder(path)));
    }

    // A journal padded by hand costs a bounded time and memory to read: lines are read
    // one at a time, an over-long line is counted and passed by, reading stops at the
    // size limit with a report naming the journal, and of a flood of unsigned lines
    // only the first hundred are kept. What came before stays deliverable, and what
    // comes after is written where it will be read.
    void boundedJournal_data()
    {
        QTest::addColumn<QString>("padding");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<int>("suspiciousKept");
        QTest::addColumn<int>("suspiciousCounted");
        QTest::addColumn<QString>("problem");
        // The result after the padding goes to the per-user journal and is delivered.
        QTest::newRow("padded-past-the-size-limit") << "past-limit" << 2 << 0 << 0 << "太大（超过 32 MB）";
        QTest::newRow("over-long-line-passed-by") << "long-line" << 2 << 0 << 0 << "1 行长过 64 KB";
        QTest::newRow("flood-of-unsigned-lines-counted") << "unsigned-flood" << 2 << 100 << 400 << "";
    }

    void boundedJournal()
    {
        QFETCH(QString, padding);
        QFETCH(int, delivered);
        QFETCH(int, suspiciousKept);
        QFETCH(int, suspiciousCounted);
        QFETCH(QString, problem);
        const QString path = freshDbPath();
        journalResults(path, 1);
        const QString journal = journalFileBeside(path);
        {
            QFile out(journal);
            QVERIFY(out.open(QIODevice::Append));
            if (padding == QLatin1String("past-limit")) {
                const QByteArray line = QByteArray(1023, 'x') + '\n';
                for (int i = 0; i < 33 * 1024; ++i)
                    out.write(line);
            } else if (padding == QLatin1String("long-line")) {
                out.write(QByteArray(100 * 1024, '{') + '\n');
            } else {
                for (int i = 0; i < 500; ++i)
                    out.write(QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("result")},
                                                        {QStringLiteral("id"), QStringLiteral("flood-%1").arg(i)},
                                                        {QStringLiteral("studentId"), QStringLiteral("s1")},
                                                        {QStringLiteral("date"), QStringLiteral("2003-11-03")},
                                                        {QStringLiteral("total"), 955}})
                                  .toJson(QJsonDocument::Compact)
                              + '\n');
            }
        }
        // A genuine result after the padding: read unless the reading stopped before it.
        journalResults(path, 1, QStringLiteral("s1"));
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, delivered);
        const JournalOverview overview = journalOverview(path);
        QCOMPARE(overview.suspicious.size(), qsizetype(suspiciousKept));
        QCOMPARE(overview.suspiciousNotKept, suspiciousCounted);
        if (problem.isEmpty()) {
            QVERIFY2(overview.problems.isEmpty(), qPrintable(overview.problems.join(u'|')));
        } else {
            QCOMPARE(overview.problems.size(), 1);
            QVERIFY2(overview.problems.first().contains(problem) && overview.problems.first().contains(journal),
                     qPrintable(overview.problems.first()));
        }
        QFile::remove(journalFileInUserFolder(path));
    }

    // A result delivered from a journal carries its mark into the database (when and on
    // which computer it was written, why the database did not take it then), for the
    // results tab and ostrelin list; a result stored at its hand-in carries none. A
    // file made before the marks gets their columns at its first delivery.
    void deliveredResultIsMarked_data()
    {
        QTest::addColumn<bool>("journaled");
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("stored-at-hand-in-has-no-mark") << false << false;
        QTest::newRow("journaled-then-delivered-is-marked") << true << false;
        QTest::newRow("older-file-gets-the-mark-columns") << true << true;
    }

    void deliveredResultIsMarked()
    {
        QFETCH(bool, journaled);
        QFETCH(bool, olderFile);
        const QString path = freshDbPath();
        if (olderFile) {
            std::unique_ptr<ExamConnection> db = openDb(path);
            QVERIFY(db->execute(QStringLiteral("drop table if exists tblJournalDelivery")).ok());
            QVERIFY(db->execute(QStringLiteral("create table tblJournalDelivery("
                                               "Journal_Id text not null primary key, Grade_Id text not null)"))
                        .ok());
            QVERIFY(!hasJournalMarkColumns(*db));
        }
        if (journaled) {
            journalResults(path, 1);
            QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        } else {
            std::unique_ptr<ExamConnection> db = openDb(path);
            QCOMPARE(StoreExamResult(db.get(), sampleResult()).outcome, StoreOutcome::Stored);
        }
        std::unique_ptr<ExamConnection> db = openDb(path);
        QVERIFY(hasJournalMarkColumns(*db));
        ExamCursor mark = db->openCursor(QStringLiteral("select * from tblJournalDelivery"));
        QVERIFY(!mark.eof());
        QCOMPARE(mark.value(QStringLiteral("Computer")).toString(), journaled ? QSysInfo::machineHostName() : QString());
        QCOMPARE(mark.value(QStringLiteral("Reason")).toString(),
                 journaled ? QStringLiteral("the exam database is not open") : QString());
        QCOMPARE(QDateTime::fromString(mark.value(QStringLiteral("Written")).toString(), Qt::ISODateWithMs).isValid(),
                 journaled);
        mark.close();

        ostrelin::GradeTable table(db.get());
        QString error;
        QVERIFY2(table.select({}, {}, &error), qPrintable(error));
        QCOMPARE(table.rowCount(), 1);
        const QString shown = table.row(0).journalMark;
        QCOMPARE(shown.isEmpty(), !journaled);
        QCOMPARE(shown.contains(QSysInfo::machineHostName()) && shown.contains(QStringLiteral("the exam database is not open")),
                 journaled);
        QVERIFY(loadJournalSecret(*db));
        const QString listed = ostrelin::listGrades(*db).message;
        QCOMPARE(listed.contains(QStringLiteral("※ ") + shown), journaled);
    }

    // The reason the database client gave spans lines and tabs; the teacher reads it as
    // one sentence, in the results table and in ostrelin list.
    void markReasonShownOnOneLine()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        std::unique_ptr<ExamConnection> db = openDb(path);
        mustExecute(*db, QStringLiteral("update tblJournalDelivery set Reason = 'connection to server at \"192.0.2.10\", "
                                        "port 5432 failed: Connection refused\n\tIs the server running on that host?\n'"));
        ostrelin::GradeTable table(db.get());
        QString error;
        QVERIFY2(table.select({}, {}, &error), qPrintable(error));
        const QString shown = table.row(0).journalMark;
        QVERIFY2(shown.endsWith(QStringLiteral("failed: Connection refused Is the server running on that host?")),
                 qPrintable(shown));
        QVERIFY(loadJournalSecret(*db));
        const QString listed = ostrelin::listGrades(*db).message;
        QVERIFY2(listed.contains(QStringLiteral("Connection refused Is the server running on that host?\n")),
                 qPrintable(listed));
    }

    // A journal too large to read is reported, never skipped in silence.
    void oversizedJournalReported()
    {
        const QString path = freshDbPath();
        QFile journal(journalFileBeside(path));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        QVERIFY(journal.resize(257ll * 1024 * 1024));   // sparse: no disk is used
        journal.close();
        const QStringList problems = journalProblems(path);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(QStringLiteral("太大")), qPrintable(problems.first()));
    }

    // A genuine result kept behind padding that took its journal past the size the
    // program writes to: delivered once, and its mark written where a new line goes,
    // so it is no longer shown as waiting and a second delivery finds nothing to do.
    void resultBehindPaddingMarkedDelivered()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        const QString journalFile = journalFileBeside(path);
        QFile journal(journalFile);
        QVERIFY(journal.open(QIODevice::ReadWrite));
        const QByteArray lines = journal.readAll();
        QVERIFY(journal.resize(32ll * 1024 * 1024 + 1));   // sparse: no disk is used
        QVERIFY(journal.seek(journal.size()));
        QVERIFY(journal.write("\n" + lines) == lines.size() + 1);
        journal.close();
        QCOMPARE(pendingJournalEntries(path).size(), 1);
        const DeliveryReport first = deliverJournalTo(path, ExamPassword);
        QCOMPARE(first.delivered, 1);
        QCOMPARE(pendingJournalEntries(path).size(), 0);
        const DeliveryReport second = deliverJournalTo(path, ExamPassword);
        QCOMPARE(second.delivered + second.recognised, 0);
        QCOMPARE(countRows(*reopenExamTestDb(path), QStringLiteral("tblGrade")), 1);
        // The mark went to the per-user journal, which the other cases share.
        QVERIFY(QFile::remove(journalFileInUserFolder(path)));
    }

    void storeUnderFault_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<StoreOutcome>("outcome");
        QTest::newRow("good-database-stores") << Fault::None << StoreOutcome::Stored;
        QTest::newRow("no-connection-journals") << Fault::NoConnection << StoreOutcome::Journaled;
        QTest::newRow("read-only-file-journals") << Fault::ReadOnlyFile << StoreOutcome::Journaled;
        QTest::newRow("locked-by-another-journals") << Fault::LockedByAnother << StoreOutcome::Journaled;
        QTest::newRow("disk-full-journals") << Fault::DiskFull << StoreOutcome::Journaled;
    }

    // The result lands in tblGrade at once or, journaled, at the next delivery once the
    // fault is gone; either way exactly one row with the result's values.
    void storeUnderFault()
    {
        QFETCH(Fault, fault);
        QFETCH(StoreOutcome, outcome);
        const QString path = freshDbPath();
        const QByteArray file = QFile::encodeName(path);
        // Earlier results of the day fill the page, so a full disk bites the new row.
        {
            std::unique_ptr<ExamConnection> seed = openDb(path);
            for (int i = 1; i <= 3; ++i)
                QVERIFY(RecordExamResult(*seed, Day, QStringLiteral("earlier"), 1, QString(500, QLatin1Char('x'))).stored);
        }
        if (fault == Fault::ReadOnlyFile)
            QVERIFY(::chmod(file.constData(), 0444) == 0);

        std::unique_ptr<ExamConnection> db = fault == Fault::NoConnection ? nullptr : openDb(path);
        std::unique_ptr<ExamConnection> locker;
        if (fault != Fault::NoConnection)
            QVERIFY(db);
        if (fault == Fault::LockedByAnother) {
            sqlite3_busy_timeout(db->handle(), 100);
            locker = openDb(path);
            QVERIFY(locker->execute(QStringLiteral("begin exclusive")).ok());
        }
        if (fault == Fault::DiskFull) {
            ExamCursor pages = db->openCursor(QStringLiteral("pragma page_count"));
            const qlonglong full = pages.value(QStringLiteral("page_count")).toLongLong();
            QVERIFY(db->execute(QStringLiteral("pragma max_page_count = %1").arg(full)).ok());
        }
        setResultDatabaseFile(path);
        ExamResult result = sampleResult();
        if (fault == Fault::DiskFull)
            result.remark += QString(8000, QChar(0x5206));   // needs pages the disk no longer has
        const StoredResult stored = StoreExamResult(db.get(), result);
        setResultDatabaseFile(QString());
        QCOMPARE(stored.outcome, outcome);

        const QList<JournalEntry> pending = pendingJournalEntries(path);
        locker.reset();
        db.reset();
        if (outcome == StoreOutcome::Stored) {
            QCOMPARE(stored.key, QStringLiteral("CJ-2003-11-03-4"));
            // Written ahead, then marked delivered: nothing waits.
            QVERIFY(pending.isEmpty());
        } else {
            QVERIFY(stored.key.isEmpty());
            QVERIFY(!stored.error.isEmpty());
            QCOMPARE(pending.size(), 1);
            QCOMPARE(pending.at(0).result.date, result.date);
            QCOMPARE(pending.at(0).result.studentId, result.studentId);
            QCOMPARE(pending.at(0).result.total, result.total);
            QCOMPARE(pending.at(0).result.remark, result.remark);
            QCOMPARE(pending.at(0).journalFile, journalFileBeside(path));
            QCOMPARE(gradeRows(path, result.studentId), QStringList());
            // The fault gone, the next start delivers it.
            QVERIFY(::chmod(file.constData(), 0644) == 0);
            const DeliveryReport report = deliverJournalTo(path, ExamPassword);
            QCOMPARE(report.error, QString());
            QCOMPARE(report.delivered, 1);
            QCOMPARE(report.pending, 0);
            QVERIFY(pendingJournalEntries(path).isEmpty());
        }
        const QStringList rows = gradeRows(path, result.studentId);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.at(0).startsWith(QStringLiteral("CJ-2003-11-03-4|2003-11-03|842.5|") + SampleRemark));
    }

    // Delivered entries get keys of their own day and are never delivered twice.
    void deliveryExactlyOnce()
    {
        const QString path = freshDbPath();
        {
            std::unique_ptr<ExamConnection> db = openDb(path);
            QVERIFY(RecordExamResult(*db, Day, QStringLiteral("earlier"), 1, QString()).stored);
        }
        setResultDatabaseFile(path);
        QCOMPARE(StoreExamResult(nullptr, sampleResult(QStringLiteral("s1"))).outcome, StoreOutcome::Journaled);
        QCOMPARE(StoreExamResult(nullptr, sampleResult(QStringLiteral("s1"), Day.addDays(1))).outcome,
                 StoreOutcome::Journaled);
        setResultDatabaseFile(QString());
        QCOMPARE(pendingJournalEntries(path).size(), 2);

        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<ExamConnection> db = openDb(path);
            const DeliveryReport report = deliverJournal(*db);
            QCOMPARE(report.error, QString());
            QCOMPARE(report.delivered, round == 0 ? 2 : 0);
            QCOMPARE(report.pending, 0);
            QCOMPARE(gradeRows(path, QStringLiteral("s1")),
                     QStringList({expectedRow(QStringLiteral("CJ-2003-11-03-2")),
                                  expectedRow(QStringLiteral("CJ-2003-11-04-1"), QStringLiteral("2003-11-04"))}));
            QCOMPARE(countRows(*db, QStringLiteral("tblJournalDelivery")), 2);
        }
    }

    // An entry the database refuses on its own stays pending and does not hold up the
    // entries after it; it is delivered once the database takes it.
    void refusedEntryStaysPending()
    {
        const QString path = freshDbPath();
        journalResults(path, 1, QStringLiteral("first"));
        journalResults(path, 1, QStringLiteral("refused"));
        journalResults(path, 1, QStringLiteral("third"));
        {
            std::unique_ptr<ExamConnection> db = openDb(path);
            mustExecute(*db, QStringLiteral("create trigger refuseOne before insert on tblGrade "
                                            "when new.Student_Id = 'refused' begin select raise(abort, 'refused'); end"));
            const DeliveryReport report = deliverJournal(*db);
            QCOMPARE(report.delivered, 2);
            QCOMPARE(report.pending, 1);
            QVERIFY(report.error.contains(QStringLiteral("refused")));
            mustExecute(*db, QStringLiteral("drop trigger refuseOne"));
        }
        const QList<JournalEntry> pending = pendingJournalEntries(path);
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.at(0).result.studentId, QStringLiteral("refused"));
        QCOMPARE(gradeRows(path, QStringLiteral("third")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-2"))});
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        QCOMPARE(gradeRows(path, QStringLiteral("refused")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-3"))});
    }

    // A file that is not an exam database is left as it is and the results wait.
    void otherDatabaseUntouched()
    {
        const QString folder = dir_->filePath(QStringLiteral("other%1").arg(++files_));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/KORVANE.mdb");
        {
            std::unique_ptr<ExamConnection> other = ExamConnection::create(path, ExamPassword);
            QVERIFY(other);
            mustExecute(*other, QStringLiteral("create table notes(text)"));
        }
        journalResults(path, 1);
        const DeliveryReport report = deliverJournalTo(path, ExamPassword);
        QCOMPARE(report.delivered, 0);
        QCOMPARE(report.pending, 1);
        QVERIFY(report.error.contains(QStringLiteral("tblGrade")));
        std::unique_ptr<ExamConnection> other = openDb(path);
        QCOMPARE(countRows(*other, QStringLiteral("sqlite_master")), 1);
    }

    // A crash after the commit and before the "delivered" line leaves the journal as it
    // was before the delivery; the next delivery finds the id and only marks it.
    void crashBetweenCommitAndMark()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        QFile journal(journalFileBeside(path));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray beforeDelivery = journal.readAll();
        journal.close();

        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(beforeDelivery);
        journal.close();
        QCOMPARE(pendingJournalEntries(path).size(), 1);

        const DeliveryReport again = deliverJournalTo(path, ExamPassword);
        QCOMPARE(again.error, QString());
        QCOMPARE(again.pending, 0);
        // Nothing is stored a second time, and nothing is said to be.
        QCOMPARE(again.delivered, 0);
        QCOMPARE(again.recognised, 1);
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-1"))});
        QVERIFY(pendingJournalEntries(path).isEmpty());
    }

    // Two programs delivering the same journal at the same moment, each with its own
    // connection: every entry ends up in tblGrade once.
    void concurrentDeliverers()
    {
        const QString path = freshDbPath();
        constexpr int EntryCount = 6;
        journalResults(path, EntryCount);
        DeliveryReport reports[2];
        auto deliver = [&path](DeliveryReport *report) {
            std::unique_ptr<ExamConnection> db = ExamConnection::open(path, ExamPassword);
            if (db)
                *report = deliverJournal(*db);
            else
                report->error = QStringLiteral("cannot open");
        };
        std::thread first(deliver, &reports[0]);
        std::thread second(deliver, &reports[1]);
        first.join();
        second.join();
        QCOMPARE(reports[0].error, QString());
        QCOMPARE(reports[1].error, QString());
        const QStringList rows = gradeRows(path, QStringLiteral("2026001"));
        QCOMPARE(rows.size(), EntryCount);
        for (int i = 0; i < EntryCount; ++i)
            QCOMPARE(rows.at(i), expectedRow(QStringLiteral("CJ-2003-11-03-%1").arg(i + 1)));
        QVERIFY(pendingJournalEntries(path).isEmpty());
    }

    // A crash in the middle of an append leaves a torn last line: it is ignored, the
    // entries before it stay, and the next entry starts on a line of its own.
    void tornLastLine()
    {
        const QString path = freshDbPath();
        journalResults(path, 2);
        QFile journal(journalFileBeside(path));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray whole = journal.readAll();
        journal.close();
        const QByteArray firstLine = whole.left(whole.indexOf('\n') + 1);
        QVERIFY(journal.open(QIODevice::Append));
        journal.write(firstLine.left(firstLine.size() / 2));
        journal.close();
        QCOMPARE(pendingJournalEntries(path).size(), 2);

        journalResults(path, 1, QStringLiteral("after-tear"));
        QCOMPARE(pendingJournalEntries(path).size(), 3);
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 3);
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")).size(), 2);
        QCOMPARE(gradeRows(path, QStringLiteral("after-tear")).size(), 1);
    }

    // An append that reached the disk but could not be confirmed is written again to the
    // per-user journal: the one result stands in both files and is stored once.
    void entryInBothJournalsIsOneResult()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        QVERIFY(QDir().mkpath(QFileInfo(journalFileInUserFolder(path)).absolutePath()));
        QVERIFY(QFile::copy(journalFileBeside(path), journalFileInUserFolder(path)));
        QCOMPARE(pendingJournalEntries(path).size(), 1);
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        QVERIFY(pendingJournalEntries(path).isEmpty());
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")).size(), 1);
        QVERIFY(QFile::remove(journalFileInUserFolder(path)));
    }

    // A FIFO at the journal's name beside the database neither blocks storing nor
    // reading: the result goes to the per-user journal and is delivered from there.
    void fifoAtJournalNameDoesNotBlock()
    {
        const QString path = freshDbPath();
        QVERIFY(::mkfifo(QFile::encodeName(journalFileBeside(path)).constData(), 0644) == 0);
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        journalResults(path, 1);
        const QList<JournalEntry> pending = pendingJournalEntries(path);
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.at(0).journalFile, journalFileInUserFolder(path));
        QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")).size(), 1);
        QVERIFY(QFile::remove(journalFileBeside(path)));
        QVERIFY(QFile::remove(journalFileInUserFolder(path)));
    }

    // A symbolic link at the journal's name is not read through (the lines it points
    // at are not this journal's) but reported, like a FIFO; what it points at is left
    // as it is.
    void symbolicLinkAtJournalNameReported()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        const QString elsewhere = path + QStringLiteral(".elsewhere");
        QVERIFY(QFile::rename(journalFileBeside(path), elsewhere));
        const qint64 size = QFileInfo(elsewhere).size();
        QVERIFY(QFile::link(elsewhere, journalFileBeside(path)));
        QVERIFY(pendingJournalEntries(path).isEmpty());
        const QString problems = journalProblems(path).join(QLatin1Char('\n'));
        QVERIFY2(problems.contains(QStringLiteral("不是普通文件或无法读取")), qPrintable(problems));
        QCOMPARE(QFileInfo(elsewhere).size(), size);
        QVERIFY(QFile::remove(journalFileBeside(path)));
    }

    // The journal beside a database belongs to it: a folder moved with both keeps its
    // waiting results.
    void movedFolderKeepsJournal()
    {
        const QString path = freshDbPath();
        journalResults(path, 1);
        const QString folder = QFileInfo(path).absolutePath();
        const QString moved = folder + QStringLiteral("-moved");
        QVERIFY(QDir().rename(folder, moved));
        const QString movedPath = moved + QStringLiteral("/KORVANE.mdb");
        // A program that opens the moved database reads its journal's secret there.
        QVERIFY(loadJournalSecret(*openDb(movedPath)));
        QCOMPARE(pendingJournalEntries(movedPath).size(), 1);
        QCOMPARE(deliverJournalTo(movedPath, ExamPassword).delivered, 1);
        QCOMPARE(gradeRows(movedPath, QStringLiteral("2026001")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-1"))});
    }

    // The per-user journal serves every database of one file name: each database gets
    // only the results written for it.
    void userJournalKeepsDatabasesApart()
    {
        const QString first = freshDbPath();
        const QString second = freshDbPath();
        QCOMPARE(journalFileInUserFolder(first), journalFileInUserFolder(second));
        for (const QString &path : {first, second})
            QVERIFY(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0555) == 0);
        journalResults(first, 1, QStringLiteral("for-first"));
        journalResults(second, 2, QStringLiteral("for-second"));
        for (const QString &path : {first, second})
            QVERIFY(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755) == 0);
        QCOMPARE(pendingJournalEntries(first).size(), 1);
        QCOMPARE(deliverJournalTo(second, ExamPassword).delivered, 2);
        QCOMPARE(gradeRows(second, QStringLiteral("for-first")), QStringList());
        QCOMPARE(gradeRows(second, QStringLiteral("for-second")).size(), 2);
        QCOMPARE(pendingJournalEntries(first).size(), 1);
    }

    void journalPlace_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("userFolderWritable");
        QTest::addColumn<StoreOutcome>("outcome");
        QTest::newRow("beside-database") << true << true << StoreOutcome::Journaled;
        QTest::newRow("folder-read-only-goes-to-user-folder") << false << true << StoreOutcome::Journaled;
        QTest::newRow("nowhere-writable-is-lost") << false << false << StoreOutcome::Lost;
    }

    // The journal lives beside the database where that folder can be written, else in
    // the per-user data folder; delivery reads both.
    void journalPlace()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, userFolderWritable);
        QFETCH(StoreOutcome, outcome);
        const QString path = freshDbPath();
        const QString folder = QFileInfo(path).absolutePath();
        const QString userHome = dir_->filePath(QStringLiteral("home%1").arg(files_));
        QVERIFY(QDir().mkpath(userHome));
        qputenv("XDG_DATA_HOME", QFile::encodeName(userHome));
        if (!folderWritable)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        if (!userFolderWritable)
            QVERIFY(::chmod(QFile::encodeName(userHome).constData(), 0555) == 0);

        setResultDatabaseFile(path);
        const StoredResult stored = StoreExamResult(nullptr, sampleResult());
        setResultDatabaseFile(QString());
        QCOMPARE(stored.outcome, outcome);
        if (outcome == StoreOutcome::Lost) {
            QVERIFY(stored.error.contains(journalFileBeside(path)));
            QVERIFY(pendingJournalEntries(path).isEmpty());
        } else {
            const QString expectedFile = folderWritable ? journalFileBeside(path) : journalFileInUserFolder(path);
            QVERIFY(expectedFile.startsWith(folderWritable ? folder : userHome));
            const QList<JournalEntry> pending = pendingJournalEntries(path);
            QCOMPARE(pending.size(), 1);
            QCOMPARE(pending.at(0).journalFile, expectedFile);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
            QVERIFY(pendingJournalEntries(path).isEmpty());
            QCOMPARE(gradeRows(path, QStringLiteral("2026001")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-1"))});
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(userHome).constData(), 0755);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_->filePath(QStringLiteral("home"))));
    }

    void ostrelinList_data()
    {
        QTest::addColumn<QString>("database");   // "writable", "read-only" or "missing"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notShown");
        QTest::addColumn<QString>("told");       // on the error stream
        const QString pending = QStringLiteral("（未交入数据库）  2026001  王浩然  2003-11-03  842.5/955\n    ") + SampleRemark;
        const QString stored = QStringLiteral("CJ-2003-11-03-1  2026001  王浩然  2003-11-03  842.5/955\n    ") + SampleRemark;
        QTest::newRow("writable-delivers-then-lists") << "writable" << 0 << stored << QStringLiteral("未交入数据库")
                                                      << QStringLiteral("已把本机日志中暂存的 1 条成绩交入数据库。");
        QTest::newRow("read-only-lists-pending") << "read-only" << 0 << pending << QStringLiteral("CJ-2003-11-03-1")
                                                 << QString();
        // Without the database there is no teacher password to ask: only how many wait.
        QTest::newRow("missing-shows-no-pending-result")
            << "missing" << 1 << QString() << QStringLiteral("2026001") << QString();
        // A journal put back as it was before its delivery (a copy kept aside): the
        // stored result is recognised, not stored again.
        QTest::newRow("replayed-line-recognised-not-delivered")
            << "replayed" << 0 << stored << QStringLiteral("CJ-2003-11-03-2")
            << QStringLiteral("本机日志中有 1 条成绩早已存入数据库");
    }

    // The teacher sees a journaled result with `ostrelin list`: delivered by the command
    // itself when the database can take it, else marked as not yet in the database.
    void ostrelinList()
    {
        QFETCH(QString, database);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        if (!reachable(OSTRELIN_EXECUTABLE))
            QSKIP("ostrelin lies in a folder the unprivileged test user cannot enter");
        QFETCH(QString, notShown);
        QFETCH(QString, told);
        const QString path = freshDbPath();
        {
            std::unique_ptr<ExamConnection> db = openDb(path);
            mustExecute(*db, QStringLiteral("insert or replace into tblStudent values('2026001', '王浩然', 'pw')"));
            QVERIFY(ostrelin::storeTeacherPasswordHash(*db, ostrelin::hashTeacherPassword(TeacherPassword), nullptr));
        }
        journalResults(path, 1);
        if (database == QLatin1String("replayed")) {
            QFile journal(journalFileBeside(path));
            QVERIFY(journal.open(QIODevice::ReadOnly));
            const QByteArray lines = journal.readAll();
            journal.close();
            QCOMPARE(deliverJournalTo(path, ExamPassword).delivered, 1);
            QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
            journal.write(lines);
            journal.close();
        }
        if (database == QLatin1String("read-only"))
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        if (database == QLatin1String("missing"))
            QVERIFY(QFile::remove(path));

        const CliRun run = runOstrelin({QStringLiteral("list"), QStringLiteral("--db"), path, QStringLiteral("--password-file"),
                                        teacherPasswordFile(dir_->path())});
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(shown), qPrintable(run.out + run.err));
        if (!notShown.isEmpty())
            QVERIFY2(!run.out.contains(notShown), qPrintable(run.out));
        QVERIFY2(run.err.contains(told), qPrintable(run.err));
        if (database == QLatin1String("replayed"))
            QVERIFY2(!run.err.contains(QStringLiteral("交入数据库。")), qPrintable(run.err));
        const bool delivered = database == QLatin1String("writable") || database == QLatin1String("replayed");
        QCOMPARE(pendingJournalEntries(path).size(), delivered ? 0 : 1);
    }

    // The program delivers the journal as it starts, beside its splash.
    void pellinorStartDelivers()
    {
        if (!reachable(PELLINOR_PROGRAM))
            QSKIP("pellinor lies in a folder the unprivileged test user cannot enter");
        const QString folder = dir_->filePath(QStringLiteral("program%1").arg(++files_));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/DataBase")));
        QVERIFY(QFile::copy(QStringLiteral(PELLINOR_PROGRAM), folder + QStringLiteral("/pellinor")));
        const QString path = folder + QStringLiteral("/DataBase/KORVANE.mdb");
        addTestStudents(*createExamTestDb(path), {QStringLiteral("2026001")});
        journalResults(path, 1);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), folder);   // its temporary files stay in the test's folder
        program.setProcessEnvironment(environment);
        runAsEffectiveUser(program);
        program.start(folder + QStringLiteral("/pellinor"), {});
        QVERIFY(program.waitForStarted(10000));
        const bool delivered = QTest::qWaitFor([&] { return pendingJournalEntries(path).isEmpty(); }, 30000);
        program.kill();
        program.waitForFinished(10000);
        QVERIFY2(delivered, program.readAllStandardError().constData());
        QCOMPARE(gradeRows(path, QStringLiteral("2026001")), QStringList{expectedRow(QStringLiteral("CJ-2003-11-03-1"))});
    }

    // A journal holds students' results: readable by its owner only, also one an
    // earlier version left readable by everyone.
    void journalIsReadableByItsOwnerOnly()
    {
        auto permissions = [](const QString &file) {
            struct stat status {};
            return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
        };
        const QString path = freshDbPath();
        journalResults(path, 1);
        const QString journal = journalFileBeside(path);
        QCOMPARE(permissions(journal), 0600);
        QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0644) == 0);
        journalResults(path, 1);
        QCOMPARE(permissions(journal), 0600);
        QCOMPARE(pendingJournalEntries(path).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
