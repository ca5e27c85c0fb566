// The generated media: the two installed wave sounds and the two movies embedded
// as custom resources, checked as files and through FFmpeg's own demuxer and decoder
// (the logo) or the program's own picture reader (the introduction).
#include "resources/media/EmbeddedMedia.h"
#include "resources/media/MediaEncoder.h"
#include "MovieDecoding.h"
#include "resources/media/Scenes.h"
#include "platform/SwfPictureMovie.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Lets QTest data columns hold an AVCodecID, which encodesOddSizedFrames_data uses for the codec
// each container is expected to produce.
Q_DECLARE_METATYPE(AVCodecID)

namespace {

// Finds a scene in media::allMovies() by its name. An unknown name yields a default-constructed
// MovieScene, so the callers check frameCount, or compare it with a stored header, before they
// rely on it.
media::MovieScene movie(const QString &name)
{
    for (const auto &m : media::allMovies())
        if (m.name == name)
            return m;
    return {};
}

} // namespace

class TestMediaFiles : public QObject {
    Q_OBJECT
private slots:
    void waveSounds_data();
    void waveSounds();
    void embeddedMovies_data();
    void embeddedMovies();
    void embeddedListMatchesResources();
    void introIsItsScenesFramesAsPictures();
    void introStopsOnACleanTitleCard();
    void logoLoopsWithoutAJump();
    void encodesOddSizedFrames_data();
    void encodesOddSizedFrames();
    void failedEncodingLeavesNoFile();
    void swfHeaderOfNonSwfIsInvalid_data();
    void swfHeaderOfNonSwfIsInvalid();
};

void TestMediaFiles::waveSounds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("maxMilliseconds");
    // The second value is the upper limit of the sound's length in milliseconds; waveSounds also
    // requires every sound to last more than 10 ms.
    QTest::newRow("click") << QStringLiteral("start.wav") << 100;
    QTest::newRow("hover") << QStringLiteral("BtnFocus.wav") << 300;
}

void TestMediaFiles::waveSounds()
{
    QFETCH(QString, file);
    QFETCH(int, maxMilliseconds);
    // The sounds are read from the installed application folder, so this test needs the install
    // step to have run first.
    QFile f(QStringLiteral(PELLINOR_APP_DIR "/sound/") + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray b = f.readAll();
    // Every offset read below assumes the canonical 44-byte PCM header. Requiring more bytes than
    // that keeps each fixed read inside the data and guarantees at least one sample.
    QVERIFY(b.size() > 44);
    const char *h = b.constData();
    QCOMPARE(b.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own first 8 bytes, so a 1044-byte file must say
    // 1036.
    QCOMPARE(qFromLittleEndian<quint32>(h + 4), quint32(b.size() - 8));
    QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(h + 16), 16u);        // PCM fmt chunk
    QCOMPARE(qFromLittleEndian<quint16>(h + 20), quint16(1)); // PCM
    const int channels = qFromLittleEndian<quint16>(h + 22);
    const quint32 rate = qFromLittleEndian<quint32>(h + 24);
    const int bits = qFromLittleEndian<quint16>(h + 34);
    QCOMPARE(bits, 16);
    QVERIFY(channels == 1 || channels == 2);
    QVERIFY(rate >= 8000 && rate <= 48000);
    // Byte rate is rate × channels × 2 bytes per 16-bit sample, for example 22050 Hz stereo gives
    // 88200.
    QCOMPARE(qFromLittleEndian<quint32>(h + 28), rate * channels * 2);   // byte rate
    QCOMPARE(qFromLittleEndian<quint16>(h + 32), quint16(channels * 2)); // block align
    QCOMPARE(b.mid(36, 4), QByteArray("data"));
    const quint32 dataBytes = qFromLittleEndian<quint32>(h + 40);
    // The data chunk must run to the very end of the file, so no further chunk may follow it and
    // the last two bytes are the last sample.
    QCOMPARE(dataBytes, quint32(b.size() - 44));

    // Counts 16-bit samples over all channels, so the length divides by channels too. For example,
    // 4410 data bytes hold 2205 samples, which at 22050 Hz stereo last 1000 × 2205 / 2 / 22050 =
    // 50 ms.
    const int samples = int(dataBytes / 2);
    const double ms = 1000.0 * samples / channels / rate;
    QVERIFY2(ms > 10 && ms <= maxMilliseconds, qPrintable(QString::number(ms)));
    int peak = 0;
    // Each sample is read as signed little-endian, and its magnitude goes into the peak.
    for (int i = 0; i < samples; ++i)
        peak = qMax(peak, std::abs(int(qFromLittleEndian<qint16>(h + 44 + 2 * i))));
    QVERIFY2(peak > 3000, "sound is (nearly) silent");
    // A sample at full scale (±32767, or -32768, whose magnitude is 32768) fails this check.
    QVERIFY2(peak < 32767, "sound clips");
    // Starts and ends near zero, so playing it does not pop.
    QVERIFY(std::abs(int(qFromLittleEndian<qint16>(h + 44))) < 2000);
    QVERIFY(std::abs(int(qFromLittleEndian<qint16>(h + b.size() - 2))) < 2000);
}

void TestMediaFiles::embeddedMovies_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    // The row reads custom resource 103 and expects a 200×150 movie lasting between 1 and 10
    // seconds.
    QTest::newRow("logo") << 103 << QSize(200, 150) << 1.0 << 10.0;
}

