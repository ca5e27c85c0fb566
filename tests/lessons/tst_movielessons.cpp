// The three movie lesson screens, offscreen, with the real movies written into a
// temporary application folder and played by the real player.
#include "resources/media/EmbeddedMedia.h"
#include "lessons/FlashLessons.h"
#include "tests/platform/LinkAttacks.h"
#include "lessons/MovieLesson.h"
#include "platform/MoviePlayer.h"
#include "platform/Paths.h"
#include "lessons/frmElect.h"
#include "lessons/frmTran.h"
#include "lessons/frmoil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using lessons::MovieLesson;
using lessons::MovieLessonDesign;

namespace {

// Reads the whole file, or returns an empty array when it cannot be opened. The load test treats
// empty as "not written", so a movie written with zero bytes would fail there too.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Maps a screen's object name to its design. Any name other than frmoil and frmTran falls through
// to frmElect, so a misspelled screen column would quietly test the electrical screen.
const MovieLessonDesign &designNamed(const QString &name)
{
    if (name == QLatin1String("frmoil"))
        return lessons::frmoilDesign();
    if (name == QLatin1String("frmTran"))
        return lessons::frmTranDesign();
    return lessons::frmElectDesign();
}

// Keeps what follows the last '/', e.g. ".../flash/assebleY1.swf" gives "assebleY1.swf". A string
// with no slash comes back whole.
QString fileName(const QString &path) { return path.section(QLatin1Char('/'), -1); }

// The enabled states of Pause, Reset and Resume as three letters, "PRM" when all are.
QString playbackStates(const MovieLesson &screen)
{
    // The letters always come in the order Pause, Reset, Resume so that one string can be
    // compared, e.g. only Resume enabled reads "--M".
    QString out;
    out += screen.button("cmdPause")->isEnabled() ? QLatin1Char('P') : QLatin1Char('-');
    out += screen.button("cmdReset")->isEnabled() ? QLatin1Char('R') : QLatin1Char('-');
    out += screen.button("cmdResume")->isEnabled() ? QLatin1Char('M') : QLatin1Char('-');
    return out;
}

} // namespace

// Data-driven tests: each slot is fed row by row by its _data twin. QtTest calls init and cleanup
// around every row, so each row gets its own application folder.
class TestMovieLessons : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadWritesEveryMovieAndPlaysTheFirst_data();
    void loadWritesEveryMovieAndPlaysTheFirst();
    void closingDeletesEveryMovie_data();
    void closingDeletesEveryMovie();
    void gearButtonPlaysItsMovieFromTheStart_data();
    void gearButtonPlaysItsMovieFromTheStart();
    void playbackButtons_data();
    void playbackButtons();
    void focusAfterAPlaybackButtonIsHarmless_data();
    void focusAfterAPlaybackButtonIsHarmless();
    void moviesThatCannotBeWrittenLeaveThePlayerEmpty_data();
    void moviesThatCannotBeWrittenLeaveThePlayerEmpty();
    void movieNamesNeverFollowed_data();
    void movieNamesNeverFollowed();
    void openerShowsTheScreenModally_data();
    void openerShowsTheScreenModally();

private:
    // Owns the temporary application folder for one row. Resetting it in cleanup deletes the
    // folder and any movies a screen left behind.
    std::unique_ptr<QTemporaryDir> appDir_;
    // The flash folder inside the temporary application folder, where the screens write their
    // movies. Tests list it, remove it or replace it with a file.
    QString flash_;
};

void TestMovieLessons::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(appDir_->isValid());
    // Points the platform's application path at the temporary folder, so every screen built in
    // this row writes its movies there.
    platform::setApplicationPathForTesting(appDir_->path());
    flash_ = appDir_->filePath(QStringLiteral("flash"));
    // Created empty so that writes succeed by default. The cannot-be-written test removes it
    // again.
    QVERIFY(QDir().mkpath(flash_));
}

void TestMovieLessons::cleanup()
{
    // Clears the override before the folder is deleted, undoing init in reverse order.
    platform::setApplicationPathForTesting(QString());
    appDir_.reset();
}

