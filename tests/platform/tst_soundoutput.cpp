// The sound module is loaded on the first sound; one that cannot be loaded leaves
// the program silent and says which file and why.
#include "platform/Paths.h"
#include "platform/SoundOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

// Checks that playThroughSoundModule loads the module from the program's folder, which
// setApplicationPathForTesting redirects. A module that is missing or not a library makes it
// return false and puts the module's path and the loader's reason into the error text.
class tst_SoundOutput : public QObject {
    Q_OBJECT
private slots:
    void unloadableModuleSaysWhy_data();
    void unloadableModuleSaysWhy();
    void moduleBesideTheProgramPlays();
};

void tst_SoundOutput::unloadableModuleSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no module file at all
    QTest::newRow("module-missing") << QByteArray();
    // Text that is no shared library, so the file exists but loading still fails.
    QTest::newRow("module-not-a-library") << QByteArray("RIFF, not an ELF file");
}

void tst_SoundOutput::unloadableModuleSaysWhy()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString modulePath = folder.filePath(QLatin1String(SoundModuleFile));
    // For the missing-module row nothing is written, so the module path does not exist.
    if (!content.isEmpty()) {
        QFile module(modulePath);
        QVERIFY(module.open(QIODevice::WriteOnly));
        module.write(content);
    }
    // Points the program folder at the temporary one, so the module is looked for there and
    // nowhere else.
    setApplicationPathForTesting(folder.path());
    QString error;
    // The failure is also logged as a warning with the same opening. ignoreMessage keeps it out of
    // the output and fails the test if no such warning arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^声音模块无法载入")));
    // The sound path does not exist, the same as in moduleBesideTheProgramPlays, where the call
    // still returns true; a false here therefore comes from the module.
    const bool played = playThroughSoundModule(QStringLiteral(":/no/such.wav"), &error);
    // Reset before any check, so a failing QVERIFY that returns early does not leave the override
    // for the next test.
    setApplicationPathForTesting({});
    QVERIFY(!played);
    // The error starts with the fixed text and the full module path in fullwidth parentheses,
    // followed by a fullwidth colon.
    QVERIFY2(error.startsWith(QStringLiteral("声音模块无法载入（") + modulePath + QStringLiteral("）：")),
             qPrintable(error));
    QVERIFY2(error.size() > modulePath.size() + 10, qPrintable(error));   // the loader's reason follows
}

void tst_SoundOutput::moduleBesideTheProgramPlays()
{
    // The folder named by PELLINOR_APP_DIR is expected to hold a module that loads; with it, the
    // call returns true even for a sound that does not exist.
    setApplicationPathForTesting(QStringLiteral(PELLINOR_APP_DIR));
    QString error;
    const bool played = playThroughSoundModule(QStringLiteral(":/no/such.wav"), &error);
    setApplicationPathForTesting({});
    QVERIFY2(played, qPrintable(error));
}

QTEST_MAIN(tst_SoundOutput)
#include "tst_soundoutput.moc"
