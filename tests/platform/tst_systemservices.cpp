/*
 * Tests the platform services: settings saved and read per user, settings that refuse to go
 * through links planted at their path, a single-instance lock shared with helper processes,
 * starting a program that lies beside the executable, and handing web addresses to the desktop.
 * init points XDG_CONFIG_HOME at settingsFolder before every test, so every settings call lands in
 * one temporary folder that all tests share. Lock tests start the pellinor_lock_holder helper and
 * read the first line it prints. Program and address tests replace seams() callbacks while a
 * ScopedSeams object is alive, and record what would have been started or opened.
 */
#include "LinkAttacks.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QUuid>
#include <QtTest>

#include <csignal>

using namespace platform;

namespace {

// The helper is looked for in the folder of the running test executable.
QString holderProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pellinor_lock_holder");
}

// Starts a helper that takes the lock `name`; returns what it said ("held"/"refused").
QString startHolder(QProcess &process, const QString &name, const QStringList &options = {},
                    const QString &temporaryFolder = {})
{
    // TMPDIR is set only when a folder is given; otherwise the helper inherits this process's
    // environment unchanged.
    if (!temporaryFolder.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporaryFolder);
        process.setProcessEnvironment(env);
    }
    process.start(holderProgram(), QStringList{name} + options);
    // A distinct text, so a comparison against "held" or "refused" fails and shows what happened.
    if (!process.waitForStarted(5000))
        return QStringLiteral("not started");
    QElapsedTimer waited;
    waited.start();
    // Polls in 200 ms slices for up to 10 s until a whole line is ready; if none comes, readLine
    // returns nothing and the caller's comparison fails.
    while (!process.canReadLine() && waited.elapsed() < 10000)
        process.waitForReadyRead(200);
    return QString::fromLatin1(process.readLine()).trimmed();
}

