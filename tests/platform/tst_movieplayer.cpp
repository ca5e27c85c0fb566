/*
 * Tests the movie player against SWF movies that the ffmpeg command builds at start-up.
 * initTestCase writes flv1 movies at two sizes, an mjpeg movie and one made of PNG pictures by
 * SwfPictureWriter, and keeps every frame the command itself decodes as a reference. Each test
 * takes a sample by name from the shared samples table and drives a fresh player through setMovie,
 * setPlaying, setLoop, Rewind and StopPlay. It checks frame indices through spies on frameShown
 * and finished, and pictures against the references by mean channel difference. Other tests swap
 * in a broken FfmpegLibrary with replaceFfmpegForTesting, feed damaged or special files, or read
 * /proc to see which libraries are mapped and which files are open; QtTest runs the slots in
 * declaration order, which the lazy-loading test relies on.
 */
#include "platform/FfmpegLibrary.h"
#include "platform/MoviePlayer.h"
#include "platform/SwfPictureMovie.h"
#include "TestClip.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

namespace {

// One prepared movie: its file, the frame size it was made at, the count its header should report
// and its twelve reference frames; the pictures sample copies the even one and changes only the
// path.
struct Sample {
    QString path;
    QSize size;
    int headerFrameCount;      // what the SWF header says (the ffmpeg muxer leaves 0 for jpeg frames)
    QList<QImage> reference;   // every frame, decoded by the ffmpeg command
};

// Mean difference of the colour channels, 0..255. Our frames match the ffmpeg
// command's own conversion exactly; a wrong colour range differs by about 1.5.
double meanDifference(const QImage &a, const QImage &b)
{
    // Images of different sizes score the maximum, so a wrong output size, or a null image, fails
    // every threshold the tests use.
    if (a.size() != b.size())
        return 255;
    // Both are converted to RGB32 so each scan line reads as one QRgb per pixel whatever the
    // source format; alpha is never compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += qAbs(qRed(p[column]) - qRed(q[column])) + qAbs(qGreen(p[column]) - qGreen(q[column]))
                   + qAbs(qBlue(p[column]) - qBlue(q[column]));
    }
    // Averages over three channels per pixel: a 120 x 90 frame whose red is off by 3 everywhere
    // gives 3 * 10800 / 32400 = 1.0.
    return double(sum) / (3.0 * x.width() * x.height());
}

// Searches the text of /proc/self/maps for the name, so it works only on Linux; a maps file that
// cannot be opened counts as not mapped.
bool libraryIsMapped(const QString &soname)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(soname.toLatin1());
}

// Each entry in /proc/self/fd is a symlink to what the descriptor has open; comparing its target
// with the canonical path lets a path given through a symlink or with .. still match.
bool fileIsOpen(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == wanted)
            return true;
    }
    return false;
}


} // namespace

