// Two real copies of the program: the second is refused and ends, the first runs
// on. With the offscreen platform the refusal is given on standard error (no one
// could answer a message box there), with exit code 1.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the program with the offscreen platform and its own temporary folder
// `temporaryFolder`, which must not separate two copies: the lock is per machine
// (and per installation folder, so other builds on this machine do not meet
// this one). PELLINOR_BENCH=1 makes it say when its splash has painted.
void start(QProcess &process, const QString &temporaryFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    env.insert(QStringLiteral("PELLINOR_BENCH"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PELLINOR_PROGRAM), {});
}

bool waitForSplash(QProcess &process)
{
    if (!process.waitForStarted(10000))
        return false;
    return QTest::qWaitFor([&process] {
        return process.state() != QProcess::Running || process.peek(4096).contains("bench splash-painted");
    }, 30000) && process.state() == QProcess::Running;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

} // namespace

class TestSecondInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsRefused()
    {
        QTemporaryDir temporaryFolder, otherUsersFolder;
        QVERIFY(temporaryFolder.isValid());
        QProcess first, second;
        start(first, temporaryFolder.path());
        QVERIFY2(waitForSplash(first), first.readAllStandardError().constData());

        start(second, otherUsersFolder.path());
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("程序已经在本台计算机上执行！")));
        QVERIFY(!second.readAllStandardOutput().contains("bench splash-painted"));

        QCOMPARE(first.state(), QProcess::Running);
        stop(first);
    }

    void copyThatCrashedDoesNotBlock()
    {
        QTemporaryDir temporaryFolder;
        QVERIFY(temporaryFolder.isValid());
        QProcess crashed, next;
        start(crashed, temporaryFolder.path());
        QVERIFY(waitForSplash(crashed));
        stop(crashed);   // killed: it never releases the lock itself
        start(next, temporaryFolder.path());
        QVERIFY2(waitForSplash(next), next.readAllStandardError().constData());
        stop(next);
    }
};

QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_second_instance.moc"