void TestMovieLessons::loadWritesEveryMovieAndPlaysTheFirst_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("files");       // in table order
    // Parallel to files: resources[i] is the embedded SWF number whose bytes files[i] must hold.
    QTest::addColumn<QList<int>>("resources");
    QTest::addColumn<QString>("playing");
    // frmTran writes five movies but starts on the second, assebleY1.swf. The gear test shows
    // cmdFifth loads assebleY0.swf.
    QTest::newRow("tran-opens-on-first-not-reverse")
        << QStringLiteral("frmTran")
        << QStringList{QStringLiteral("assebleY0.swf"), QStringLiteral("assebleY1.swf"),
                       QStringLiteral("assebleY2.swf"), QStringLiteral("assebleY3.swf"),
                       QStringLiteral("assebleY4.swf")}
        << QList<int>{110, 111, 112, 113, 114} << QStringLiteral("assebleY1.swf");
    QTest::newRow("elect-one-movie") << QStringLiteral("frmElect") << QStringList{QStringLiteral("电路.swf")}
                                     << QList<int>{115} << QStringLiteral("电路.swf");
    QTest::newRow("oil-five-gears-first-plays")
        << QStringLiteral("frmoil")
        << QStringList{QStringLiteral("一档.swf"), QStringLiteral("二档.swf"), QStringLiteral("三档.swf"),
                       QStringLiteral("四档.swf"), QStringLiteral("倒档.swf")}
        << QList<int>{105, 106, 107, 108, 109} << QStringLiteral("一档.swf");
}

void TestMovieLessons::loadWritesEveryMovieAndPlaysTheFirst()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, resources);
    QFETCH(QString, playing);
    // Constructing the screen without showing it is enough to write the movies and start playback,
    // as the checks below rely on.
    MovieLesson lesson(designNamed(screen));
    QCOMPARE(lesson.objectName(), screen);
    QCOMPARE(lesson.size(), QSize(800, 600));
    // Byte-compares each written movie with its embedded resource. Any missing, truncated or
    // swapped file fails this comparison.
    for (int i = 0; i < files.size(); ++i) {
        const QString path = flash_ + QLatin1Char('/') + files[i];
        const QByteArray bytes = fileBytes(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        QFile resource(media::customResourcePath(QStringLiteral("SWF"), resources[i]));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, resource.readAll());
    }
    platform::MoviePlayer *player = lesson.player();
    QCOMPARE(fileName(player->movie()), playing);
    QVERIFY(!player->isEmpty());
    QVERIFY(player->isPlaying());
    QVERIFY(player->loop());
    // Waiting for frame 2 proves the player really advances, not just that it reports playing. The
    // 5 s limit allows for a slow offscreen start.
    QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame() >= 2, 5000);
    // Straight after loading, every button on the screen is enabled, including Pause, Reset and
    // Resume.
    for (QPushButton *b : lesson.findChildren<QPushButton *>())
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void TestMovieLessons::closingDeletesEveryMovie_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("how");
    QTest::newRow("tran-alt-x") << QStringLiteral("frmTran") << QStringLiteral("alt-x");
    QTest::newRow("elect-destroyed-without-closing") << QStringLiteral("frmElect") << QStringLiteral("destroyed");
    QTest::newRow("oil-exit-button") << QStringLiteral("frmoil") << QStringLiteral("exit");
    QTest::newRow("oil-closed-by-the-system") << QStringLiteral("frmoil") << QStringLiteral("system");
    QTest::newRow("oil-alt-x") << QStringLiteral("frmoil") << QStringLiteral("alt-x");
    QTest::newRow("oil-destroyed-without-closing") << QStringLiteral("frmoil") << QStringLiteral("destroyed");
}

void TestMovieLessons::closingDeletesEveryMovie()
{
    QFETCH(QString, screen);
    QFETCH(QString, how);
    // Held in a unique_ptr so the "destroyed" row can delete the screen without closing it first.
    auto lesson = std::make_unique<MovieLesson>(designNamed(screen));
    lesson->show();
    lesson->activateWindow();
    // The window must be active before Alt+X can reach its shortcut map.
    QVERIFY(QTest::qWaitForWindowActive(lesson.get()));
    // While open, the flash folder holds exactly one file per movie in the design.
    QCOMPARE(QDir(flash_).entryList(QDir::Files).size(), int(designNamed(screen).movies.size()));
    platform::MoviePlayer *player = lesson->player();
    // The "destroyed" row matches none of these branches and goes straight to reset below.
    if (how == QLatin1String("exit"))
        lesson->button("cmdExit")->click();
    else if (how == QLatin1String("system"))
        QVERIFY(lesson->close());
    else if (how == QLatin1String("alt-x"))
        QTest::keyClick(lesson->windowHandle(), Qt::Key_X, Qt::AltModifier);   // through the shortcut map
    if (how == QLatin1String("alt-x"))
        QTRY_VERIFY(!lesson->isVisible());   // the access key clicks after showing the button pressed
    // Every route except plain destruction hides the screen and unloads the player, leaving its
    // movie path empty.
    if (how != QLatin1String("destroyed")) {
        QVERIFY(!lesson->isVisible());
        QVERIFY(player->movie().isEmpty());
        QVERIFY(player->isEmpty());
    }
    // Whichever route was taken, destroying the screen must leave the flash folder with no files.
    lesson.reset();
    QCOMPARE(QDir(flash_).entryList(QDir::Files), QStringList());
}

