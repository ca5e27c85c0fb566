// The real program ended by the system: SIGTERM or SIGHUP closes it as closing
// its window does. It ends normally, deletes the movie files its main menu
// wrote beside it, and the next copy starts at once.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

const QString Program = QStringLiteral(PELLINOR_PROGRAM);

QString movieFile(const char *name)
{
    return QFileInfo(Program).absolutePath() + QStringLiteral("/flash/") + QLatin1String(name);
}

void start(QProcess &process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("PELLINOR_BENCH"), QStringLiteral("1"));   // says when its windows are up
    process.setProcessEnvironment(env);
    process.start(Program, {});
}

bool waitFor(QProcess &process, const QByteArray &mark)
{
    if (process.state() == QProcess::Starting && !process.waitForStarted(10000))
        return false;
    return QTest::qWaitFor([&] { return process.state() != QProcess::Running || process.peek(1 << 16).contains(mark); },
                           30000)
           && process.state() == QProcess::Running;
}

} // namespace

class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void endsLikeClosingItsWindow_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("atMainMenu");   // false: while the splash is up
        QTest::newRow("sigterm-at-main-menu") << int(SIGTERM) << true;
        QTest::newRow("sighup-at-main-menu") << int(SIGHUP) << true;
        QTest::newRow("sigint-at-main-menu") << int(SIGINT) << true;
        QTest::newRow("sigterm-during-splash") << int(SIGTERM) << false;
    }
    void endsLikeClosingItsWindow()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, atMainMenu);
        QProcess program;
        start(program);
        QVERIFY2(waitFor(program, "bench splash-painted"), program.readAllStandardError().constData());
        if (atMainMenu) {
            QVERIFY(waitFor(program, "bench main-created"));
            QVERIFY(QTest::qWaitFor([] { return QFileInfo::exists(movieFile("main.swf")); }, 20000));
            QVERIFY(QFileInfo::exists(movieFile("logo.swf")));
        }
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(movieFile("main.swf")));
        QVERIFY(!QFileInfo::exists(movieFile("logo.swf")));

        QProcess next;   // the single-instance name went with it
        start(next);
        QVERIFY2(waitFor(next, "bench splash-painted"), next.readAllStandardError().constData());
        QCOMPARE(::kill(pid_t(next.processId()), SIGTERM), 0);
        QVERIFY(next.waitForFinished(20000));
        QCOMPARE(next.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTermination)
#include "tst_termination.moc"
