/*
 * Drives the main menu window against a temporary application folder. Per test, the platform seams
 * are replaced so sounds, message boxes, started programs and opened addresses are recorded into
 * lists rather than carried out, and the tests assert on those lists. Startup is checked in order:
 * first paint, then a posted load that writes the logo and introduction movies into flash/ and
 * starts playing; every way of closing must remove both files. Other cases cover hover pictures
 * and their sound, objects planted at the movie names, a held exam result at close, and the
 * screens opened by click, keyboard and the exam entry; init and cleanup give each test fresh
 * hooks and a fresh flash/ folder.
 */
#include "resources/Bitmaps.h"
#include "exam/ExamConnection.h"
#include "exam/ExamDatabase.h"
#include "exam/ExamSchema.h"
#include "tests/platform/LinkAttacks.h"
#include "app/MainMenuControls.h"
#include "resources/app/MakerSite.h"
#include "platform/MoviePlayer.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "app/frmAbout.h"
#include "app/frmmain.h"
#include "exam/ResultJournal.h"
#include "assembly/frmzczp.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using app::MainMenuControl;

namespace {

// A short, valid PCM wave file (the player only takes RIFF/WAVE files).
QByteArray waveFile()
{
    // 800 bytes at 0x80, the silent level of unsigned 8-bit PCM: a tenth of a second at 8000
    // samples per second.
    const QByteArray samples(800, '\x80');
    QByteArray data;
    // Little-endian writers appending to data, the byte order RIFF uses.
    auto u32 = [&data](quint32 v) { for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&data](quint16 v) { data.append(char(v & 0xff)); data.append(char(v >> 8)); };
    data.append("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data header (8), plus the samples, so 36 + 800 = 836.
    u32(36 + samples.size());
    data.append("WAVEfmt ");
    // fmt chunk of 16 bytes: PCM format 1, one channel, 8000 samples per second, byte rate 8000
    // (8000 × 1 channel × 1 byte), block align 1, 8 bits per sample.
    u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
    data.append("data");
    u32(samples.size());
    return data + samples;
}

// Reads a bundled movie by number; an empty array when it cannot be opened, so the comparison with
// the written file fails instead of crashing.
QByteArray resourceBytes(int number)
{
    QFile file(QStringLiteral(":/custom/SWF/%1").arg(number));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks a design row up by its object name, such as "Image1(2)"; a name with no row stops the
// whole run rather than test the wrong picture.
MainMenuControl controlNamed(const QString &name)
{
    for (const auto &design : app::MainMenuPictures) {
        if (name == QLatin1String(design.objectName))
            return design.control;
    }
    qFatal("no control %s", qPrintable(name));
}

// Notes whether the main menu's load was still to come when it was first painted:
// no movie file written, no movie set.
class FirstPaintWatcher : public QObject {
public:
    // Installs itself as the menu's filter here, so it must be built before show() to see the
    // first paint.
    FirstPaintWatcher(frmmain &menu, QString logoPath, QString introPath)
        : menu_(menu), logoPath_(std::move(logoPath)), introPath_(std::move(introPath))
    {
        menu.installEventFilter(this);
    }
    bool painted = false;
    bool loadPendingAtFirstPaint = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            // The load counts as still pending only when neither movie file exists yet and the
            // player has no movie set.
            loadPendingAtFirstPaint = !QFileInfo::exists(logoPath_) && !QFileInfo::exists(introPath_)
                && menu_.ShockwaveFlash1()->movie().isEmpty();
        }
        // Returns false so the paint still reaches the menu.
        return false;
    }

private:
    frmmain &menu_;
    QString logoPath_;
    QString introPath_;
};

} // namespace