void TestMovieLessons::gearButtonPlaysItsMovieFromTheStart_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");           // the access key with Alt, 0: click it
    QTest::addColumn<QString>("movie");
    // Clicking frmTran's cmdFifth switches to assebleY0.swf.
    QTest::newRow("tran-reverse-loads-y0") << QStringLiteral("frmTran") << QStringLiteral("cmdFifth") << 0
                                           << QStringLiteral("assebleY0.swf");
    QTest::newRow("tran-alt-h-fourth") << QStringLiteral("frmTran") << QString() << int(Qt::Key_H)
                                       << QStringLiteral("assebleY4.swf");
    QTest::newRow("oil-third") << QStringLiteral("frmoil") << QStringLiteral("cmdThree") << 0
                               << QStringLiteral("三档.swf");
    QTest::newRow("oil-alt-t-second") << QStringLiteral("frmoil") << QString() << int(Qt::Key_T)
                                      << QStringLiteral("二档.swf");
    QTest::newRow("oil-reverse-clicked") << QStringLiteral("frmoil") << QStringLiteral("cmdFive") << 0
                                         << QStringLiteral("倒档.swf");
    // Alt+B is no access key on frmoil, so the first movie keeps playing. Because the movie does
    // not change, the frame-0 check below is skipped for this row.
    QTest::newRow("oil-alt-b-is-no-key") << QStringLiteral("frmoil") << QString() << int(Qt::Key_B)
                                         << QStringLiteral("一档.swf");
}

void TestMovieLessons::gearButtonPlaysItsMovieFromTheStart()
{
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, movie);
    MovieLesson lesson(designNamed(screen));
    lesson.show();
    lesson.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&lesson));
    platform::MoviePlayer *player = lesson.player();
    // Reaching frame 3 first makes a restart at frame 0 distinguishable from simply continuing.
    QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame() >= 3, 5000);
    const QString before = player->movie();
    // The spy is attached before the press so that it records the first frames of the new movie.
    // It is inspected only when the movie changed.
    QSignalSpy shown(player, &platform::MoviePlayer::frameShown);
    if (key) {
        QTest::keyClick(lesson.windowHandle(), Qt::Key(key), Qt::AltModifier);   // through the shortcut map
        QTest::qWait(300);   // an access key clicks its button after the button has shown itself pressed
    } else {
        lesson.button(button.toLatin1().constData())->click();
    }
    QCOMPARE(fileName(player->movie()), movie);
    // A new movie starts from its first frame (the old one, a few frames in, was far from its loop).
    if (player->movie() != before)
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QList<QVariant> &s) { return s.at(0).toInt() == 0; }));
    // After a switch, the new movie plays and keeps advancing rather than sitting loaded.
    QVERIFY(player->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame() >= 2, 5000);
}

void TestMovieLessons::playbackButtons_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("states");       // Pause, Reset, Resume enabled: letter, disabled: '-'
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("fromFirstFrame");  // the movie was rewound and has not moved on
    // On frmTran, Pause stops playback but leaves all three buttons enabled, "PRM".
    QTest::newRow("tran-pause-changes-no-state") << QStringLiteral("frmTran")
                                                 << QStringList{QStringLiteral("cmdPause")}
                                                 << QStringLiteral("PRM") << false << false;
    // After Reset then Resume on frmTran, the movie plays again from frame 0.
    QTest::newRow("tran-pause-reset-resume")
        << QStringLiteral("frmTran")
        << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdReset"), QStringLiteral("cmdResume")}
        << QStringLiteral("PRM") << true << true;
    // On frmoil, Pause disables itself: "-RM".
    QTest::newRow("oil-pause") << QStringLiteral("frmoil") << QStringList{QStringLiteral("cmdPause")}
                               << QStringLiteral("-RM") << false << false;
    // Reset after Pause disables Reset as well and rewinds to frame 0 without playing: "--M".
    QTest::newRow("oil-pause-reset") << QStringLiteral("frmoil")
                                     << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdReset")}
                                     << QStringLiteral("--M") << false << true;
    // Resume re-enables Pause and Reset and disables itself: "PR-".
    QTest::newRow("oil-pause-reset-resume")
        << QStringLiteral("frmoil")
        << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdReset"), QStringLiteral("cmdResume")}
        << QStringLiteral("PR-") << true << true;
    // A gear click after Pause plays its movie from frame 0, yet the button states stay "-RM".
    QTest::newRow("oil-gear-after-pause-keeps-pause-disabled")
        << QStringLiteral("frmoil") << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdFour")}
        << QStringLiteral("-RM") << true << true;
}