void TestMediaFiles::embeddedMovies()
{
    QFETCH(int, number);
    QFETCH(QSize, size);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    QFile resource(media::customResourcePath(QStringLiteral("SWF"), number));
    QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(resource.fileName()));
    const QByteArray bytes = resource.readAll();
    // Only the uncompressed signature is accepted; swfHeaderOfNonSwfIsInvalid checks that a
    // differently signed file gets no valid header.
    QVERIFY(bytes.startsWith("FWS"));

    const media::SwfHeader header = media::readSwfHeader(bytes);
    QVERIFY(header.valid);
    QCOMPARE(header.fileLength, quint32(bytes.size()));
    QCOMPARE(QSize(header.width, header.height), size);
    QVERIFY(header.frameRate >= 10 && header.frameRate <= 25);
    // Length in seconds is frames over rate, for example 30 frames at 12 fps last 2.5 s.
    const double seconds = header.frameCount / header.frameRate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    // The bytes are copied to a temporary file because decodeAll takes a file name, not a buffer.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile out(dir.filePath(QStringLiteral("movie.swf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const Decoded d = decodeAll(out.fileName());
    QVERIFY(d.opened);
    QCOMPARE(d.codec, AV_CODEC_ID_FLV1);
    QCOMPARE(QSize(d.width, d.height), size);
    // Equal packet and frame counts mean one packet per header frame, and every packet decodes to
    // a picture.
    QCOMPARE(d.packets, header.frameCount);
    QCOMPARE(d.frames, header.frameCount);
}

void TestMediaFiles::embeddedListMatchesResources()
{
    for (const auto &e : media::embeddedFiles())
        QVERIFY2(QFile::exists(media::customResourcePath(e.type, e.number)),
                 qPrintable(media::customResourcePath(e.type, e.number)));
    // A number that was never embedded must not map to an existing file, or the loop above would
    // prove nothing.
    QVERIFY(!QFile::exists(media::customResourcePath(QStringLiteral("SWF"), 999)));
}

// The introduction is stored as pictures, shown without a video decoder: every frame
// exactly as the scene draws it, at the scene's size, rate and length.
void TestMediaFiles::introIsItsScenesFramesAsPictures()
{
    const media::MovieScene intro = movie(QStringLiteral("intro"));
    QFile resource(media::customResourcePath(QStringLiteral("SWF"), 104));
    QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(resource.fileName()));
    const QByteArray bytes = resource.readAll();
    // Only the first 64 bytes are passed, so the reader must recognise a picture movie from the
    // start of the file alone.
    QVERIFY(platform::SwfPictureReader::holdsPictures(bytes.left(64)));
    const media::SwfHeader header = media::readSwfHeader(bytes);
    QVERIFY(header.valid);
    QCOMPARE(header.fileLength, quint32(bytes.size()));
    QCOMPARE(QSize(header.width, header.height), QSize(507, 338));
    QCOMPARE(header.frameRate, 12.0);
    // 156 frames at 12 fps make the 13 seconds.
    QCOMPARE(header.frameCount, 156);   // 13 s

    platform::SwfPictureReader reader(bytes);
    QVERIFY(reader.isValid());
    // This also catches a missing "intro" scene, whose default frame count would not match the
    // header.
    QCOMPARE(intro.frameCount, header.frameCount);
    QCOMPARE(intro.framesPerSecond, 12);
    QImage frame;
    for (int i = 0; i < intro.frameCount; ++i) {
        QVERIFY2(reader.nextFrame(frame), qPrintable(QString::number(i)));
        // Each frame must match the scene's drawing pixel for pixel. The drawing is converted to
        // RGB32 so that both sides of the comparison are in the same format.
        QCOMPARE(frame, media::renderFrame(intro, i).convertToFormat(QImage::Format_RGB32));
    }
    // After the last stored frame the reader must report the end rather than repeat or wrap.
    QVERIFY(!reader.nextFrame(frame));
}

void TestMediaFiles::introStopsOnACleanTitleCard()
{
    const media::MovieScene intro = movie(QStringLiteral("intro"));
    QVERIFY(intro.frameCount > 0);
    // The movie stops on its last frame: it must be held still for its final
    // half second, so stopping a frame early or late shows the same card.
    const QImage last = media::renderFrame(intro, intro.frameCount - 1);
    // At 12 fps this checks back = 2..6, that is frames 150..154 against frame 155, so the last
    // six frames, half a second, are identical.
    for (int back = 2; back <= intro.framesPerSecond / 2; ++back)
        QCOMPARE(meanDifference(media::renderFrame(intro, intro.frameCount - back), last), 0.0);
    // And it is a title card, not the stage alone.
    const QImage stageOnly = media::renderFrame({intro.name, intro.size, intro.framesPerSecond, 1,
                                                 [](QPainter &, int) {}}, 0);
    QVERIFY(meanDifference(last, stageOnly) > 5.0);
}