class TestMoviePlayer : public QObject {
    Q_OBJECT
private slots:
    // For each wanted sample, ffmpeg encodes 12 frames of the lavfi test pattern at 25 fps into an
    // SWF, then decodes that file back to raw BGRA. The raw data is sliced into twelve reference
    // images, so the references carry the codec's own losses and the player must match the
    // command, not the pattern.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // headerFrameCount is what the player's frameCount must later report for that movie.
        struct Wanted {
            const char *name;
            QSize size;
            const char *codec;
            int headerFrameCount;
        };
        // Three movies: flv1 at 120 x 90, flv1 at 202 x 150, and mjpeg at 120 x 90, whose header
        // records 0 frames.
        for (const Wanted &w : {Wanted{"even", QSize(120, 90), "flv1", 12}, Wanted{"odd", QSize(202, 150), "flv1", 12},
                                Wanted{"jpeg", QSize(120, 90), "mjpeg", 0}}) {
            Sample sample;
            sample.path = dir.filePath(QString::fromLatin1(w.name) + QStringLiteral(".swf"));
            sample.size = w.size;
            sample.headerFrameCount = w.headerFrameCount;
            const QString source = QStringLiteral("testsrc=size=%1x%2:rate=25").arg(w.size.width()).arg(w.size.height());
            // -y overwrites whatever is at the path; -frames:v 12 fixes the length that every
            // later check of frame 11 depends on.
            QVERIFY(runFfmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               source, QStringLiteral("-frames:v"), QStringLiteral("12"), QStringLiteral("-c:v"),
                               QString::fromLatin1(w.codec), QStringLiteral("-f"), QStringLiteral("swf"), sample.path}));
            QByteArray raw;
            // Decodes the movie just written to raw BGRA on standard output, which runFfmpeg
            // collects into raw.
            QVERIFY(runFfmpeg({QStringLiteral("-i"), sample.path, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), QStringLiteral("-")},
                              &raw));
            // Widened before multiplying; for 202 x 150 one frame is 121200 bytes, so the twelve
            // frames must come to 1454400.
            const qsizetype frameBytes = qsizetype(w.size.width()) * w.size.height() * 4;
            QCOMPARE(raw.size(), 12 * frameBytes);
            // BGRA bytes in memory match Format_RGB32 on a little-endian machine; copy() detaches
            // each image from raw, whose buffer that QImage constructor only borrows.
            for (int i = 0; i < 12; ++i)
                sample.reference << QImage(reinterpret_cast<const uchar *>(raw.constData() + i * frameBytes),
                                           w.size.width(), w.size.height(), QImage::Format_RGB32)
                                        .copy();
            samples.insert(QString::fromLatin1(w.name), sample);
        }
        // The same frames as a movie of PNG pictures, as the introduction is made.
        Sample pictures = samples[QStringLiteral("even")];
        // Only the path changes: size, the header count of 12 and the references stay those of the
        // even movie, since the writer is fed those same frames at 25 per second.
        pictures.path = dir.filePath(QStringLiteral("pictures.swf"));
        SwfPictureWriter writer(pictures.size, 25);
        for (const QImage &frame : pictures.reference)
            QVERIFY(writer.addFrame(frame));
        // A false from addFrame or from writing the finished bytes stops the whole setup.
        QVERIFY(writeFile(pictures.path, writer.finish()));
        samples.insert(QStringLiteral("pictures"), pictures);
    }

    // First of the movie tests: nothing before it has opened a movie.
    void loadsFfmpegOnTheFirstMovieOnly()
    {
        // The last installed name is the one looked for in the memory map. Constructing a player
        // alone must not map it, and the first setMovie must.
        const QString avformat = FfmpegLibrary::installedNames().constLast();
        QVERIFY2(!libraryIsMapped(avformat), "FFmpeg was loaded before any movie was opened");
        MoviePlayer player;
        QVERIFY(!libraryIsMapped(avformat));
        player.setMovie(samples[QStringLiteral("even")].path);
        QVERIFY(!player.isEmpty());
        QVERIFY(libraryIsMapped(avformat));
    }

    // Each row breaks one slot of the name list: slot 3 as a library that does not exist, slot 3
    // as the first library's name so a function lookup fails, and slot 0 as a missing first
    // library. The error text must name what was missing.
    void staysEmptyWithoutFfmpeg_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("namedInError");
        const QString avutil = FfmpegLibrary::installedNames().constFirst();
        QTest::newRow("library-missing") << 3 << QStringLiteral("libavformat.so.0") << QStringLiteral("libavformat.so.0");
        QTest::newRow("function-missing") << 3 << avutil << QStringLiteral("av_find_input_format");
        QTest::newRow("first-library-missing") << 0 << QStringLiteral("libavutil-nowhere.so") << QStringLiteral("libavutil-nowhere.so");
    }
    void staysEmptyWithoutFfmpeg()
    {
        QFETCH(int, slot);
        QFETCH(QString, replacement);
        QFETCH(QString, namedInError);
        FfmpegLibrary::Names names = FfmpegLibrary::installedNames();
        // slot indexes the list directly, so it must lie within its size.
        names[slot] = replacement;
        FfmpegLibrary broken(names);
        QVERIFY(!broken.isLoaded());
        QVERIFY2(broken.errorString().contains(namedInError), qPrintable(broken.errorString()));

        const QString path = samples[QStringLiteral("even")].path;
        {
            // The broken library stands in only within this block; the scope guard passes nullptr
            // back even when a check returns early, so later tests get the real FFmpeg again.
            replaceFfmpegForTesting(&broken);
            const auto restore = qScopeGuard([] { replaceFfmpegForTesting(nullptr); });
            MoviePlayer player;
            QSignalSpy shown(&player, &MoviePlayer::frameShown);
            player.setMovie(path);
            QVERIFY(player.isEmpty());
            QCOMPARE(player.currentFrame(), -1);
            QVERIFY(player.currentImage().isNull());
            // Rewinding, playing and waiting on an empty player must emit no frame at all.
            player.Rewind();
            player.setPlaying(true);
            QTest::qWait(100);
            QCOMPARE(shown.size(), 0);
            player.setMovie(QString());
        }
        MoviePlayer player;   // with the real FFmpeg back, the same file plays
        player.setMovie(path);
        // Frame 0 is shown as soon as setMovie returns, with no wait.
        QCOMPARE(player.currentFrame(), 0);
    }

    // A movie of pictures plays where FFmpeg cannot be loaded at all.
    void playsPicturesWithoutFfmpeg()
    {
        FfmpegLibrary::Names names = FfmpegLibrary::installedNames();
        // Breaking slot 0 is enough to leave the whole library unloaded, as isLoaded confirms.
        names[0] = QStringLiteral("libavutil-nowhere.so");
        FfmpegLibrary broken(names);
        QVERIFY(!broken.isLoaded());
        replaceFfmpegForTesting(&broken);
        const auto restore = qScopeGuard([] { replaceFfmpegForTesting(nullptr); });
        const Sample &sample = samples[QStringLiteral("pictures")];
        MoviePlayer player;
        player.setLoop(false);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.setMovie(sample.path);
        QVERIFY(!player.isEmpty());
        // Loop is off, so a single finished signal marks the end; the last frame must equal its
        // reference exactly, as PNG frames are lossless.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(player.currentFrame(), 11);
        QCOMPARE(player.currentImage(), sample.reference[11]);
    }

    // Runs once for each of the four samples from sampleRows.
    void showsTheFirstFrame_data() { sampleRows(); }
    void showsTheFirstFrame()
    {
        QFETCH(QString, sampleName);
        const Sample &sample = samples[sampleName];
        MoviePlayer player;
        // Playing is off before loading, so setMovie shows frame 0 and emits frameShown just once.
        player.setPlaying(false);
        QSignalSpy shown(&player, &MoviePlayer::frameShown);
        player.setMovie(sample.path);

        QVERIFY(!player.isEmpty());
        QCOMPARE(player.movie(), sample.path);
        QCOMPARE(player.currentFrame(), 0);
        // The jpeg row expects 0, its header's count, though the file holds 12 frames.
        QCOMPARE(player.frameCount(), sample.headerFrameCount);
        QCOMPARE(player.frameRate(), 25.0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(player.currentImage().size(), sample.size);
        const double difference = meanDifference(player.currentImage(), sample.reference[0]);
        // A threshold of 1.0 sits below the roughly 1.5 a wrong colour range gives, which the
        // jpeg-full-range row exists to catch.
        QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
        QTest::qWait(120);   // not playing: nothing advances
        QCOMPARE(player.currentFrame(), 0);
    }

    void playsOnceAndStopsOnTheLastFrame_data() { sampleRows(); }
    // The spies are attached after setMovie, so the initial frame 0 is not counted: 11 frameShown
    // signals for indices 1 to 11 are expected. Each shown frame is compared inside the slot,
    // while currentImage still holds it.
    void playsOnceAndStopsOnTheLastFrame()
    {
        QFETCH(QString, sampleName);
        const Sample &sample = samples[sampleName];
        MoviePlayer player;
        player.setLoop(false);
        player.setPlaying(false);
        player.setMovie(sample.path);
        QSignalSpy shown(&player, &MoviePlayer::frameShown);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        QList<double> differences;
        connect(&player, &MoviePlayer::frameShown, this, [&](int index) {
            // value(index) returns a null image for an index outside the references, which
            // meanDifference scores as 255.
            differences << meanDifference(player.currentImage(), sample.reference.value(index));
        });
        player.setPlaying(true);

        // Twelve frames at 25 fps end in under half a second; 5 s only allows for a loaded
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(player.currentFrame(), 11);
        QVERIFY(!player.isPlaying());
        QCOMPARE(shown.size(), 11);
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown.at(i).at(0).toInt(), i + 1);
        for (double difference : differences)
            QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
        QTest::qWait(150);
        QCOMPARE(player.currentFrame(), 11);   // stays on the last frame
        QCOMPARE(finished.size(), 1);
    }

    // A fresh player loops and plays by default, so setMovie alone starts playback.
    void loopsBackToTheFirstFrame()
    {
        MoviePlayer player;
        QVERIFY(player.loop());
        QVERIFY(player.isPlaying());
        QSignalSpy shown(&player, &MoviePlayer::frameShown);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.setMovie(samples[QStringLiteral("odd")].path);
        // Wait for the second round to reach frame 2.
        auto secondRound = [&] {
            // A wrap is any shown index lower than the one before it.
            int wraps = 0;
            for (int i = 1; i < shown.size(); ++i)
                wraps += shown.at(i).at(0).toInt() < shown.at(i - 1).at(0).toInt();
            return wraps >= 1 && shown.last().at(0).toInt() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(secondRound(), 5000);
        QCOMPARE(finished.size(), 0);
        QVERIFY(player.isPlaying());
        QList<int> firstRound;
        // The spy is connected before setMovie here, so the initial frame 0 is counted: the first
        // 13 signals run 0 to 11 and wrap to 0.
        for (int i = 0; i < 13; ++i)
            firstRound << shown.at(i).at(0).toInt();
        QCOMPARE(firstRound, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
    }

    void rewindGoesBackToTheFirstFrame()
    {
        const Sample &sample = samples[QStringLiteral("even")];
        MoviePlayer player;
        player.setLoop(false);
        player.setMovie(sample.path);
        // Plays untouched to at least frame 5, then StopPlay must freeze the frame where it is.
        QTRY_VERIFY_WITH_TIMEOUT(player.currentFrame() >= 5, 5000);
        player.StopPlay();
        QVERIFY(!player.isPlaying());
        const int stoppedAt = player.currentFrame();
        QTest::qWait(120);
        QCOMPARE(player.currentFrame(), stoppedAt);

        // Rewind shows frame 0 at once without starting playback.
        player.Rewind();
        QCOMPARE(player.currentFrame(), 0);
        QVERIFY(!player.isPlaying());   // rewinding does not start it
        QVERIFY(meanDifference(player.currentImage(), sample.reference[0]) < 1.0);

        // Rewind then play, as after the end: it plays the whole movie again.
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.setPlaying(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        // After a finished run, Rewind then setPlaying plays through to a second finished signal,
        // ending again on frame 11.
        player.Rewind();
        player.setPlaying(true);
        QTRY_VERIFY_WITH_TIMEOUT(player.currentFrame() >= 1, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
        QCOMPARE(player.currentFrame(), 11);

        player.setPlaying(true);   // playing a finished movie starts it again
        QCOMPARE(player.currentFrame(), 0);
        QVERIFY(player.isPlaying());
    }

    // Through /proc/self/fd: the player holds the file open while a movie is loaded and closes it
    // once given an empty path, so the file can be removed and replaced. The 202 x 150 size
    // afterwards shows the new file is the one read.
    void emptyMovieLetsGoOfTheFile()
    {
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("main.swf"));
        // A private copy in its own temporary folder, so removing it touches no shared sample.
        QVERIFY(QFile::copy(samples[QStringLiteral("even")].path, path));
        MoviePlayer player;
        player.setMovie(path);
        QVERIFY(fileIsOpen(path));

        player.setMovie(QString());
        QVERIFY(!fileIsOpen(path));
        QVERIFY(player.isEmpty());
        QCOMPARE(player.currentFrame(), -1);
        QVERIFY(player.currentImage().isNull());
        QCOMPARE(player.frameCount(), 0);

        // The file can be replaced and the new one is what plays.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(samples[QStringLiteral("odd")].path, path));
        player.setMovie(path);
        QCOMPARE(player.currentImage().size(), QSize(202, 150));
        player.Rewind();
        player.Rewind();
        player.setMovie(QString());
        QVERIFY(!fileIsOpen(path));   // rewinding leaks no handles either
    }

    // Each row names a damaged or special file and whether the player should still open it; only
    // the half-truncated movie opens.
    void survivesBadFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty-file") << "empty" << false;
        QTest::newRow("random-bytes") << "random" << false;
        QTest::newRow("header-only") << "header-only" << false;
        QTest::newRow("header-then-random") << "header-then-random" << false;
        QTest::newRow("truncated-half") << "truncated-half" << true;
        // Files that are not what they seem: each would block or feed the decoder for good.
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link-to-fifo") << "link-to-fifo" << false;
        // /dev/zero reads as an endless run of zero bytes.
        QTest::newRow("link-to-zero-device") << "link-to-zero-device" << false;
        QTest::newRow("directory") << "directory" << false;
    }
    void survivesBadFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("bad.swf"));
        const QByteArray good = readFile(samples[QStringLiteral("even")].path);
        // A fixed seed gives the same 20000 noise bytes on every run, so a failing row fails
        // again.
        QRandomGenerator random(20240611);
        QByteArray noise(20000, Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        if (kind == QLatin1String("empty"))
            QVERIFY(writeFile(path, {}));
        else if (kind == QLatin1String("random"))
            QVERIFY(writeFile(path, noise));
        else if (kind == QLatin1String("header-only"))
            QVERIFY(writeFile(path, good.left(30)));
        else if (kind == QLatin1String("header-then-random"))
            QVERIFY(writeFile(path, good.left(20) + noise));
        else if (kind == QLatin1String("truncated-half"))
            QVERIFY(writeFile(path, good.left(good.size() / 2)));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("link-to-fifo")) {
            // The pipe has another name and is reached only through a symlink called bad.swf.
            QCOMPARE(::mkfifo(QFile::encodeName(own.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
            QVERIFY(QFile::link(own.filePath(QStringLiteral("pipe")), path));
        } else if (kind == QLatin1String("link-to-zero-device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("directory"))
            QVERIFY(QDir(own.path()).mkdir(QStringLiteral("bad.swf")));

        MoviePlayer player;
        player.setLoop(false);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        player.setMovie(path);
        // isEmpty must be false for exactly the rows marked as opening.
        QCOMPARE(!player.isEmpty(), opens);
        if (opens) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);   // ends where the file ends
            // The cut leaves fewer than 12 frames, so the last shown index stays below 11.
            QVERIFY(player.currentFrame() < 11);
            QVERIFY(!player.currentImage().isNull());
        } else {
            // A refused file leaves the player as if no movie were set, and neither Rewind nor
            // play may revive it.
            QCOMPARE(player.currentFrame(), -1);
            QVERIFY(player.currentImage().isNull());
            player.Rewind();
            player.setPlaying(true);
            QTest::qWait(100);
            QVERIFY(player.isEmpty());
            QCOMPARE(finished.size(), 0);
        }
        player.setMovie(samples[QStringLiteral("even")].path);   // and the player still works
        QCOMPARE(player.currentFrame(), 0);
    }

    // A movie made far larger than any window: scaled while it is decoded, or
    // refused before its frames are allocated, never gigabytes of pictures.
    void hugeFramesStayUnderTheCeiling_data()
    {
        // shown holds the image size expected after scaling, or an empty size for a movie that
        // must be refused.
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QSize>("shown");   // empty: refused
        // 4096 x 2304 halves to 2048 x 1152 and 1024 x 3072 to 512 x 1536, each keeping its shape;
        // 4352 x 4352 is refused instead of scaled.
        QTest::newRow("wide-scaled-into-ceiling") << QSize(4096, 2304) << QSize(2048, 1152);
        QTest::newRow("tall-scaled-into-ceiling") << QSize(1024, 3072) << QSize(512, 1536);
        QTest::newRow("over-pixel-ceiling-refused") << QSize(4352, 4352) << QSize();
    }
    void hugeFramesStayUnderTheCeiling()
    {
        QFETCH(QSize, frameSize);
        QFETCH(QSize, shown);
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("huge.swf"));
        // Two frames of the lavfi pattern at the row's size, encoded as flv1 into the row's own
        // folder.
        QVERIFY(runFfmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=%1x%2:rate=25").arg(frameSize.width()).arg(frameSize.height()),
                           QStringLiteral("-frames:v"), QStringLiteral("2"), QStringLiteral("-c:v"),
                           QStringLiteral("flv1"), QStringLiteral("-f"), QStringLiteral("swf"), path}));
        MoviePlayer player;
        player.setLoop(false);
        player.setMovie(path);
        QCOMPARE(player.isEmpty(), shown.isEmpty());
        // A refused movie leaves a null image, whose size is 0 x 0.
        QCOMPARE(player.currentImage().size(), shown.isEmpty() ? QSize(0, 0) : shown);
    }

    void paintsScaledKeepingItsShape()
    {
        const Sample &sample = samples[QStringLiteral("even")];   // 120 x 90
        MoviePlayer player;
        player.setPlaying(false);
        QPalette palette = player.palette();
        palette.setColor(QPalette::Window, Qt::magenta);
        player.setPalette(palette);
        player.setAutoFillBackground(true);
        player.resize(480, 180);   // twice the height: the picture is 240 x 180, centred
        player.setMovie(sample.path);
        const QImage shot = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The magenta background fill marks what lies outside the picture: at 480 x 180 the 120 x
        // 90 frame doubles to 240 x 180 and is centred, leaving 120-pixel bars at x 0 to 119 and
        // 360 to 479, sampled at x 10 and 470.
        QCOMPARE(shot.pixelColor(10, 90), QColor(Qt::magenta));
        QCOMPARE(shot.pixelColor(470, 90), QColor(Qt::magenta));
        // The picture, cut from x 120 to 359, is scaled back to 120 x 90 to compare with the
        // reference; the looser threshold of 12 allows for two smoothing scalings.
        const QImage picture = shot.copy(120, 0, 240, 180).scaled(120, 90, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
        const double difference = meanDifference(picture, sample.reference[0]);
        QVERIFY2(difference < 12.0, qPrintable(QString::number(difference)));
    }

private:
    // Adds the sampleName column with one row per sample built in initTestCase; the values are
    // keys into samples.
    void sampleRows()
    {
        QTest::addColumn<QString>("sampleName");
        QTest::newRow("even-size") << QStringLiteral("even");
        QTest::newRow("odd-size") << QStringLiteral("odd");
        QTest::newRow("jpeg-full-range") << QStringLiteral("jpeg");
        QTest::newRow("png-pictures") << QStringLiteral("pictures");
    }

    // Holds every generated movie for the whole run; QTemporaryDir deletes the folder when the
    // test object is destroyed.
    QTemporaryDir dir;
    // Filled once by initTestCase; the non-const operator[] used by the tests would insert an
    // empty Sample for an unknown key.
    QHash<QString, Sample> samples;
};

// QTEST_MAIN creates a QApplication, which grab, palette and resize need.
QTEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