void TestMovieLessons::playbackButtons()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, clicks);
    QFETCH(QString, states);
    QFETCH(bool, playing);
    QFETCH(bool, fromFirstFrame);
    MovieLesson lesson(designNamed(screen));
    platform::MoviePlayer *player = lesson.player();
    // No show() is needed here. Reaching frame 4 lets "frame >= 4" tell an untouched position from
    // a rewind.
    QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame() >= 4, 5000);
    for (const QString &name : clicks)
        lesson.button(name.toLatin1().constData())->click();
    QCOMPARE(playbackStates(lesson), states);
    QCOMPARE(player->isPlaying(), playing);
    // Read right after the clicks, before the player's next tick, so a rewound movie reads 0 even
    // when it is playing again.
    const int frame = player->currentFrame();
    if (fromFirstFrame)
        QCOMPARE(frame, 0);
    else
        QVERIFY(frame >= 4);
    if (playing) {
        QTRY_VERIFY_WITH_TIMEOUT(player->currentFrame() > frame, 5000);
    } else {
        QTest::qWait(300);   // a few frame times at 12 a second
        // An unchanged frame after the wait shows playback really stopped, not only that the
        // player reports it.
        QCOMPARE(player->currentFrame(), frame);
    }
}

void TestMovieLessons::focusAfterAPlaybackButtonIsHarmless_data()
{
    QTest::addColumn<QStringList>("presses");   // frmoil's buttons, each focused and pressed in turn
    QTest::addColumn<bool>("mouse");            // pressed by a mouse click, else by Space
    // Rows press frmoil's buttons one after another, by Space on the focused button or by mouse.
    QTest::newRow("pause-then-resume-by-space")
        << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdResume")} << false;
    QTest::newRow("pause-reset-resume-by-space")
        << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdReset"), QStringLiteral("cmdResume")} << false;
    QTest::newRow("pause-then-resume-clicked")
        << QStringList{QStringLiteral("cmdPause"), QStringLiteral("cmdResume")} << true;
}

void TestMovieLessons::focusAfterAPlaybackButtonIsHarmless()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, mouse);
    MovieLesson lesson(designNamed(QStringLiteral("frmoil")));
    lesson.show();
    lesson.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&lesson));
    for (const QString &name : presses) {
        QPushButton *button = lesson.button(name.toLatin1().constData());
        if (mouse) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // Space reaches only the focused button, so focus is set first. A mouse click needs no
            // focus.
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        }
        // On frmoil each of Pause, Reset and Resume disables itself once pressed.
        QVERIFY2(!button->isEnabled(), qPrintable(name));
    }
    // 继续 is disabled now; the focus rests on 暂停, which undoes it, not on 退出.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), QStringLiteral("cmdPause"));
    // Space on the focused Pause pauses again. The screen stays open, the states return to "-RM",
    // the player is stopped and every movie is still on disk.
    QTest::keyClick(focused, Qt::Key_Space);
    QVERIFY(lesson.isVisible());
    QCOMPARE(playbackStates(lesson), QStringLiteral("-RM"));
    QVERIFY(!lesson.player()->isPlaying());
    QCOMPARE(QDir(flash_).entryList(QDir::Files).size(), int(lesson.design().movies.size()));
}

void TestMovieLessons::moviesThatCannotBeWrittenLeaveThePlayerEmpty_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("flashIsAFile");   // else the folder is missing
    QTest::newRow("oil-flash-folder-missing") << QStringLiteral("frmoil") << false;
    QTest::newRow("oil-flash-is-a-file") << QStringLiteral("frmoil") << true;
    QTest::newRow("tran-flash-folder-missing") << QStringLiteral("frmTran") << false;
}