void TestMediaFiles::logoLoopsWithoutAJump()
{
    const media::MovieScene logo = movie(QStringLiteral("logo"));
    QVERIFY(logo.frameCount > 0);
    // Frame "frameCount" is where the loop restarts: it must look like frame 0,
    // and the step across the seam no bigger than a step inside the movie.
    const QImage wrap = media::renderFrame(logo, logo.frameCount);
    QVERIFY(meanDifference(wrap, media::renderFrame(logo, 0)) < 1.0);
    const double seam = meanDifference(media::renderFrame(logo, logo.frameCount - 1), media::renderFrame(logo, 0));
    const double step = meanDifference(media::renderFrame(logo, logo.frameCount - 2),
                                       media::renderFrame(logo, logo.frameCount - 1));
    // The seam may exceed an ordinary step by half again plus a small allowance. For example, a
    // step of 2.0 allows a seam of up to 3.5, and a nearly still ending (step 0) still passes up
    // to 0.5.
    QVERIFY2(seam <= step * 1.5 + 0.5, qPrintable(QStringLiteral("seam %1, step %2").arg(seam).arg(step)));
}

void TestMediaFiles::encodesOddSizedFrames_data()
{
    QTest::addColumn<int>("container");
    QTest::addColumn<AVCodecID>("codec");
    // The container is carried as an int and cast back to media::Container when it is passed to
    // encodeMovie.
    QTest::newRow("swf") << int(media::Container::Swf) << AV_CODEC_ID_FLV1;
    QTest::newRow("avi") << int(media::Container::Avi) << AV_CODEC_ID_MPEG4;
}

void TestMediaFiles::encodesOddSizedFrames()
{
    QFETCH(int, container);
    QFETCH(AVCodecID, codec);
    // An odd width makes QImage pad its rows; a row sent with its padding would
    // shear the picture, so red must stay left and blue right down to the last row.
    const media::MovieScene scene{QStringLiteral("halves"), QSize(101, 66), 10, 5, [](QPainter &p, int) {
                                      p.fillRect(QRect(0, 0, 50, 66), Qt::red);
                                      p.fillRect(QRect(50, 0, 51, 66), Qt::blue);
                                  }};
    QTemporaryDir dir;
    // The "sub" folder does not exist yet, so encodeMovie must create it.
    const QString path = dir.filePath(QStringLiteral("sub/halves"));
    QString error;
    QVERIFY2(media::encodeMovie(scene, media::Container(container), path, &error), qPrintable(error));
    // A successful encode must leave no ".part" file beside the finished one.
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    const Decoded d = decodeAll(path);
    QVERIFY(d.opened);
    QCOMPARE(d.codec, codec);
    QCOMPARE(QSize(d.width, d.height), scene.size);
    QCOMPARE(d.frames, scene.frameCount);
    // Columns 12 and 88 sit well inside each half, at the top, middle and bottom rows. The loose
    // thresholds leave room for a lossy codec while still catching a sheared row.
    for (int y : {2, 33, 63}) {
        const QColor left = d.first.pixelColor(12, y), right = d.first.pixelColor(88, y);
        QVERIFY2(left.red() > 180 && left.blue() < 90, qPrintable(QStringLiteral("row %1 left %2").arg(y).arg(left.name())));
        QVERIFY2(right.blue() > 180 && right.red() < 90, qPrintable(QStringLiteral("row %1 right %2").arg(y).arg(right.name())));
    }
}

void TestMediaFiles::failedEncodingLeavesNoFile()
{
    QTemporaryDir dir;
    // The output's folder would have to be made inside a plain file: impossible.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("file/movie.swf"));
    const media::MovieScene scene{QStringLiteral("tiny"), QSize(16, 16), 10, 2, [](QPainter &, int) {}};
    QString error;
    QVERIFY(!media::encodeMovie(scene, media::Container::Swf, path, &error));
    QVERIFY(!error.isEmpty());
    // On failure neither the movie nor a partial file may be left at the path.
    QVERIFY(!QFile::exists(path));
    error.clear();
    // Writing a wave file into the same impossible folder must fail the same way, reporting an
    // error.
    QVERIFY(!media::writeWave(media::clickSound(), dir.filePath(QStringLiteral("file/click.wav")), &error));
    QVERIFY(!error.isEmpty());
}

void TestMediaFiles::swfHeaderOfNonSwfIsInvalid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row lacks something a plain SWF header needs: any bytes at all, the uncompressed
    // signature, enough header bytes, or a SWF signature in the first place.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("compressed-swf") << QByteArray("CWS\x0a").append(QByteArray(40, '\0'));
    QTest::newRow("truncated-header") << QByteArray("FWS\x0a\x20\x00\x00\x00\x78");
    QTest::newRow("wave-file") << QByteArray("RIFF\x10\x00\x00\x00WAVEfmt ").append(QByteArray(40, '\1'));
}

void TestMediaFiles::swfHeaderOfNonSwfIsInvalid()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!media::readSwfHeader(bytes).valid);
}

QTEST_MAIN(TestMediaFiles)
#include "tst_mediafiles.moc"