// An application path of our own: flash/ and sound/ beside a pretend executable,
// the sounds and the boxes recorded instead of played and shown.
class TestFrmMain : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // Created in init and deleted in cleanup, bracketing the recording hooks of one test.
    platform::ScopedSeams *seams_ = nullptr;
    // Only file names are kept, so expectations do not depend on the temporary folder's path.
    QStringList sounds_;
    QList<platform::MessageRequest> messages_;
    QStringList started_;
    QList<QUrl> opened_;

    // Where the menu is expected to write its two movies, inside the pretend application folder.
    QString logoPath() const { return folder_.filePath(QStringLiteral("flash/logo.swf")); }
    QString introPath() const { return folder_.filePath(QStringLiteral("flash/main.swf")); }

    // A pointer move without a button over the window's background or a control.
    static void moveOver(frmmain &menu, const QString &name)
    {
        QWidget *target = &menu;
        // Within the 800×600 window, (12, 590) lies left of the exam manager picture (x 32) and
        // left of the maker site picture (x 557), on bare background.
        QPointF local(12, 590);   // background, bottom-left corner
        if (name != QLatin1String("background")) {
            // For a control, the move lands at the centre of its label, in the label's own
            // coordinates.
            target = menu.picture(controlNamed(name));
            local = QRectF(target->rect()).center();
        }
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent straight to the widget, so no real pointer or window activation is needed.
        QApplication::sendEvent(target, &move);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        // Only the two sounds the menu is expected to play are present; flash/ is made per test in
        // init because some tests remove it or replace it by a link.
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("sound")));
        for (const char *name : {"sound/start.wav", "sound/BtnFocus.wav"}) {
            QFile wave(folder_.filePath(QString::fromLatin1(name)));
            QVERIFY(wave.open(QIODevice::WriteOnly));
            wave.write(waveFile());
        }
        // The menu finds flash/ and sound/ beside this pretend executable folder.
        platform::setApplicationPathForTesting(folder_.path());
    }

    void init()
    {
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("flash")));
        seams_ = new platform::ScopedSeams;
        sounds_.clear();
        messages_.clear();
        started_.clear();
        opened_.clear();
        auto &s = platform::seams();
        s.playSound = [this](const QString &path) { sounds_ << QFileInfo(path).fileName(); };
        s.messageBox = [this](const platform::MessageRequest &request) {
            messages_ << request;
            // Every box answers Ok whatever buttons it offers; the held-result question below
            // offers Yes and No, and the test expects the menu to stay open.
            return platform::MessageAnswer::Ok;
        };
        // Records the program path and reports a successful start; the recorded path is all the
        // exam manager test looks at.
        s.startProgram = [this](const QString &program, const QStringList &) {
            started_ << program;
            return true;
        };
        s.openUrl = [this](const QUrl &url) {
            opened_ << url;
            return true;
        };
    }

    void cleanup()
    {
        delete seams_;
        seams_ = nullptr;
        // Removes the written movies and whatever a link-planting row left in flash/; the next
        // init recreates the folder.
        QDir(folder_.filePath(QStringLiteral("flash"))).removeRecursively();
        // The pretend exam manager program that one examManager row writes.
        QFile::remove(folder_.filePath(QStringLiteral("ostrelin")));
    }

    void cleanupTestCase() { platform::setApplicationPathForTesting(QString()); }

    void loadWritesAndPlaysTheIntroduction()
    {
        frmmain menu;
        platform::MoviePlayer *flash = menu.ShockwaveFlash1();
        // The load runs once the menu has been painted, so the menu shows before
        // the movie files are written and the decoder is loaded.
        QVERIFY(!QFileInfo::exists(logoPath()) && !QFileInfo::exists(introPath()));
        // Built before show() so it sees the very first paint.
        FirstPaintWatcher watcher(menu, logoPath(), introPath());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // QTRY_VERIFY keeps processing events until the posted load has set a movie.
        QTRY_VERIFY(!flash->isEmpty());
        QVERIFY(watcher.painted);
        // Proves the load waited for the first paint instead of running in the constructor.
        QVERIFY(watcher.loadPendingAtFirstPaint);

        QFile logo(logoPath()), intro(introPath());
        QVERIFY(logo.open(QIODevice::ReadOnly) && intro.open(QIODevice::ReadOnly));
        QCOMPARE(logo.readAll(), resourceBytes(app::LogoMovieResource));
        QCOMPARE(intro.readAll(), resourceBytes(app::IntroMovieResource));
        // Canonical paths make the comparison hold even when the temporary folder's path goes
        // through links.
        QCOMPARE(QFileInfo(flash->movie()).canonicalFilePath(), QFileInfo(introPath()).canonicalFilePath());
        QVERIFY(flash->isPlaying());
        // Expected to play the introduction once from its first frame, with no picture lit at
        // start.
        QVERIFY(!flash->loop());
        QCOMPARE(flash->currentFrame(), 0);
        QVERIFY(!menu.isHighlighted());

        QCOMPARE(menu.size(), QSize(800, 600));
        QCOMPARE(menu.windowTitle(), QStringLiteral("Pellinor3.0"));
        QCOMPARE(flash->geometry(), QRect(218, 190, 507, 338));
        QCOMPARE(menu.picture(MainMenuControl::ExamManager)->geometry(), QRect(32, 389, 120, 31));
        QCOMPARE(menu.picture(MainMenuControl::MakerSite)->geometry(), QRect(557, 560, 181, 26));
        // Shape1 covers the whole window.
        QCOMPARE(menu.findChild<QWidget *>(QStringLiteral("Shape1"))->geometry(), menu.rect());
        for (const auto &design : app::MainMenuPictures) {
            QLabel *label = menu.picture(design.control);
            QVERIFY(label->hasMouseTracking());
            // Every picture tracks the pointer without a pressed button, which the hover tests
            // rely on, shows a bitmap cursor and starts on its normal bitmap.
            QCOMPARE(label->cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(label->property("bitmap").toInt(), design.normalBitmap);
        }
        QCOMPARE(menu.picture(MainMenuControl::Exit)->toolTip(), QStringLiteral("退出"));
    }

    // The flash folder may be writable by every student: whatever is put at the
    // introduction's name is neither written through when the menu opens nor
    // deleted when it closes, and nothing outside changes.
    void movieNamesNeverFollowed_data()
    {
        QTest::addColumn<QString>("attack");
        // One row for each planting kind the helper offers.
        for (const QString &attack : linkattacks::kinds())
            QTest::newRow(qPrintable(attack)) << attack;
    }
    void movieNamesNeverFollowed()
    {
        QFETCH(QString, attack);
        const QString outside = folder_.filePath(QStringLiteral("outside"));
        // plant returns empty when the object is in place, a "SKIP: " reason when this platform
        // cannot make that kind, or an error text otherwise.
        const QString planted = linkattacks::plant(attack, introPath(), outside);
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));
        {
            frmmain menu;
            menu.show();
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            // Waits on the movie name, not the file, because in some rows the file is expected to
            // be missing.
            QTRY_VERIFY(!menu.ShockwaveFlash1()->movie().isEmpty());   // loaded
            // When flash/ itself is a link, the logo is expected not to be written through it; for
            // every other kind it is written.
            QCOMPARE(QFileInfo::exists(logoPath()), attack != QLatin1String("folder-is-link"));
            menu.close();
        }
        // The menu was destroyed at the end of the block above, and its logo movie must have gone
        // with it.
        QVERIFY(!QFileInfo::exists(logoPath()));   // its own movie goes at exit
        // untouched returns empty when the planted object and the outside target are as planted,
        // or a description of what changed.
        const QString changed = linkattacks::untouched(attack, introPath(), outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QFile::remove(introPath());
        // Removes flash/ when it is a link; a real folder is not removed this way and is left to
        // cleanup.
        QFile::remove(folder_.filePath(QStringLiteral("flash")));   // the folder, when it is a link
        QDir(outside).removeRecursively();
    }

    void loadWithoutFlashFolderLeavesTheAnimationEmpty()
    {
        // With no flash/ folder the menu has nowhere to write; the player must stay empty while
        // hover still works.
        QDir(folder_.filePath(QStringLiteral("flash"))).removeRecursively();
        frmmain menu;
        QVERIFY(!QFileInfo::exists(introPath()));
        QVERIFY(menu.ShockwaveFlash1()->isEmpty());
        moveOver(menu, QStringLiteral("Image1(0)"));
        QCOMPARE(menu.picture(MainMenuControl::StructureLessons)->property("bitmap").toInt(), 386);
    }

    void hover_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("lit");       // "control=bitmap;…": every other control shows its plain picture
        QTest::addColumn<int>("hoverSounds");
        // One hover sound when the pointer comes onto a button from the background.
        QTest::newRow("onto-menu-button") << QStringList{"Image1(2)"} << "Image1(2)=388" << 1;
        QTest::newRow("within-button-silent") << QStringList{"Image1(2)", "Image1(2)", "Image1(2)"} << "Image1(2)=388" << 1;
        QTest::newRow("back-to-background-restores") << QStringList{"Image1(2)", "background"} << "" << 1;
        QTest::newRow("about-after-background-sounds-again")
            << QStringList{"Image1(2)", "background", "imgAbout"} << "imgAbout=707" << 2;
        // Moving straight from one menu button to another keeps the first one lit and stays
        // silent.
        QTest::newRow("menu-to-menu-keeps-first-lit")
            << QStringList{"Image1(0)", "Image1(1)"} << "Image1(0)=386" << 1;
        QTest::newRow("menu-to-menu-back-and-forth")
            << QStringList{"Image1(4)", "Image1(3)", "Image1(4)"} << "Image1(4)=390" << 1;
        // Round buttons all stay lit until the pointer returns to the background, with a single
        // sound.
        QTest::newRow("round-buttons-lit-until-background")
            << QStringList{"Image4", "imgAbout", "Image2"} << "Image4=394;imgAbout=707;Image2=392" << 1;
        QTest::newRow("round-then-menu-button") << QStringList{"Image2", "Image1(3)"} << "Image2=392;Image1(3)=389" << 1;
        QTest::newRow("address-lit-then-restored") << QStringList{"imgHttp", "background", "imgHttp"} << "imgHttp=901" << 2;
        QTest::newRow("background-only-silent") << QStringList{"background", "background"} << "" << 0;
        QTest::newRow("menu-button-after-background-lights")
            << QStringList{"Image1(0)", "Image1(1)", "background", "Image1(1)"} << "Image1(1)=387" << 2;
    }
    void hover()
    {
        QFETCH(QStringList, moves);
        QFETCH(QString, lit);
        QFETCH(int, hoverSounds);
        frmmain menu;
        menu.show();
        for (const QString &move : moves)
            moveOver(menu, move);

        QHash<QString, int> expected;
        for (const QString &entry : lit.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            expected.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1).toInt());
        for (const auto &design : app::MainMenuPictures) {
            const QString name = QString::fromLatin1(design.objectName);
            const QLabel *label = menu.picture(design.control);
            // A control not listed in lit must show its normal bitmap.
            const int bitmap = expected.value(name, design.normalBitmap);
            QVERIFY2(label->property("bitmap").toInt() == bitmap, qPrintable(name));
            // Matching cache keys show the label holds the very pixmap art::bitmap returns, not
            // merely the same number.
            QVERIFY2(label->pixmap().cacheKey() == art::bitmap(bitmap).cacheKey(), qPrintable(name));
        }
        // QStringList(n, s) holds n copies of s, so a row with 0 expects an empty list.
        QCOMPARE(sounds_, QStringList(hoverSounds, QStringLiteral("BtnFocus.wav")));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("filesAlreadyGone");
        // false closes the menu before the load posted at first paint has run.
        QTest::addColumn<bool>("loaded");   // the posted load has run
        QTest::newRow("esc") << "esc" << false << true;
        QTest::newRow("image2") << "image2" << false << true;
        QTest::newRow("system-close") << "system" << false << true;
        QTest::newRow("esc-files-already-gone") << "esc" << true << true;
        QTest::newRow("window-destroyed") << "destroyed" << false << true;
        QTest::newRow("esc-before-load-runs") << "esc" << false << false;
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, filesAlreadyGone);
        QFETCH(bool, loaded);
        // Held by a unique_ptr so the "destroyed" row can delete the window without closing it.
        auto menu = std::make_unique<frmmain>();
        QSignalSpy ends(menu.get(), &frmmain::terminateProgram);
        FirstPaintWatcher watcher(*menu, logoPath(), introPath());
        menu->show();
        if (loaded) {
            QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
            QTRY_VERIFY(!menu->ShockwaveFlash1()->isEmpty());
        } else {
            // Only until the first paint: the load is posted, not yet run.
            QElapsedTimer waited;
            waited.start();
            // Processes events only until the first paint is seen, for at most five seconds.
            while (!watcher.painted && waited.elapsed() < 5000)
                QCoreApplication::processEvents();
            QVERIFY(watcher.painted);
            QVERIFY(watcher.loadPendingAtFirstPaint);
            QVERIFY(menu->ShockwaveFlash1()->movie().isEmpty());
        }
        // Both movie files exist exactly when the load has run.
        QCOMPARE(QFileInfo::exists(logoPath()) && QFileInfo::exists(introPath()), loaded);
        if (filesAlreadyGone)
            QVERIFY(QFile::remove(logoPath()) && QFile::remove(introPath()));

        if (how == QLatin1String("esc"))
            QTest::keyClick(menu.get(), Qt::Key_Escape);
        else if (how == QLatin1String("image2"))
            QTest::mouseClick(menu->picture(MainMenuControl::Exit), Qt::LeftButton);
        else if (how == QLatin1String("system"))
            QVERIFY(menu->close());
        else
            menu.reset();
        QCoreApplication::processEvents();   // whatever was posted runs: it must not write or play again

        // In the "destroyed" row the menu no longer exists, so only the files are checked.
        if (menu) {
            QCOMPARE(ends.count(), 1);
            QVERIFY(!menu->isVisible());
            // Expected to clear the movie and stop playback as part of the close.
            QVERIFY(menu->ShockwaveFlash1()->movie().isEmpty());
            QVERIFY(!menu->ShockwaveFlash1()->isPlaying());
        }
        QVERIFY(!QFileInfo::exists(logoPath()));
        QVERIFY(!QFileInfo::exists(introPath()));
        // Clicking the exit picture plays start.wav once.
        if (how == QLatin1String("image2"))
            QCOMPARE(sounds_, QStringList{QStringLiteral("start.wav")});
    }

    // A result that no database or journal could take is held in memory: closing the
    // menu asks first (No keeps the program open and the result held), and once the
    // result can be written the menu closes without asking.
    void closingWithHeldResult()
    {
        // Saved so the variable can be set back at the end.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // A path under /proc/self, where no journal folder can be made, so the held result cannot
        // be written.
        qputenv("XDG_DATA_HOME", "/proc/self/no-journal-here");
        exam::ExamResult result;
        result.id = QStringLiteral("held-at-close");
        result.date = QDate::currentDate();
        result.studentId = QStringLiteral("2026001");
        // Puts one result into the in-memory hold, with a database path that cannot be reached
        // either.
        exam::holdUnsavedResult(QStringLiteral("/proc/self/no-journal-here/KORVANE.mdb"), result);
        frmmain menu;
        QSignalSpy ends(&menu, &frmmain::terminateProgram);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_Escape);
        // Exactly one Yes/No question defaulting to No; the recorded answer Ok is not Yes, so the
        // menu must stay open with the result still held.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.first().buttons, platform::MessageButtons::YesNo);
        QCOMPARE(messages_.first().defaultButton, platform::MessageAnswer::No);
        QVERIFY2(messages_.first().text.contains(QStringLiteral("1 份考试成绩没能保存")), qPrintable(messages_.first().text));
        QCOMPARE(ends.count(), 0);
        QVERIFY(menu.isVisible());
        QCOMPARE(exam::heldResultCount(), 1);
        // The fault mended: the close writes the result to the per-user journal and ends.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("data"))));
        QTest::keyClick(&menu, Qt::Key_Escape);
        // No second question: the count is still one when the result can be written.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(exam::heldResultCount(), 0);
        qputenv("XDG_DATA_HOME", dataHome);
    }

    void escOnlyClosesFromEscape()
    {
        frmmain menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTRY_VERIFY(QFileInfo::exists(introPath()));   // loaded
        QSignalSpy ends(&menu, &frmmain::terminateProgram);
        // Space and A must neither close the menu nor remove the introduction file.
        QTest::keyClick(&menu, Qt::Key_Space);
        QTest::keyClick(&menu, Qt::Key_A);
        QVERIFY(menu.isVisible());
        QVERIFY(ends.isEmpty());
        QVERIFY(QFileInfo::exists(introPath()));
    }

    void replayRestartsTheIntroduction()
    {
        frmmain menu;
        menu.show();
        platform::MoviePlayer *flash = menu.ShockwaveFlash1();
        // Waits until the movie has moved on, so the restart to frame 0 is visible.
        QVERIFY(QTest::qWaitFor([flash] { return flash->currentFrame() >= 3; }, 10000));
        QTest::mouseClick(menu.picture(MainMenuControl::ReplayIntroduction), Qt::LeftButton);
        // The click is expected to reset the frame at once, before any further event processing.
        QCOMPARE(flash->currentFrame(), 0);
        QVERIFY(flash->isPlaying());
        QVERIFY(QTest::qWaitFor([flash] { return flash->currentFrame() >= 2; }, 10000));
        // The replay click plays start.wav once.
        QCOMPARE(sounds_, QStringList{QStringLiteral("start.wav")});
    }

    void examManager_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("ostrelin-absent-message") << false;
        QTest::newRow("ostrelin-present-started") << true;
    }
    void examManager()
    {
        QFETCH(bool, installed);
        if (installed) {
            QFile program(folder_.filePath(QStringLiteral("ostrelin")));
            QVERIFY(program.open(QIODevice::WriteOnly));
            // A tiny shell script marked executable; only its existence and name matter, since the
            // startProgram hook only records the path.
            program.write("#!/bin/sh\nexit 0\n");
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        frmmain menu;
        menu.show();
        QTest::mouseClick(menu.picture(MainMenuControl::ExamManager), Qt::LeftButton);
        QCOMPARE(sounds_, QStringList{QStringLiteral("start.wav")});
        if (installed) {
            QCOMPARE(started_.size(), 1);
            // Compared by file name, since the full path lies in the temporary folder.
            QCOMPARE(QFileInfo(started_.first()).fileName(), QStringLiteral("ostrelin"));
            QVERIFY(messages_.isEmpty());
        } else {
            QVERIFY(started_.isEmpty());
            QCOMPARE(messages_.size(), 1);
            QCOMPARE(messages_.first().text, QStringLiteral("Ostrelin未安装！"));
            // Missing program: a single warning box with an exclamation icon and only an Ok
            // button.
            QCOMPARE(messages_.first().icon, platform::MessageIcon::Exclamation);
            QCOMPARE(messages_.first().buttons, platform::MessageButtons::Ok);
        }
    }

    void makerSite()
    {
        frmmain menu;
        menu.show();
        QTest::mouseClick(menu.picture(MainMenuControl::MakerSite), Qt::LeftButton);
        // The click must open exactly the maker site address, once.
        QCOMPARE(opened_, QList<QUrl>{QUrl(art::makerSiteAddress())});
        QCOMPARE(sounds_, QStringList{QStringLiteral("start.wav")});
    }

    void modalScreens_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("screen");
        QTest::newRow("about-box") << "imgAbout" << "frmAbout";
        QTest::newRow("assembly-menu") << "Image1(2)" << "frmzczp";
        QTest::newRow("structure-lesson") << "Image1(0)" << "frmjg";
        QTest::newRow("principle-menu") << "Image1(1)" << "frmyl";
    }
    void modalScreens()
    {
        QFETCH(QString, control);
        QFETCH(QString, screen);
        frmmain menu;
        menu.show();
        // Hovered first, so the lit picture can be checked after the modal screen closes.
        moveOver(menu, control);
        QString opened;
        bool wasModal = false;
        // Closes the screen the click opens, once it is up (the click waits for it).
        QTimer watcher;
        watcher.setInterval(10);
        // The click blocks inside the modal screen's own event loop; this timer fires within that
        // loop, finds the screen and closes it so the click returns.
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            watcher.stop();
            // The class name tells which screen the click opened.
            opened = QString::fromLatin1(modal->metaObject()->className());
            wasModal = modal->isModal();
            modal->close();
        });
        watcher.start();
        QTest::mouseClick(menu.picture(controlNamed(control)), Qt::LeftButton);
        // Stopped here too in case no modal screen ever appeared, so the timer cannot fire during
        // later tests.
        watcher.stop();
        QCOMPARE(opened, screen);
        QVERIFY(wasModal);
        // The menu keeps its hover state across the modal screen.
        QCOMPARE(menu.picture(controlNamed(control))->property("bitmap").toInt(),
                 app::MainMenuPictures[std::size_t(controlNamed(control))].highlightedBitmap);
        QVERIFY(menu.isVisible());
    }

    void keyboardOpens_data()
    {
        // Tab presses from the menu itself (negative: Shift+Tab), then Enter.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("name");   // of the focused picture, for a screen reader
        QTest::newRow("tab-1-structure-lesson") << 1 << "frmjg" << "基本结构";
        QTest::newRow("tab-3-assembly-menu") << 3 << "frmzczp" << "总成装配";
        QTest::newRow("backtab-2-about-box") << -2 << "frmAbout" << "关于软件";
    }
    void keyboardOpens()
    {
        QFETCH(int, tabs);
        QFETCH(QString, screen);
        QFETCH(QString, name);
        frmmain menu;
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        // Focus starts on the menu itself rather than on any picture.
        QCOMPARE(QApplication::focusWidget(), &menu);   // no focus frame before the first Tab
        for (int i = 0; i < qAbs(tabs); ++i)
            QTest::keyClick(QApplication::focusWidget(), tabs > 0 ? Qt::Key_Tab : Qt::Key_Backtab);
        QWidget *focused = QApplication::focusWidget();
        QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(focused);
        // The focused picture must present a name and a button role to screen readers.
        QCOMPARE(picture->text(QAccessible::Name), name);
        QCOMPARE(picture->role(), QAccessible::Button);
        // The focus frame stands on the background just outside the picture.
        const QPoint corner = focused->geometry().topLeft() - QPoint(3, 3);
        // grab renders the window; the pixel three points up and left of the picture must be the
        // focus frame's colour.
        QCOMPARE(menu.grab().toImage().pixelColor(corner), QColor(0, 84, 190));
        QString opened;
        QTimer watcher;
        watcher.setInterval(10);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            watcher.stop();
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        watcher.start();
        // Return on the focused picture must open the same screen a click does.
        QTest::keyClick(focused, Qt::Key_Return);
        watcher.stop();
        QCOMPARE(opened, screen);
        QVERIFY(menu.isVisible());
    }

    void examEntry_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("database-missing-says-so") << false;
        QTest::newRow("database-opens-login") << true;
    }
    void examEntry()
    {
        QFETCH(bool, database);
        const QString file = QDir(folder_.path()).filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        QFile::remove(file);
        // Drops any connection kept from the previous row, so the menu opens the database file
        // anew.
        exam::closeExamDbForTesting();
        if (database) {
            QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("DataBase")));
            // A database with the exam tables, so the exam entry can connect and show its login
            // screen.
            auto db = exam::ExamConnection::create(file, QStringLiteral("prawdukelm"));
            QVERIFY(db && exam::createExamTables(*db));
        }
        frmmain menu;
        menu.show();
        QString opened;
        QTimer watcher;
        watcher.setInterval(10);
        connect(&watcher, &QTimer::timeout, this, [&] {
            // Identified by object name rather than class name.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->hide();   // as a confirmed cancel does
            }
        });
        watcher.start();
        QTest::mouseClick(menu.picture(controlNamed(QStringLiteral("Image1(4)"))), Qt::LeftButton);
        watcher.stop();
        // Releases the connection so the next row can remove the file.
        exam::closeExamDbForTesting();
        if (database) {
            QCOMPARE(opened, QStringLiteral("frmLogIn"));
            QVERIFY(messages_.isEmpty());
        } else {
            QVERIFY(opened.isEmpty());
            QCOMPARE(messages_.size(), 1);
            // No database: a single message box saying so, and no screen opened.
            QCOMPARE(messages_[0].text,
                     QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！"));
        }
        QVERIFY(menu.isVisible());
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
