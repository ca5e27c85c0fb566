/*
 * Tests the path helpers against a temporary folder that init sets as the application path, and
 * that cleanup clears again. Paths written with backslashes or slashes in any letter case must
 * come back as the entries exist on disk. Where no entry matches, the rest of the path comes back
 * as written.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    // root is one folder for the whole test object, so files from one row remain for the next;
    // makeMedia recreates the same names each time.
    void init()
    {
        QVERIFY(root.isValid());
        setApplicationPathForTesting(root.path());
    }
    void cleanup() { setApplicationPathForTesting({}); }

    // An empty override falls back to the executable's folder, and a trailing slash on an override
    // is dropped.
    void applicationPathDefaultsToTheExecutableFolder()
    {
        setApplicationPathForTesting({});
        QCOMPARE(applicationPath(), QCoreApplication::applicationDirPath());
        setApplicationPathForTesting(root.path() + QStringLiteral("/"));
        QCOMPARE(applicationPath(), root.path());
    }

    void mediaPathMatchesLetterCase_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");   // below the application path
        // Backslashes become slashes and each name takes its case from disk; a missing file keeps
        // its written case below a matched folder, and a missing folder keeps the case of
        // everything after it.
        QTest::newRow("exact") << QStringLiteral("\\Flash\\Main.SWF") << QStringLiteral("/Flash/Main.SWF");
        QTest::newRow("case-differs") << QStringLiteral("\\flash\\main.swf") << QStringLiteral("/Flash/Main.SWF");
        QTest::newRow("chinese-name") << QStringLiteral("\\FLASH\\一档.SWF") << QStringLiteral("/Flash/一档.swf");
        QTest::newRow("missing-file-as-written")
            << QStringLiteral("\\flash\\logo.swf") << QStringLiteral("/Flash/logo.swf");
        QTest::newRow("missing-folder-as-written")
            << QStringLiteral("\\avi\\Brake_C.avi") << QStringLiteral("/avi/Brake_C.avi");
        QTest::newRow("forward-slashes") << QStringLiteral("/sound/START.wav") << QStringLiteral("/Sound/start.wav");
    }
    void mediaPathMatchesLetterCase()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        makeMedia();
        QCOMPARE(mediaPath(relative), root.path() + expected);
    }

    // The same lookup for a whole path, as the exam finds its database file: the
    // folders down to the application path exist as written.
    void existingPathMatchesLetterCase_data() { mediaPathMatchesLetterCase_data(); }
    // The whole absolute path goes in, backslashes turned into slashes first; the part down to
    // root already matches on disk.
    void existingPathMatchesLetterCase()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        makeMedia();
        const QString path = root.path() + QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
        QCOMPARE(existingPathIgnoringCase(path), root.path() + expected);
    }

private:
    // Creates both folders and three empty files in the letter case the rows expect back; opening
    // a file for writing creates it.
    void makeMedia()
    {
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Flash")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Sound")));
        for (const QString name : {QStringLiteral("Flash/Main.SWF"), QStringLiteral("Flash/一档.swf"),
                                   QStringLiteral("Sound/start.wav")}) {
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    QTemporaryDir root;
};

// Only paths and files are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
