/*
 * Tests the helpers a screen calls: writing a built-in resource to a file, a per-screen record
 * that writes media files and later deletes only the ones it wrote, playing a sound with a
 * fallback, selecting all of a box's text, and turning Enter into a move to the next box. Resource
 * writes are checked both on ordinary targets and against names planted by linkattacks::plant,
 * which returns an empty string, an error, or a message starting "SKIP: ". Playback is observed by
 * replacing seams().playSound, so no sound is played.
 */
#include "platform/DefaultSound.h"
#include "platform/Helpers.h"
#include "LinkAttacks.h"
#include "platform/ScreenMediaFiles.h"
#include "platform/Seams.h"
#include "TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QtTest>

using namespace platform;

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    // Turned on before any test, so each location QStandardPaths returns points into test folders
    // instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void writeResourceToFile_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("target");              // below the temporary folder
        QTest::addColumn<QByteArray>("existing");         // file already at the target, if any
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<QString>("expectedContent");     // "resource", "existing" or "none"

        // Id 9001 of type SWF is the resource the test itself reads from ":/custom/SWF/9001"; rows
        // that use 9999 expect the write to fail.
        QTest::newRow("existing-resource") << 9001 << "SWF" << "logo.swf" << QByteArray() << true << "resource";
        // The lower-case type is expected to find the same resource.
        QTest::newRow("type-in-lower-case") << 9001 << "swf" << "logo.swf" << QByteArray() << true << "resource";
        // An existing 4096-byte file must end up holding exactly the resource's bytes, with
        // nothing of its old tail.
        QTest::newRow("longer-file-replaced-without-tail")
            << 9001 << "SWF" << "logo.swf" << QByteArray(4096, 'x') << true << "resource";
        QTest::newRow("missing-folder") << 9001 << "SWF" << "nowhere/logo.swf" << QByteArray() << false << "none";
        // A failed write must leave the earlier file as it was instead of emptying it first.
        QTest::newRow("missing-resource-leaves-file")
            << 9999 << "SWF" << "logo.swf" << QByteArray("earlier movie") << false << "existing";
        QTest::newRow("missing-resource-no-file") << 9999 << "SWF" << "logo.swf" << QByteArray() << false << "none";
        QTest::newRow("wrong-type") << 9001 << "AVI" << "logo.swf" << QByteArray() << false << "none";
    }
    void writeResourceToFile()
    {
        QFETCH(int, id);
        QFETCH(QString, type);
        QFETCH(QString, target);
        QFETCH(QByteArray, existing);
        QFETCH(bool, expectedResult);
        QFETCH(QString, expectedContent);

        QTemporaryDir dir;
        const QString path = dir.filePath(target);
        if (!existing.isEmpty())
            QVERIFY(writeFile(path, existing));
        const QByteArray resource = readFile(QStringLiteral(":/custom/SWF/9001"));
        // More than 16 bytes are required, so an empty resource cannot make the content comparison
        // pass with two empty arrays.
        QVERIFY(resource.size() > 16);

        QCOMPARE(WriteResourceToFile(quint16(id), type, path), expectedResult);
        if (expectedContent == QLatin1String("none"))
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(readFile(path), expectedContent == QLatin1String("resource") ? resource : existing);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 expectedContent == QLatin1String("none") ? 0 : 1);   // no temporary left behind
    }

    // A media folder may be writable by every student: whatever is put at the name a
    // movie is written to is refused and left as it is, and nothing outside changes.
    void writeResourceToFileNeverFollowsTheName_data()
    {
        QTest::addColumn<QString>("attack");
        for (const QString &attack : linkattacks::kinds())
            QTest::newRow(qPrintable(attack)) << attack;
    }
    void writeResourceToFileNeverFollowsTheName()
    {
        QFETCH(QString, attack);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("flash")));
        const QString path = dir.filePath(QStringLiteral("flash/logo.swf"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        const QString planted = linkattacks::plant(attack, path, outside);
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));
        // Every planted kind must make the write return false; untouched then returns a non-empty
        // description of anything that changed at the name or outside it.
        QVERIFY(!WriteResourceToFile(9001, QStringLiteral("SWF"), path));
        const QString changed = linkattacks::untouched(attack, path, outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }

    // A screen deletes at close only the media files it wrote at open: a file it
    // could not write, or one replaced by a link since, stays as it is.
    void screenMediaFilesRemoveOnlyWritten_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("existing");   // file already at the name, if any
        QTest::addColumn<bool>("linkedAfterWrite"); // the name becomes a link once written
        QTest::addColumn<bool>("expectWritten");
        QTest::addColumn<QString>("expectedAfterRemove");   // "none", "existing" or "link"

        QTest::newRow("written-then-removed") << 9001 << QByteArray() << false << true << "none";
        QTest::newRow("earlier-file-replaced-then-removed")
            << 9001 << QByteArray("earlier movie") << false << true << "none";
        // The write of 9999 fails, so the file that was already at the name is not recorded and
        // must survive removeWritten.
        QTest::newRow("unwritten-file-stays") << 9999 << QByteArray("someone's movie") << false << false << "existing";
        // The written file is swapped for a link to `outside`, and removeWritten must leave the
        // link in place and delete nothing through it.
        QTest::newRow("link-put-after-write-stays") << 9001 << QByteArray() << true << true << "link";
    }
    void screenMediaFilesRemoveOnlyWritten()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, existing);
        QFETCH(bool, linkedAfterWrite);
        QFETCH(bool, expectWritten);
        QFETCH(QString, expectedAfterRemove);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.swf"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        // `outside` holds known bytes, so the last check can show that nothing was written or
        // deleted through a link.
        QVERIFY(writeFile(outside, linkattacks::OutsideBytes));
        if (!existing.isEmpty())
            QVERIFY(writeFile(path, existing));

        ScreenMediaFiles files;
        QCOMPARE(files.write(quint16(id), QStringLiteral("SWF"), path), expectWritten);
        // written() lists exactly the paths the write created, which here is one path or none.
        QCOMPARE(files.written(), expectWritten ? QStringList{path} : QStringList{});
        if (linkedAfterWrite)
            QVERIFY(QFile::remove(path) && QFile::link(outside, path));
        files.removeWritten();

        // After removeWritten the list is empty, including when a file was kept.
        QVERIFY(files.written().isEmpty());
        QCOMPARE(QFileInfo(path).isSymLink(), expectedAfterRemove == QLatin1String("link"));
        QCOMPARE(QFileInfo::exists(path), expectedAfterRemove != QLatin1String("none"));
        if (expectedAfterRemove == QLatin1String("existing"))
            QCOMPARE(readFile(path), existing);
        QCOMPARE(readFile(outside), linkattacks::OutsideBytes);
    }

    void playWave_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<bool>("playsDefault");
        QTest::newRow("wave-file") << defaultSoundWave() << false;
        // A missing file and content that is not a wave both make PlayWave play the default sound
        // instead.
        QTest::newRow("missing-file") << QByteArray() << true;
        QTest::newRow("not-a-wave") << QByteArray("plain text, not a sound") << true;
    }
    void playWave()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, playsDefault);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("start.wav"));
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));

        ScopedSeams restore;
        QStringList played;
        // Records each path it is asked to play instead of playing it, so the test sees exactly
        // one request.
        seams().playSound = [&](const QString &p) { played << p; };
        PlayWave(path);

        QCOMPARE(played.size(), 1);
        if (!playsDefault) {
            QCOMPARE(played.first(), path);
            return;
        }
        QVERIFY(played.first() != path);
        // The fallback is played from another path whose file holds defaultSoundWave(), so the
        // default sound is on disk when it plays.
        QCOMPARE(readFile(played.first()), defaultSoundWave());
    }

    void selectAllText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("abc") << QStringLiteral("abc");
        QTest::newRow("chinese") << QStringLiteral("张三丰");
        QTest::newRow("empty") << QString();
    }
    void selectAllText()
    {
        QFETCH(QString, text);
        QLineEdit box;
        box.setText(text);
        // The cursor starts mid-text, so a real select-all can be told apart from a cursor left
        // where it was; with empty text nothing is selected and the cursor stays put.
        box.setCursorPosition(text.size() / 2);
        const int cursorBefore = box.cursorPosition();
        SelectAllText(&box);
        if (text.isEmpty()) {
            QVERIFY(!box.hasSelectedText());
            QCOMPARE(box.cursorPosition(), cursorBefore);
            return;
        }
        QCOMPARE(box.selectionStart(), 0);
        QCOMPARE(box.selectionLength(), text.size());
        QCOMPARE(box.selectedText(), text);
    }

    void enterAsTab_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("startBox");
        QTest::addColumn<int>("expectedBox");
        // The key codes are character codes: 13 is Enter, 9 is Tab and 65 is the letter A.
        QTest::newRow("enter-moves-to-next") << 13 << 0 << 1;
        QTest::newRow("enter-from-middle") << 13 << 1 << 2;
        // Enter on the last box wraps round to the first one.
        QTest::newRow("enter-on-last-wraps") << 13 << 2 << 0;
        QTest::newRow("tab-code-does-nothing") << 9 << 0 << 0;
        QTest::newRow("letter-does-nothing") << 65 << 0 << 0;
    }
    void enterAsTab()
    {
        QFETCH(int, keyCode);
        QFETCH(int, startBox);
        QFETCH(int, expectedBox);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QLineEdit *boxes[3];
        for (QLineEdit *&box : boxes) {
            box = new QLineEdit(&window);
            layout->addWidget(box);
        }
        boxes[startBox]->setText(QStringLiteral("typed"));
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        boxes[startBox]->setFocus();
        // EnterAsTab gets only a key code, so the window is made active and focus is waited for,
        // up to 2000 ms, before the call.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), boxes[startBox], 2000);

        EnterAsTab(quint16(keyCode));

        QCOMPARE(QApplication::focusWidget(), boxes[expectedBox]);
        QCOMPARE(boxes[startBox]->text(), QStringLiteral("typed"));   // no Tab typed into the box
    }
};

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
