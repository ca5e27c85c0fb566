// The eighteen lesson clips as built: each installed clip and each embedded one
// exists, is MPEG-4 video in AVI at twice its 640 x 480 design size (sharp on a
// screen scaled by two), lasts 10 to 30 seconds and decodes
// to its last frame through the program's own decoder, its first and last frames
// and any its scene asks for key frames, and no others in a clip that moves
// all through; the embedded ones are the
// generated files byte for byte; the whole media set stays under 60 MB.
#include "resources/media/EmbeddedMedia.h"
#include "resources/media/MediaEncoder.h"
#include "resources/media/Scenes.h"
#include "platform/VideoDecoder.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <optional>
#include <set>

namespace {

// What ffprobe says of `entries` (e.g. "stream=codec_name") of a file's first video
// stream, one value a line.
QByteArray probeVideo(const QString &path, const QString &entries)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                            QStringLiteral("v:0"), QStringLiteral("-show_entries"), entries,
                                            QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(60000);
    return probe.readAllStandardOutput();
}

QString codecOf(const QString &path)
{
    return QString::fromLatin1(probeVideo(path, QStringLiteral("stream=codec_name"))).trimmed();
}

// Which frames of a file are key frames, in order, as ffprobe reads them.
QList<bool> keyFramesOf(const QString &path)
{
    QList<bool> keys;
    for (const QByteArray &line : probeVideo(path, QStringLiteral("frame=key_frame")).split('\n'))
        if (!line.trimmed().isEmpty())
            keys << (line.trimmed() == "1");
    return keys;
}