void TestMovieLessons::moviesThatCannotBeWrittenLeaveThePlayerEmpty()
{
    QFETCH(QString, screen);
    QFETCH(bool, flashIsAFile);
    // Both rows start by removing the flash folder; the file row then puts a plain file at the
    // same path.
    QVERIFY(QDir(flash_).removeRecursively());
    if (flashIsAFile) {
        QFile f(flash_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    {
        // Scoped so the screen is destroyed before the folder checks below.
        MovieLesson lesson(designNamed(screen));
        QVERIFY(lesson.player()->isEmpty());
        // Every button still works on the empty player.
        for (QPushButton *b : lesson.findChildren<QPushButton *>()) {
            // Exit is skipped here because it closes the screen. It is clicked once, last.
            if (b->objectName() == QLatin1String("cmdExit"))
                continue;
            b->click();
            QVERIFY(lesson.player()->isEmpty());
        }
        lesson.button("cmdExit")->click();
    }
    // Nothing was written, so nothing was deleted: what stood there stays.
    QCOMPARE(QFile::exists(flash_), flashIsAFile);
    // The file that stood at the folder's path keeps its exact content.
    if (flashIsAFile)
        QCOMPARE(fileBytes(flash_), QByteArray("not a folder"));
}

// The flash folder may be writable by every student: whatever is put at a movie's
// name is neither written through when the screen opens nor deleted when it
// closes, and nothing outside changes; the screen's other movies come and go.
void TestMovieLessons::movieNamesNeverFollowed_data()
{
    QTest::addColumn<QString>("attack");
    // One row per kind from linkattacks::kinds(), each named after its kind.
    for (const QString &attack : linkattacks::kinds())
        QTest::newRow(qPrintable(attack)) << attack;
}

void TestMovieLessons::movieNamesNeverFollowed()
{
    QFETCH(QString, attack);
    const MovieLessonDesign &design = designNamed(QStringLiteral("frmoil"));
    // The planted target is frmoil's first movie, resolved through the platform's media path.
    const QString attacked = platform::mediaPath(QString::fromUtf16(design.movies[0].path));
    const QString outside = appDir_->filePath(QStringLiteral("outside"));
    // plant returns an empty string on success, "SKIP: " plus a reason when the kind cannot be set
    // up here, and otherwise an error text.
    const QString planted = linkattacks::plant(attack, attacked, outside);
    if (planted.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(planted.mid(6)));
    QVERIFY2(planted.isEmpty(), qPrintable(planted));
    {
        MovieLesson lesson(design);
        lesson.show();
        // QDir::System makes planted links, broken ones included, count as entries. The planted
        // item takes the first movie's place while the others are written, so the count still
        // equals the number of movies.
        if (attack != QLatin1String("folder-is-link"))
            QCOMPARE(QDir(flash_).entryList(QDir::Files | QDir::System).size(), int(design.movies.size()));
        lesson.button("cmdExit")->click();
    }
    // untouched returns empty when neither the planted item nor the outside path changed, and
    // otherwise a description of what changed.
    const QString changed = linkattacks::untouched(attack, attacked, outside);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // Afterwards only the planted name remains: the screen deleted its own movies and left the
    // planted one in place.
    if (attack != QLatin1String("folder-is-link"))
        QCOMPARE(QDir(flash_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{fileName(attacked)});
}

void TestMovieLessons::openerShowsTheScreenModally_data()
{
    // 0 and 1 select the hydraulic and power-flow openers; any other value goes to the electrical
    // one.
    QTest::addColumn<int>("lesson");
    QTest::addColumn<QString>("screen");
    QTest::newRow("hydraulic") << 0 << QStringLiteral("frmoil");
    QTest::newRow("power-flow") << 1 << QStringLiteral("frmTran");
    QTest::newRow("electrical") << 2 << QStringLiteral("frmElect");
}

void TestMovieLessons::openerShowsTheScreenModally()
{
    QFETCH(int, lesson);
    QFETCH(QString, screen);
    // Parent window for the opener, so the screen it shows has a window to be modal over.
    QWidget menu;
    menu.resize(800, 600);
    menu.show();
    QString seen;
    bool modal = false;
    // Once the screen is up, note it and close it with its exit button.
    QTimer::singleShot(200, &menu, [&] {
        // Does nothing when the active modal widget is not a MovieLesson, leaving seen empty so
        // the comparison below fails.
        auto *shown = qobject_cast<MovieLesson *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        seen = shown->objectName();
        modal = shown->isModal();
        shown->button("cmdExit")->click();
    });
    // The checks below rely on the opener returning only once the screen has closed, so the timer
    // must fire while the opener waits.
    switch (lesson) {
    case 0: lessons::openHydraulicLesson(&menu); break;
    case 1: lessons::openPowerFlowLesson(&menu); break;
    default: lessons::openElectricalLesson(&menu); break;
    }
    QCOMPARE(seen, screen);
    QVERIFY(modal);
    // Leaving through the exit button removed every movie the screen wrote.
    QCOMPARE(QDir(flash_).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestMovieLessons)
#include "tst_movielessons.moc"
