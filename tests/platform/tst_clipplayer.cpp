// The clip player against real AVI files made by the ffmpeg command: frames,
// position and length, the end of a clip, "prev", pause and resume, each frame at
// its time on the clock seam, commands sent without waiting, and damaged or hostile files.
#include "platform/ClipPlayer.h"
#include "TestClip.h"
#include "TestFiles.h"
#include "platform/Seams.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using platform::ClipPlayer;

namespace {

constexpr int SampleFrames = 30;
constexpr int SampleRate = 25;

void openClip(ClipPlayer &player, const QString &path)
{
    player.setDeviceType(QStringLiteral("avivideo"));
    player.setWait(true);
    player.setFileName(path);
    player.setCommand(QStringLiteral("open"));
}

} // namespace

class tst_ClipPlayer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString sample;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        sample = dir.filePath(QStringLiteral("sample.avi"));
        QVERIFY(makeTestClip(sample, SampleFrames, SampleRate));
    }

    void opensOnItsFirstFrameWithLength()
    {
        QWidget display;
        display.resize(320, 240);
        ClipPlayer player;
        player.setDisplay(&display);
        openClip(player, sample);
        QVERIFY(player.errorMessage().isEmpty());
        QCOMPARE(player.mode(), ClipPlayer::Mode::Stopped);
        QCOMPARE(player.position(), 0);
        QCOMPARE(player.length(), SampleFrames);
        QCOMPARE(player.frameRate(), double(SampleRate));
        QCOMPARE(player.currentImage().size(), QSize(160, 120));
        // The frame is drawn into the display widget, scaled to it.
        const QImage shown = display.grab().toImage();
        QVERIFY(shown.pixelColor(160, 120) != display.palette().color(QPalette::Window));
    }

    // Every frame once, when the clock says it is due, and the last one kept on
    // screen for its time. The clock is the seam's, moved by the test: with it held
    // just short of a frame's time nothing comes however long the player waits (60 ms
    // is more than one frame's 40), and a machine that fell behind catches up frame
    // by frame, skipping none and running ahead of none.
    void playsEachFrameWhenItIsDue()
    {
        platform::ScopedSeams restore;
        qint64 nowMs = 7000;
        platform::seams().monotonicMs = [&] { return nowMs; };
        const qint64 startMs = nowMs;
        const auto dueMs = [&](int frame) { return startMs + qint64(frame) * 1000 / SampleRate; };
        ClipPlayer player;
        openClip(player, sample);
        QSignalSpy frames(&player, &ClipPlayer::frameShown);
        player.setCommand(QStringLiteral("play"));
        QCOMPARE(player.mode(), ClipPlayer::Mode::Playing);   // "play" returns at once

        const auto heldBefore = [&](int frame) {
            nowMs = dueMs(frame) - 1;
            QTest::qWait(60);
            QCOMPARE(frames.count(), frame - 1);
            QCOMPARE(player.mode(), ClipPlayer::Mode::Playing);
        };
        const auto shownUpTo = [&](int frame) {
            nowMs = dueMs(frame);
            QTRY_COMPARE(frames.count(), frame);
            QCOMPARE(player.position(), frame);
        };
        heldBefore(1);
        shownUpTo(1);
        heldBefore(2);
        shownUpTo(2);
        // Behind by eight frames: each comes, in order, up to the one due now.
        shownUpTo(10);
        heldBefore(11);
        for (int frame = 11; frame < SampleFrames; ++frame)
            shownUpTo(frame);
        for (int k = 0; k < frames.count(); ++k)
            QCOMPARE(frames.at(k).at(0).toInt(), k + 1);   // the first was shown by "open"

        // 30 frames at 25 a second: the last keeps its 40 ms, to 1.2 s.
        heldBefore(SampleFrames);
        nowMs = dueMs(SampleFrames);
        QTRY_COMPARE(player.mode(), ClipPlayer::Mode::Stopped);
        QCOMPARE(frames.count(), SampleFrames - 1);
        QCOMPARE(player.position(), player.length());
        QVERIFY(!player.currentImage().isNull());
    }

    void prevGoesBackToTheStartStopped()
    {
        ClipPlayer player;
        openClip(player, sample);
        player.setCommand(QStringLiteral("play"));
        QTRY_VERIFY(player.position() >= 5);
        player.setCommand(QStringLiteral("prev"));
        QCOMPARE(player.position(), 0);
        QCOMPARE(player.mode(), ClipPlayer::Mode::Stopped);
        player.setCommand(QStringLiteral("play"));
        QTRY_VERIFY(player.position() >= 2);
    }

    void pauseHoldsTheFrameAndResumes()
    {
        ClipPlayer player;
        openClip(player, sample);
        player.setCommand(QStringLiteral("play"));
        QTRY_VERIFY(player.position() >= 3);
        player.setCommand(QStringLiteral("pause"));
        QCOMPARE(player.mode(), ClipPlayer::Mode::Paused);
        const int held = player.position();
        QTest::qWait(300);
        QCOMPARE(player.position(), held);
        player.setCommand(QStringLiteral("pause"));
        QCOMPARE(player.mode(), ClipPlayer::Mode::Playing);
        QTRY_VERIFY(player.position() > held);
    }

    // The transport bar works on its own: play, pause, stop back to the start.
    void transportBarDrivesThePlayer()
    {
        ClipPlayer player;
        openClip(player, sample);
        auto *play = player.findChild<QToolButton *>(QStringLiteral("play"));
        auto *pause = player.findChild<QToolButton *>(QStringLiteral("pause"));
        auto *stop = player.findChild<QToolButton *>(QStringLiteral("stop"));
        QVERIFY(play && pause && stop);
        QVERIFY(!pause->isEnabled());
        play->click();
        QCOMPARE(player.mode(), ClipPlayer::Mode::Playing);
        QTRY_VERIFY(player.position() >= 2);
        pause->click();
        QCOMPARE(player.mode(), ClipPlayer::Mode::Paused);
        stop->click();
        QCOMPARE(player.mode(), ClipPlayer::Mode::Stopped);
        QCOMPARE(player.position(), 0);
    }

    // With Wait off, commands are carried out by the event loop, in order.
    void commandsWithoutWaitRunLaterInOrder()
    {
        ClipPlayer player;
        player.setWait(false);
        player.setFileName(sample);
        player.setCommand(QStringLiteral("open"));
        player.setCommand(QStringLiteral("play"));
        QCOMPARE(player.mode(), ClipPlayer::Mode::NotOpen);
        QTRY_COMPARE(player.mode(), ClipPlayer::Mode::Playing);
    }

    void badFilesLeaveThePlayerEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing-file") << "missing";
        QTest::newRow("truncated-avi") << "truncated";
        QTest::newRow("garbage-bytes") << "garbage";
        QTest::newRow("fifo-not-a-file") << "fifo";
        QTest::newRow("folder-not-a-file") << "folder";
    }
    void badFilesLeaveThePlayerEmpty()
    {
        QFETCH(QString, kind);
        const QString path = dir.filePath(kind + QStringLiteral(".avi"));
        if (kind == QLatin1String("truncated"))
            QVERIFY(writeFile(path, readFile(sample).left(4096)));
        else if (kind == QLatin1String("garbage"))
            QVERIFY(writeFile(path, QByteArray("RIFF\x10\x00\x00\x00" "AVI junk that is no clip", 32)));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));

        QWidget display;
        display.resize(160, 120);
        ClipPlayer player;
        player.setDisplay(&display);
        openClip(player, path);
        QCOMPARE(player.mode(), ClipPlayer::Mode::NotOpen);
        QVERIFY(player.currentImage().isNull());
        QVERIFY(!player.errorMessage().isEmpty());
        QCOMPARE(player.position(), 0);
        QCOMPARE(player.length(), 0);
        player.setCommand(QStringLiteral("play"));   // nothing to play: an error, no crash
        QVERIFY(!player.errorMessage().isEmpty());
    }

    // The video is found among the file's streams by reading, and frames larger
    // than any screen are scaled down while converted or refused before decoding.
    void findsTheVideoAndBoundsItsFrames_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QSize>("shown");   // empty: refused
        QTest::newRow("sound-stream-before-video") << "sound-first" << QSize(160, 120) << QSize(160, 120);
        QTest::newRow("wide-scaled-into-ceiling") << "plain" << QSize(4096, 2304) << QSize(2048, 1152);
        QTest::newRow("over-pixel-ceiling-refused") << "plain" << QSize(4352, 4352) << QSize();
    }
    void findsTheVideoAndBoundsItsFrames()
    {
        QFETCH(QString, layout);
        QFETCH(QSize, frameSize);
        QFETCH(QSize, shown);
        const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".avi"));
        constexpr int frames = 3;
        if (layout == QLatin1String("sound-first")) {
            // Three frames of video and as long a sound, the sound as the file's first stream.
            const QString seconds = QString::number(frames / 25.0);
            QVERIFY(runFfmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                               QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25:duration=") + seconds,
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:duration=") + seconds, QStringLiteral("-map"),
                               QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("0:v"),
                               QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-c:v"),
                               QStringLiteral("mpeg4"), QStringLiteral("-f"), QStringLiteral("avi"), path}));
        } else {
            QVERIFY(makeTestClip(path, frames, 25, frameSize));
        }
        ClipPlayer player;
        openClip(player, path);
        QCOMPARE(player.mode() == ClipPlayer::Mode::NotOpen, shown.isEmpty());
        QCOMPARE(player.currentImage().size(), shown.isEmpty() ? QSize(0, 0) : shown);
        if (shown.isEmpty())
            return;
        QCOMPARE(player.frameRate(), 25.0);
        player.setCommand(QStringLiteral("play"));
        QTRY_COMPARE(player.mode(), ClipPlayer::Mode::Stopped);
        QCOMPARE(player.length(), frames);
        QCOMPARE(player.currentImage().size(), shown);
    }

    // A clip waiting for the display's first paint shows its poster there, with the
    // buttons it will have once open; the buttons and a click on the video decide
    // whether it then plays or holds its first frame. A clip that cannot be opened
    // lets the poster go.
    void posterStandsUntilTheClipOpens_data()
    {
        QTest::addColumn<QString>("clicks");   // before the clip opens: pause, play, stop, video
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<ClipPlayer::Mode>("opened");
        QTest::newRow("no-click-plays") << "" << false << ClipPlayer::Mode::Playing;
        QTest::newRow("pause-before-open-holds") << "pause" << false << ClipPlayer::Mode::Paused;
        QTest::newRow("pause-then-play-plays") << "pause play" << false << ClipPlayer::Mode::Playing;
        QTest::newRow("stop-before-open-holds") << "stop" << false << ClipPlayer::Mode::Stopped;
        QTest::newRow("video-click-pauses") << "video" << false << ClipPlayer::Mode::Paused;
        QTest::newRow("video-clicked-twice-plays") << "video video" << false << ClipPlayer::Mode::Playing;
        QTest::newRow("missing-file-drops-the-poster") << "" << true << ClipPlayer::Mode::NotOpen;
    }
    void posterStandsUntilTheClipOpens()
    {
        QFETCH(QString, clicks);
        QFETCH(bool, missingFile);
        QFETCH(ClipPlayer::Mode, opened);
        const QColor posterColour(250, 120, 10);
        QWidget display;
        display.resize(160, 120);
        QPalette dark = display.palette();
        dark.setColor(QPalette::Window, Qt::darkBlue);
        display.setPalette(dark);
        display.setAutoFillBackground(true);
        ClipPlayer player;
        player.setDeviceType(QStringLiteral("avivideo"));
        player.setDisplay(&display);
        player.setFileName(missingFile ? dir.filePath(QStringLiteral("nowhere.avi")) : sample);
        QImage poster(160, 120, QImage::Format_RGB32);
        poster.fill(posterColour);
        player.setPoster(poster);
        player.playOnceShown();
        auto *play = player.findChild<QToolButton *>(QStringLiteral("play"));
        auto *pause = player.findChild<QToolButton *>(QStringLiteral("pause"));
        auto *stop = player.findChild<QToolButton *>(QStringLiteral("stop"));
        QVERIFY(play && pause && stop);
        // As when playing, before anything is open.
        QVERIFY(!play->isEnabled());
        QVERIFY(pause->isEnabled());
        QVERIFY(stop->isEnabled());
        QCOMPARE(player.mode(), ClipPlayer::Mode::NotOpen);
        for (const QString &click : clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (click == QLatin1String("video"))
                player.setCommand(QStringLiteral("pause"));   // what a screen does on a click on its video
            else
                player.findChild<QToolButton *>(click)->click();
        }
        // The first paint: the poster, not the display's own background.
        display.show();
        QCOMPARE(display.grab().toImage().pixelColor(80, 60), posterColour);
        QTRY_VERIFY(player.mode() != ClipPlayer::Mode::NotOpen || !player.errorMessage().isEmpty());
        QCOMPARE(player.mode(), opened);
        QVERIFY(player.poster().isNull());
        const QColor after = display.grab().toImage().pixelColor(80, 60);
        QVERIFY(after != posterColour);
        if (missingFile) {
            QCOMPARE(after, QColor(Qt::darkBlue));
            QVERIFY(!pause->isEnabled());
            return;
        }
        QCOMPARE(play->isEnabled(), opened != ClipPlayer::Mode::Playing);
        QCOMPARE(pause->isEnabled(), opened == ClipPlayer::Mode::Playing);
        if (opened != ClipPlayer::Mode::Playing) {
            QTest::qWait(150);
            QCOMPARE(player.position(), 0);
        }
    }

    // A poster being read is the same picture whoever reads it: its own thread, or the
    // paint that needs it before that thread has begun (which then does not wait for it).
    void posterReadByWhoeverComesFirst_data()
    {
        QTest::addColumn<bool>("threadStarted");
        QTest::newRow("read-by-its-thread") << true;
        QTest::newRow("read-by-the-paint-before-its-thread") << false;
    }
    void posterReadByWhoeverComesFirst()
    {
        QFETCH(bool, threadStarted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("poster.png"));
        QImage drawn(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                drawn.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
        QVERIFY(drawn.save(path));
        auto reading = std::make_shared<platform::PosterReading>(path, QSize(160, 160));
        if (threadStarted)
            platform::PosterReading::start(reading);
        const QImage image = reading->image();
        QCOMPARE(image.size(), QSize(160, 120));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 drawn.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(reading->image(), image);
    }

    void closeEmptiesTheDisplay()
    {
        QWidget display;
        display.resize(160, 120);
        ClipPlayer player;
        player.setDisplay(&display);
        openClip(player, sample);
        player.setCommand(QStringLiteral("close"));
        QCOMPARE(player.mode(), ClipPlayer::Mode::NotOpen);
        QVERIFY(player.currentImage().isNull());
        QCOMPARE(player.length(), 0);
    }
};

QTEST_MAIN(tst_ClipPlayer)
#include "tst_clipplayer.moc"