// Pixels of a decoded frame further from the picture drawn than the last
// frame, a key frame of the same picture, is from it, by more than a faint
// shade: what earlier pictures left in the frame through the encoder's
// prediction (a part's way, a leader, a caption). Frames that refine the key
// frame's picture come nearer the drawn one, and count nothing.
int tracePixels(const QImage &decoded, const QImage &lastDecoded, const QImage &drawn)
{
    constexpr int Trace = 9;   // the sum of the three channels' differences
    auto diff = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    const QImage d = decoded.convertToFormat(QImage::Format_RGB32), l = lastDecoded.convertToFormat(QImage::Format_RGB32);
    const QImage r = drawn.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            count += diff(d.pixel(x, y), r.pixel(x, y)) > diff(l.pixel(x, y), r.pixel(x, y)) + Trace;
    return count;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_LessonClips : public QObject {
    Q_OBJECT
private slots:
    void everyClip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("clip");
        const QString installed = QStringLiteral(PELLINOR_APP_DIR "/avi/%1.avi");
        const QString embedded = QStringLiteral(PELLINOR_MEDIA_OUT "/%1.avi");
        int rows = 0;
        for (const media::MovieScene &clip : media::lessonClips()) {
            const bool inside = clip.name == QLatin1String("theory_clutch") || clip.name == QLatin1String("braker_theory");
            QTest::newRow(qPrintable(clip.name)) << (inside ? embedded : installed).arg(clip.name) << clip.name;
            ++rows;
        }
        QCOMPARE(rows, 18);
    }
    void everyClip()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(codecOf(path), QStringLiteral("mpeg4"));
        auto decoder = platform::VideoDecoder::open(path, "avi");
        QVERIFY(decoder);
        const int frames = decoder->streamFrameCount();
        const double seconds = frames / decoder->streamFrameRate();
        QVERIFY2(seconds >= 10 && seconds <= 30, qPrintable(QString::number(seconds)));
        int decoded = 0;
        QImage image;
        while (decoder->nextFrame(image)) {
            QCOMPARE(image.size(), QSize(1280, 960));
            ++decoded;
        }
        QCOMPARE(decoded, frames);
        // The last frame stays on screen when the clip ends, and each new picture
        // of a clip begins afresh: those are key frames, so nothing of the
        // pictures before lingers in them.
        QFETCH(QString, clip);
        std::vector<int> expected;
        bool periodic = true;
        for (const media::MovieScene &s : media::lessonClips())
            if (s.name == clip) {
                expected = s.keyFrames;
                periodic = s.periodicKeyFrames;
            }
        expected.push_back(0);
        expected.push_back(frames - 1);
        const QList<bool> keys = keyFramesOf(path);
        QCOMPARE(keys.size(), frames);
        for (int f : expected)
            QVERIFY2(keys[f], qPrintable(QString::number(f)));
        // A clip that moves all through spends no bytes on key frames besides those.
        if (!periodic)
            QCOMPARE(int(keys.count(true)), int(std::set<int>(expected.begin(), expected.end()).size()));
    }

    // The structure clips close on a still picture after their parts have moved:
    // from its first frame on, that picture shows as the last frame, where the
    // player leaves it, shows it, with no faint trails of the parts' way.
    void noTracesBeforeTheLastFrame_data()
    {
        QTest::addColumn<QString>("clip");
        for (const media::MovieScene &clip : media::structureClips())
            QTest::newRow(qPrintable(clip.name)) << clip.name;
    }
    void noTracesBeforeTheLastFrame()
    {
        QFETCH(QString, clip);
        std::optional<media::MovieScene> scene;
        for (const media::MovieScene &s : media::lessonClips())
            if (s.name == clip)
                scene = s;
        QVERIFY(scene);
        auto decoder = platform::VideoDecoder::open(QStringLiteral(PELLINOR_APP_DIR "/avi/%1.avi").arg(clip), "avi");
        QVERIFY(decoder);
        const int last = scene->frameCount - 1;
        std::vector<QImage> tail;   // the decoded frames from 20 before the last to the last
        QImage image;
        for (int f = 0; f <= last && decoder->nextFrame(image); ++f)
            if (f >= last - 20)
                tail.push_back(image);
        QCOMPARE(int(tail.size()), 21);
        // The frames the clip holds its last picture in, of the 20 before the last.
        const QImage lastDrawn = media::renderFrame(*scene, last, scene->encodeScale);
        int held = 0;
        for (int i = 0; i < 20; ++i) {
            const int f = last - 20 + i;
            if (media::renderFrame(*scene, f, scene->encodeScale) != lastDrawn)
                continue;
            ++held;
            const int traces = tracePixels(tail[size_t(i)], tail.back(), lastDrawn);
            // A few hundred where a frame refines an edge less well than the key
            // frame; the trails of the parts' way ran to some twenty thousand.
            QVERIFY2(traces < 1000, qPrintable(QStringLiteral("frame %1: %2 pixels").arg(f).arg(traces)));
        }
        QVERIFY2(held >= 15, qPrintable(QString::number(held)));
    }

    void embeddedClipsAreTheGeneratedFiles_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("brake-116") << 116 << "braker_theory.avi";
        QTest::newRow("clutch-117") << 117 << "theory_clutch.avi";
    }
    void embeddedClipsAreTheGeneratedFiles()
    {
        QFETCH(int, number);
        QFETCH(QString, file);
        const QByteArray inside = readAll(media::customResourcePath(QStringLiteral("AVI"), number));
        QVERIFY(inside.size() > 100000);
        QCOMPARE(inside, readAll(QStringLiteral(PELLINOR_MEDIA_OUT "/") + file));
    }

    // The clips and movies the program carries inside itself are counted once, from
    // where the build makes them. A lesson copies such a clip into avi/ while it
    // plays, and a lesson test running beside this one may have one there right now:
    // that copy is not counted again.
    void mediaSetStaysSmall()
    {
        const QDir carried(QStringLiteral(PELLINOR_MEDIA_OUT));
        qint64 bytes = 0;
        for (const QString &folder : {QStringLiteral(PELLINOR_APP_DIR "/avi"), QStringLiteral(PELLINOR_APP_DIR "/sound"),
                                      carried.path()}) {
            const bool copiesPossible = folder != carried.path();
            QDirIterator it(folder, QDir::Files);
            while (it.hasNext()) {
                it.next();
                if (copiesPossible && carried.exists(it.fileName()))
                    continue;
                bytes += it.fileInfo().size();
            }
        }
        QVERIFY2(bytes < 60LL * 1024 * 1024, qPrintable(QString::number(bytes)));
    }
};

QTEST_MAIN(tst_LessonClips)
#include "tst_lessonclips.moc"
