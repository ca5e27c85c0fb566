// The examination's process-wide connection: found below the application path,
// opened once, and a clear message when it cannot be opened.
#include "exam/ExamConnection.h"
#include "exam/ExamDatabase.h"
#include "ExamTestDb.h"

#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>

using namespace exam;

namespace {

// How many descriptors of this process have the file open.
int openCount(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == wanted;
    return count;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private:
    QList<platform::MessageRequest> shown_;

    void captureMessages()
    {
        shown_.clear();
        platform::seams().messageBox = [this](const platform::MessageRequest &request) {
            shown_ << request;
            return platform::MessageAnswer::Ok;
        };
    }

private slots:
    void cleanup()
    {
        closeExamDbForTesting();
        platform::setApplicationPathForTesting(QString());
    }

    void databaseFileBelowApplicationPath()
    {
        platform::setApplicationPathForTesting(QStringLiteral("/opt/pellinor"));
        QCOMPARE(examDatabaseFile(), QStringLiteral("/opt/pellinor/DataBase/KORVANE.mdb"));
    }

    void unopenableDatabaseShowsMessage_data()
    {
        QTest::addColumn<QString>("fileContent");   // "none": no file; "wrong-password"; otherwise raw bytes
        QTest::addColumn<QString>("detailSays");    // what the second paragraph names besides the file
        QTest::newRow("missing-file") << "none" << "不存在";
        QTest::newRow("wrong-password") << "wrong-password" << "密码";
        QTest::newRow("not-a-database") << "just some text, not a database" << "不是考试数据库";
        QTest::newRow("empty-file") << "" << "空的";
        QTest::newRow("database-without-exam-tables") << "no-tables" << "缺少表";
        QTest::newRow("damaged-page-in-the-middle") << "damaged-page" << "损坏";
        QTest::newRow("directory-at-path") << "directory" << "文件夹";
        QTest::newRow("fifo-at-path") << "fifo" << "命名管道";
        QTest::newRow("link-to-zero-device") << "link-to-zero-device" << "设备";
    }
    void unopenableDatabaseShowsMessage()
    {
        QFETCH(QString, fileContent);
        QFETCH(QString, detailSays);
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        const QString file = dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        if (fileContent == QLatin1String("damaged-page")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            makeDatabaseWithDamagedPage(file);
        } else if (fileContent == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase/KORVANE.mdb")));
        } else if (fileContent == QLatin1String("fifo")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (fileContent == QLatin1String("link-to-zero-device")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        } else if (fileContent == QLatin1String("wrong-password")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            std::unique_ptr<ExamConnection> other = ExamConnection::create(file, QStringLiteral("otherwords"));
            QVERIFY(other && createExamTables(*other));
        } else if (fileContent == QLatin1String("no-tables")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            std::unique_ptr<ExamConnection> other = ExamConnection::create(file, ExamPassword);
            QVERIFY(other && other->execute(QStringLiteral("create table tblOther(x)")).ok());
        } else if (fileContent != QLatin1String("none")) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            QFile raw(file);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write(fileContent.toUtf8());
        }
        platform::ScopedSeams guard;
        captureMessages();

        QVERIFY(!openExamDbOrWarn());
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().text, QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！"));
        QVERIFY2(shown_.first().detail.contains(file) && shown_.first().detail.contains(detailSays),
                 qPrintable(shown_.first().detail));
        QCOMPARE(shown_.first().icon, platform::MessageIcon::Exclamation);
        QCOMPARE(shown_.first().buttons, platform::MessageButtons::Ok);
        QVERIFY(!ExamDb());
        QCOMPARE(QFileInfo::exists(file) || QFileInfo(file).isSymLink(), fileContent != QLatin1String("none"));
    }

    void openedOnceAndKept()
    {
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        {
            std::unique_ptr<ExamConnection> made = createExamTestDb(dir.filePath(QStringLiteral("DataBase/KORVANE.mdb")));
            mustExecute(*made, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
        }
        platform::ScopedSeams guard;
        captureMessages();
        ExamConnection *db = openExamDbOrWarn();
        QVERIFY(db);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(ExamDb(), db);
        QCOMPARE(countRows(*db, QStringLiteral("tblStudent")), 1);
    }

    void laterCallFindsDatabaseMadeMeanwhile()
    {
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        platform::ScopedSeams guard;
        captureMessages();
        QVERIFY(!openExamDbOrWarn());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        createExamTestDb(dir.filePath(QStringLiteral("DataBase/KORVANE.mdb")));
        QVERIFY(openExamDbOrWarn());
        QCOMPARE(shown_.size(), 1);
    }

    // Opened while the menu shows: the login takes that connection over, once.
    void backgroundOpeningIsTakenOverOnce()
    {
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        const QString file = dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        {
            std::unique_ptr<ExamConnection> made = createExamTestDb(file);
            mustExecute(*made, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
        }
        openExamDbInBackground();
        platform::ScopedSeams guard;
        captureMessages();
        ExamConnection *db = openExamDbOrWarn();
        QVERIFY(db);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(countRows(*db, QStringLiteral("tblStudent")), 1);
        // One connection owns the file: the one opened in the background was handed over, not kept beside it.
        QCOMPARE(openCount(file), 1);
        openExamDbInBackground();   // once only: nothing new is opened
        QCOMPARE(ExamDb(), db);
        QCOMPARE(openCount(file), 1);
        closeExamDbForTesting();
        QCOMPARE(openCount(file), 0);
    }

    // A login before the background opening has started opened the database itself:
    // the background opening then opens nothing beside it.
    void backgroundOpeningAfterTheLoginOpensNothing()
    {
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        const QString file = dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        createExamTestDb(file);
        ExamConnection *db = ExamDb();
        QVERIFY(db);
        openExamDbInBackground();
        waitForBackgroundOpeningForTesting();
        QCOMPARE(openCount(file), 1);
        QCOMPARE(ExamDb(), db);
    }

    // The login uses the file there at the login: one replaced after the menu opened
    // it in the background (a new database moved in, a backup put back) is not the
    // one the exam reads or hands in to.
    void backgroundOpeningFollowsTheFileAtTheLogin_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("file-unchanged") << false;
        QTest::newRow("file-replaced-after-background-open") << true;
    }
    void backgroundOpeningFollowsTheFileAtTheLogin()
    {
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        const QString file = dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        {
            std::unique_ptr<ExamConnection> made = createExamTestDb(file);
            mustExecute(*made, QStringLiteral("insert into tblStudent values('2026001','OLD','pw')"));
        }
        openExamDbInBackground();
        waitForBackgroundOpeningForTesting();
        QCOMPARE(openCount(file), 1);
        if (replaced) {
            QVERIFY(QFile::rename(file, file + QStringLiteral(".bak")));
            std::unique_ptr<ExamConnection> made = createExamTestDb(file);
            mustExecute(*made, QStringLiteral("insert into tblStudent values('2026001','NEW','pw')"));
        }
        platform::ScopedSeams guard;
        captureMessages();
        ExamConnection *db = openExamDbOrWarn();
        QVERIFY(db);
        ExamCursor names = db->openCursor(QStringLiteral("select StudentName from tblStudent"));
        QVERIFY(names.isOpen() && !names.eof());
        QCOMPARE(names.value(QStringLiteral("StudentName")).toString(), replaced ? QStringLiteral("NEW") : QStringLiteral("OLD"));
        QCOMPARE(openCount(file), 1);
    }

    // A failed background opening is not the answer: the login opens again, and
    // reports what it finds then as it always does.
    void failedBackgroundOpeningIsTriedAgain_data()
    {
        QTest::addColumn<bool>("madeMeanwhile");
        QTest::newRow("database-made-meanwhile") << true;
        QTest::newRow("still-missing") << false;
    }
    void failedBackgroundOpeningIsTriedAgain()
    {
        QFETCH(bool, madeMeanwhile);
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        openExamDbInBackground();
        platform::ScopedSeams guard;
        captureMessages();
        if (madeMeanwhile) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
            createExamTestDb(dir.filePath(QStringLiteral("DataBase/KORVANE.mdb")));
        }
        QCOMPARE(openExamDbOrWarn() != nullptr, madeMeanwhile);
        QCOMPARE(shown_.size(), madeMeanwhile ? 0 : 1);
        if (!madeMeanwhile)
            QVERIFY2(shown_.first().detail.contains(examDatabaseFile()) && shown_.first().detail.contains(QStringLiteral("不存在")),
                     qPrintable(shown_.first().detail));
    }

    // Another program holds the file locked when the menu opens it in the background.
    // The login waits the busy time at most in all: the background's wait counts, and
    // opening again gets only what is left of it. A lock gone by the login is no
    // failure: the login opens the file then.
    void lockedFileWaitsTheBusyTimeOnce_data()
    {
        QTest::addColumn<bool>("releasedBeforeLogin");
        QTest::newRow("locked-at-start-and-at-login") << false;
        QTest::newRow("locked-at-start-only") << true;
    }
    void lockedFileWaitsTheBusyTimeOnce()
    {
        QFETCH(bool, releasedBeforeLogin);
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DataBase")));
        const QString file = dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        createExamTestDb(file);
        std::unique_ptr<ExamConnection> holder = ExamConnection::open(file, ExamPassword);
        QVERIFY(holder);
        QVERIFY(holder->execute(QStringLiteral("begin exclusive")).ok());

        // The clock stands still until the login, so the background opening is still
        // waiting then; from the login on, every look at it takes half a second.
        constexpr qint64 TickMs = 500;
        std::atomic<qint64> clockMs{0};
        std::atomic<bool> ticking{false};
        platform::ScopedSeams guard;
        platform::seams().monotonicMs = [&] { return ticking ? clockMs += TickMs : clockMs.load(); };
        captureMessages();
        openExamDbInBackground();
        clockMs = 1000;   // the student clicks the exam a second after the menu showed
        ticking = true;
        if (releasedBeforeLogin) {
            waitForBackgroundOpeningForTesting();
            QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
        }
        const qint64 clicked = clockMs;
        ExamConnection *db = openExamDbOrWarn();
        const qint64 waitedMs = clockMs - clicked;

        QCOMPARE(db != nullptr, releasedBeforeLogin);
        QCOMPARE(shown_.size(), releasedBeforeLogin ? 0 : 1);
        if (!releasedBeforeLogin) {
            QVERIFY2(shown_.first().detail.contains(examDatabaseFile()), qPrintable(shown_.first().detail));
            // The busy time from the click, once: waiting for the background and then a
            // whole busy time again would be 19 s.
            QVERIFY2(waitedMs >= BusyTimeoutMs && waitedMs <= BusyTimeoutMs + 2 * TickMs,
                     qPrintable(QString::number(waitedMs)));
            QVERIFY(holder->execute(QStringLiteral("rollback")).ok());
        } else {
            QVERIFY2(waitedMs <= 2 * TickMs, qPrintable(QString::number(waitedMs)));
        }
    }

    void foldersMatchedWithoutCase()
    {
        QTemporaryDir dir;
        platform::setApplicationPathForTesting(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("database")));
        createExamTestDb(dir.filePath(QStringLiteral("database/korvane.MDB")));
        QVERIFY(ExamDb());
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