// A fresh UUID for each test keeps locks from colliding with other tests or with leftovers from
// earlier runs.
QString uniqueLockName()
{
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

class TestSystemServices : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function, so each test sees the redirected configuration
    // folder.
    void init()
    {
        QVERIFY(settingsFolder.isValid());
        // The user's configuration folder, as QSettings and QStandardPaths find it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("student-number") << QVariant(QStringLiteral("S2024001"));
        QTest::newRow("chinese-text") << QVariant(QStringLiteral("张三"));
        QTest::newRow("number") << QVariant(12000);
    }
    // The size check expects the settings at Pellinor/<application>.conf under the configuration
    // folder, and non-empty right after SaveSetting returns.
    void settingsRoundTrip()
    {
        QFETCH(QVariant, value);
        SaveSetting(QStringLiteral("TAV_REL"), QStringLiteral("Login"), QStringLiteral("Student_Id"), value);
        QCOMPARE(GetSetting(QStringLiteral("TAV_REL"), QStringLiteral("Login"), QStringLiteral("Student_Id"))
                     .toString(),
                 value.toString());
        // Written to the user's settings file at once.
        QVERIFY(QFileInfo(settingsFolder.filePath(QStringLiteral("Pellinor/TAV_REL.conf"))).size() > 0);
    }

    // The settings file lies in the user's folder, but the program may run as root:
    // whatever stands at its name is neither read nor written through.
    void settingsNeverFollowTheName_data()
    {
        QTest::addColumn<QString>("attack");
        for (const QString &attack : linkattacks::kinds())
            QTest::newRow(qPrintable(attack)) << attack;
    }
    // plant returns empty on success, "SKIP: " plus a reason when the attack cannot be set up
    // here, and an error text otherwise; untouched returns empty when nothing at file or outside
    // was changed.
    void settingsNeverFollowTheName()
    {
        QFETCH(QString, attack);
        const QString folder = settingsFolder.filePath(QStringLiteral("Pellinor"));
        const QString file = folder + QStringLiteral("/KOLD_MIV.conf");
        const QString outside = settingsFolder.filePath(QStringLiteral("outside"));
        auto clear = [&] {
            // QFile::remove takes away a link itself without following it; for a real directory it
            // fails, and removeRecursively clears it instead.
            if (!QFile::remove(folder))   // the folder as a link goes as a link
                QDir(folder).removeRecursively();
            QDir(outside).removeRecursively();
        };
        clear();
        QVERIFY(QDir().mkpath(folder));
        const QString planted = linkattacks::plant(attack, file, outside);
        // mid(6) drops the six characters of the "SKIP: " prefix and keeps the reason.
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        SaveSetting(QStringLiteral("KOLD_MIV"), QStringLiteral("frmPrintPreview"), QStringLiteral("State"), 2);
        // Getting the default 7 back shows the 2 just saved was not read through what was planted.
        QCOMPARE(GetSetting(QStringLiteral("KOLD_MIV"), QStringLiteral("frmPrintPreview"), QStringLiteral("State"), 7)
                     .toInt(),
                 7);
        const QString changed = linkattacks::untouched(attack, file, outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        clear();
    }

    // Two applications and two sections hold the same key "State" with different values; an
    // unknown section yields the given default, and an unknown key with no default yields an
    // invalid QVariant.
    void settingsKeepApplicationsAndSectionsApart()
    {
        SaveSetting(QStringLiteral("TAV_REL"), QStringLiteral("Login"), QStringLiteral("State"), 1);
        SaveSetting(QStringLiteral("KOLD_MIV"), QStringLiteral("frmPrintPreview"), QStringLiteral("State"), 2);
        QCOMPARE(GetSetting(QStringLiteral("TAV_REL"), QStringLiteral("Login"), QStringLiteral("State")).toInt(), 1);
        QCOMPARE(GetSetting(QStringLiteral("KOLD_MIV"), QStringLiteral("frmPrintPreview"), QStringLiteral("State"))
                     .toInt(),
                 2);
        QCOMPARE(GetSetting(QStringLiteral("KOLD_MIV"), QStringLiteral("Other"), QStringLiteral("State"), 7).toInt(),
                 7);
        QCOMPARE(GetSetting(QStringLiteral("TAV_REL"), QStringLiteral("Login"), QStringLiteral("Absent")),
                 QVariant());
    }

    void secondProcessIsRefused()
    {
        const QString name = uniqueLockName();
        QProcess first;
        // The helper prints "held" only once it owns the lock, so the second start runs strictly
        // afterwards.
        QCOMPARE(startHolder(first, name), QStringLiteral("held"));
        QProcess second;
        QCOMPARE(startHolder(second, name), QStringLiteral("refused"));
        QVERIFY(second.waitForFinished(5000));
        // A refused helper exits with code 1.
        QCOMPARE(second.exitCode(), 1);

        SingleInstanceGuard here(name);
        QVERIFY(!here.tryAcquire());

        // Closing the helper's input is the signal for it to end on its own.
        first.closeWriteChannel();   // the holder ends normally and lets go
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(here.tryAcquire());
    }

    // A lock whose owner was killed must be free; starting a later helper then shows this process
    // really holds it.
    void crashedHolderIsTakenOver()
    {
        const QString name = uniqueLockName();
        QProcess holder;
        QCOMPARE(startHolder(holder, name), QStringLiteral("held"));
        holder.kill();   // SIGKILL: no chance to clean anything up
        QVERIFY(holder.waitForFinished(5000));

        SingleInstanceGuard next(name);
        QVERIFY(next.tryAcquire());
        QProcess later;
        QCOMPARE(startHolder(later, name), QStringLiteral("refused"));
        QVERIFY(later.waitForFinished(5000));
    }

    // Another process and the lock: refused while a copy of the same installation
    // really runs, whatever its temporary folder; free once it has gone, even when
    // it started a program that still runs.
    void lockAgainstAnotherProcess_data()
    {
        QTest::addColumn<QStringList>("holderOptions");
        QTest::addColumn<bool>("otherTemporaryFolder");
        QTest::addColumn<bool>("holderEnds");
        QTest::addColumn<bool>("acquired");
        QTest::newRow("running-same-temp-folder") << QStringList() << false << false << false;
        QTest::newRow("running-other-temp-folder") << QStringList() << true << false << false;
        QTest::newRow("other-installation-folder")
            << QStringList{QStringLiteral("--folder"), QStringLiteral("/opt/elsewhere")} << false << false << true;
        QTest::newRow("ended-leaving-started-program")
            << QStringList{QStringLiteral("--start-child")} << false << true << true;
    }
    // --start-child makes the holder print its child's process id on a second line; --folder makes
    // it claim another installation folder. The final tryAcquire must succeed in every row,
    // including rows where here already holds the lock.
    void lockAgainstAnotherProcess()
    {
        QFETCH(QStringList, holderOptions);
        QFETCH(bool, otherTemporaryFolder);
        QFETCH(bool, holderEnds);
        QFETCH(bool, acquired);
        const QString name = uniqueLockName();
        QTemporaryDir otherTemp;
        QProcess holder;
        QCOMPARE(startHolder(holder, name, holderOptions, otherTemporaryFolder ? otherTemp.path() : QString()),
                 QStringLiteral("held"));
        qint64 child = 0;
        if (holderOptions.contains(QStringLiteral("--start-child"))) {
            // The child's line may already have arrived together with "held", so canReadLine is
            // accepted too.
            QVERIFY(holder.waitForReadyRead(5000) || holder.canReadLine());
            child = holder.readLine().trimmed().toLongLong();
            QVERIFY(child > 0);
        }
        // The guard kills the child even when a QVERIFY below returns early, so no stray process
        // outlives the test.
        auto killChild = qScopeGuard([child] {
            if (child > 0)
                ::kill(pid_t(child), SIGKILL);
        });
        if (holderEnds) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(5000));
        }
        SingleInstanceGuard here(name);
        QCOMPARE(here.tryAcquire(), acquired);
        holder.kill();
        // Not checked: in rows where the holder already ended, there is nothing left to wait for.
        holder.waitForFinished(5000);
        QVERIFY(here.tryAcquire());
    }

    // Whatever an earlier version or another user left at the old lock path in the
    // temporary folder, with no copy running: it must not block a start.
    void leftLockFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<int>("ageSeconds");
        const QByteArray otherHost = "999999\npellinor\nanother-computer-name\n";
        QTest::newRow("unreadable-old") << QByteArray("\x01\x02garbage") << false << 3600;
        QTest::newRow("empty-old") << QByteArray() << false << 3600;
        QTest::newRow("other-host-old") << otherHost << false << 3600;
        QTest::newRow("unreadable-being-written") << QByteArray() << false << 0;
        QTest::newRow("directory-at-lock-path") << QByteArray() << true << 0;
        QTest::newRow("foreign-file-no-permissions") << QByteArray("4242\npellinor\nhost\n") << false << 60;
    }
    void leftLockFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, directory);
        QFETCH(int, ageSeconds);
        const QString name = uniqueLockName();
        const QString path = QDir::tempPath() + QStringLiteral("/pellinor-") + name + QStringLiteral(".lock");
        // Owner permissions come back first so the row with none can still be cleaned up; only the
        // one of rmdir and remove that matches what was made succeeds.
        auto tidy = qScopeGuard([&] {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QDir().rmdir(path);
            QFile::remove(path);
        });
        if (directory) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QFile lock(path);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(content);
            QVERIFY(lock.flush());   // before the time is set, or writing would set it again
            // An age of 0 makes the file look as if it were still being written; 3600 makes it an
            // hour old.
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
            lock.close();
            // Only this row strips every permission, so the guard can neither read nor rewrite the
            // file.
            if (QTest::currentDataTag() == QByteArray("foreign-file-no-permissions"))
                QVERIFY(QFile::setPermissions(path, {}));
        }
        SingleInstanceGuard guard(name);
        QVERIFY(guard.tryAcquire());
        QProcess other;
        QCOMPARE(startHolder(other, name), QStringLiteral("refused"));   // and it is really held
        QVERIFY(other.waitForFinished(5000));
    }

    void startProgramBeside_data()
    {
        QTest::addColumn<QString>("onDisk");     // file beside the executable, empty for none
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("expected");
        QTest::newRow("present") << "ostrelin" << "ostrelin" << true;
        QTest::newRow("case-differs") << "ostrelin" << "Ostrelin" << true;
        QTest::newRow("absent") << "" << "Ostrelin" << false;
        QTest::newRow("folder-not-program") << "Ostrelin/" << "Ostrelin" << false;
    }
    // An onDisk name ending in '/' makes a folder, and any other non-empty name an empty file with
    // the owner's execute bit. The seam returns true only when it is called with no arguments, so
    // a true result also shows that none were passed. In the case-differs row, "Ostrelin" is asked
    // for and the started path must be the on-disk "ostrelin".
    void startProgramBeside()
    {
        QFETCH(QString, onDisk);
        QFETCH(QString, asked);
        QFETCH(bool, expected);
        QTemporaryDir appDir;
        if (onDisk.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(appDir.path()).mkdir(onDisk.chopped(1)));
        } else if (!onDisk.isEmpty()) {
            QFile program(appDir.filePath(onDisk));
            QVERIFY(program.open(QIODevice::WriteOnly));
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        setApplicationPathForTesting(appDir.path());
        ScopedSeams restore;
        QStringList started;
        seams().startProgram = [&](const QString &program, const QStringList &arguments) {
            started << program;
            return arguments.isEmpty();
        };

        QCOMPARE(StartProgramBeside(asked), expected);
        // The application path is reset before the checks that follow.
        setApplicationPathForTesting({});
        if (expected)
            QCOMPARE(started, QStringList{appDir.filePath(onDisk)});
        else
            QVERIFY(started.isEmpty());
    }

    // The file exists, but the seam reports a failed launch, and StartProgramBeside must pass that
    // failure on as false.
    void startProgramReportsALaunchFailure()
    {
        QTemporaryDir appDir;
        QFile program(appDir.filePath(QStringLiteral("ostrelin")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        setApplicationPathForTesting(appDir.path());
        ScopedSeams restore;
        seams().startProgram = [](const QString &, const QStringList &) { return false; };
        QVERIFY(!StartProgramBeside(QStringLiteral("ostrelin")));
        setApplicationPathForTesting({});
    }

    void openWebAddress_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("handedToDesktop");
        QTest::newRow("http") << QUrl(QStringLiteral("http://www.brenmoor.example/")) << true;
        QTest::newRow("https") << QUrl(QStringLiteral("https://www.brenmoor.example/support")) << true;
        QTest::newRow("mail") << QUrl(QStringLiteral("mailto:support@brenmoor.example")) << true;
        QTest::newRow("local-file") << QUrl(QStringLiteral("file:///bin/sh")) << false;
        QTest::newRow("relative") << QUrl(QStringLiteral("www.brenmoor.example")) << false;
        QTest::newRow("empty") << QUrl() << false;
    }
    // Only http, https and mailto reach the desktop; for a file URL, a relative address or an
    // empty one, openUrl must not be called at all.
    void openWebAddress()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, handedToDesktop);
        ScopedSeams restore;
        QList<QUrl> opened;
        seams().openUrl = [&](const QUrl &u) {
            opened << u;
            return true;
        };
        QCOMPARE(OpenWebAddress(url), handedToDesktop);
        QCOMPARE(opened, handedToDesktop ? QList<QUrl>{url} : QList<QUrl>{});
    }

private:
    // Created once for the test object and shared by every test function; it is removed when the
    // object is destroyed.
    QTemporaryDir settingsFolder;
};

// Runs under QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(TestSystemServices)
#include "tst_systemservices.moc"
