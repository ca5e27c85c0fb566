#include "MediaEncoder.h"

#include "platform/SwfPictureMovie.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QStringList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QtEndian>

#include <algorithm>

namespace media {

namespace {

QString tempPathFor(const QString &path) { return path + QStringLiteral(".part"); }

bool finish(const QString &temp, const QString &path, QString *error)
{
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        *error = QStringLiteral("cannot move %1 to %2").arg(temp, path);
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool makeParent(const QString &path, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (QDir().mkpath(dir))
        return true;
    *error = QStringLiteral("cannot create folder %1").arg(dir);
    return false;
}

// Reads `bits` bits, most significant first, from a SWF bit field.
struct BitReader {
    const QByteArray &bytes;
    qsizetype bit = 0;
    quint32 read(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            const qsizetype byte = bit / 8;
            if (byte >= bytes.size())
                return value;
            value = (value << 1) | ((quint8(bytes[byte]) >> (7 - bit % 8)) & 1u);
        }
        return value;
    }
};

qint32 signExtend(quint32 value, int bits)
{
    if (bits > 0 && bits < 32 && (value & (1u << (bits - 1))))
        value |= ~0u << bits;
    return qint32(value);
}

// Packs a frame's rows without QImage's 4-byte padding, as ffmpeg reads raw RGB.
QByteArray packedRows(const QImage &frame)
{
    const int rowBytes = frame.width() * 3;
    QByteArray packed(qsizetype(rowBytes) * frame.height(), Qt::Uninitialized);
    for (int y = 0; y < frame.height(); ++y)
        memcpy(packed.data() + qsizetype(y) * rowBytes, frame.constScanLine(y), size_t(rowBytes));
    return packed;
}

QString digestPathFor(const QString &path) { return path + QStringLiteral(".digest"); }

QByteArray readDigest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The times of the scene's key frames for ffmpeg's -force_key_frames, which
// rounds each to the nearest frame.
QString keyFrameTimes(const MovieScene &scene)
{
    std::vector<int> frames = scene.keyFrames;
    frames.push_back(scene.frameCount - 1);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    QStringList times;
    for (int f : frames)
        if (f > 0 && f < scene.frameCount)
            times << QString::number(double(f) / scene.framesPerSecond, 'f', 6);
    return times.isEmpty() ? QStringLiteral("0") : times.join(QLatin1Char(','));
}

} // namespace

QImage renderFrame(const MovieScene &scene, int index, int scale)
{
    QImage image(scene.size * scale, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    scene.paint(p, index);
    return image;
}

SwfHeader readSwfHeader(const QByteArray &bytes)
{
    SwfHeader h;
    if (bytes.size() < 21 || !bytes.startsWith("FWS"))
        return h;
    h.version = quint8(bytes[3]);
    h.fileLength = qFromLittleEndian<quint32>(bytes.constData() + 4);
    BitReader bits{bytes, 8 * 8};
    const int n = int(bits.read(5));
    const qint32 xMin = signExtend(bits.read(n), n), xMax = signExtend(bits.read(n), n);
    const qint32 yMin = signExtend(bits.read(n), n), yMax = signExtend(bits.read(n), n);
    const qsizetype after = 8 + (5 + 4 * n + 7) / 8;
    if (after + 4 > bytes.size())
        return h;
    h.width = (xMax - xMin) / 20;
    h.height = (yMax - yMin) / 20;
    // Frame rate is 8.8 fixed point, stored little-endian (fraction byte first).
    h.frameRate = quint8(bytes[after + 1]) + quint8(bytes[after]) / 256.0;
    h.frameCount = qFromLittleEndian<quint16>(bytes.constData() + after + 2);
    h.valid = true;
    return h;
}

namespace {

// Writes `bytes` to `path` through a temporary file, unless the file holds them
// already: nothing that embeds it is then rebuilt.
bool writeIfChanged(const QByteArray &bytes, const QString &path, QString *error)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    const QString temp = tempPathFor(path);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        *error = QStringLiteral("cannot write %1").arg(temp);
        out.close();
        QFile::remove(temp);
        return false;
    }
    out.close();
    return finish(temp, path, error);
}

// A movie of pictures: every frame drawn, only its changes stored, as PNG.
bool writePictureMovie(const MovieScene &scene, const QString &path, QString *error)
{
    platform::SwfPictureWriter writer(scene.size * scene.encodeScale, scene.framesPerSecond);
    for (int i = 0; i < scene.frameCount; ++i) {
        if (!writer.addFrame(renderFrame(scene, i, scene.encodeScale))) {
            *error = QStringLiteral("cannot store frame %1 of %2").arg(i).arg(scene.name);
            return false;
        }
    }
    const QByteArray bytes = writer.finish();
    QFile::remove(digestPathFor(path));
    return writeIfChanged(bytes, path, error);
}

} // namespace

bool writePoster(const MovieScene &scene, const QString &clipPath, const QString &path, QString *error)
{
    if (!makeParent(path, error))
        return false;
    // Frame 0 as the player converts it: BT.601 at limited range, bilinear.
    const QSize size = scene.size * scene.encodeScale;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-i"), clipPath, QStringLiteral("-frames:v"), QStringLiteral("1"),
                  QStringLiteral("-sws_flags"), QStringLiteral("bilinear"), QStringLiteral("-f"),
                  QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg cannot read the first frame of %1").arg(clipPath);
        return false;
    }
    const QByteArray pixels = ffmpeg.readAllStandardOutput();
    if (pixels.size() != qsizetype(size.width()) * size.height() * 3) {
        *error = QStringLiteral("the first frame of %1 is not %2 x %3").arg(clipPath).arg(size.width()).arg(size.height());
        return false;
    }
    const QImage frame(reinterpret_cast<const uchar *>(pixels.constData()), size.width(), size.height(),
                       size.width() * 3, QImage::Format_RGB888);
    // JPEG, not PNG: a third of the bytes for the gradients of the gear clips, read
    // in half the time, and at half size straight from the file on an unscaled
    // screen. At 85 it is no coarser than the clip's own frames (quantiser 4).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !frame.save(&buffer, "JPEG", 85)) {
        *error = QStringLiteral("cannot make the first frame of %1 a JPEG picture").arg(scene.name);
        return false;
    }
    return writeIfChanged(bytes, path, error);
}

bool encodeMovie(const MovieScene &scene, Container container, const QString &path, QString *error)
{
    if (!makeParent(path, error))
        return false;
    if (container == Container::Swf && scene.pictures)
        return writePictureMovie(scene, path, error);
    const QString temp = tempPathFor(path);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                     QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                     QStringLiteral("-s"), QStringLiteral("%1x%2").arg(scene.size.width() * scene.encodeScale).arg(scene.size.height() * scene.encodeScale),
                     QStringLiteral("-r"), QString::number(scene.framesPerSecond),
                     QStringLiteral("-i"), QStringLiteral("-"),
                     // A key frame every four seconds, not every twelfth frame: most of a
                     // lesson's picture stands still, and the players only ever seek to
                     // the start. It halves the files. None but the first and the forced
                     // ones in a scene that moves all through.
                     QStringLiteral("-g"),
                     QString::number(scene.periodicKeyFrames ? 4 * scene.framesPerSecond : scene.frameCount),
                     QStringLiteral("-force_key_frames"), keyFrameTimes(scene)};
    // The quantiser (lower is finer). A movie at twice the size takes a coarser
    // one: it stays about half as large again as at the design size and looks
    // sharper on a scaled screen than the finer one stretched. A clip keeps the
    // fine one at twice the size: at 6 the edges of moving parts left faint trails
    // that lasted until the next key frame. 4 costs a quarter more bytes and
    // lifts the picture by some 4 dB; key frames every second instead cost half
    // as much again and gained a fraction of a decibel.
    const bool twice = scene.encodeScale > 1;
    if (container == Container::Swf)
        args << QStringLiteral("-c:v") << QStringLiteral("flv1") << QStringLiteral("-q:v")
             << QString::number(twice ? 7 : 3) << QStringLiteral("-f") << QStringLiteral("swf");
    else
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v")
             << QStringLiteral("4") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
             << QStringLiteral("-f") << QStringLiteral("avi");
    // What the movie is made of, its settings and every frame, summed as the
    // frames go to the encoder: each frame is drawn once.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(args.join(QLatin1Char(' ')).toUtf8());
    args << temp;

    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start ffmpeg: %1").arg(ffmpeg.errorString());
        return false;
    }
    for (int i = 0; i < scene.frameCount; ++i) {
        const QByteArray packed = packedRows(renderFrame(scene, i, scene.encodeScale));
        hash.addData(packed);
        ffmpeg.write(packed);
        while (ffmpeg.bytesToWrite() > 4 * packed.size())
            ffmpeg.waitForBytesWritten(1000);
    }
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed for %1").arg(path);
        QFile::remove(temp);
        return false;
    }
    // A movie whose frames and settings have not changed is left as it is, so the
    // build (which compares file times) does not embed and link it again.
    const QByteArray digest = hash.result().toHex();
    if (QFileInfo::exists(path) && readDigest(digestPathFor(path)) == digest) {
        QFile::remove(temp);
        return true;
    }
    QFile::remove(digestPathFor(path));
    QFile out(temp);
    if (!out.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("ffmpeg wrote nothing to %1").arg(temp);
        return false;
    }
    const QByteArray bytes = out.readAll();
    out.close();
    if (container == Container::Swf) {
        const SwfHeader h = readSwfHeader(bytes);
        if (!h.valid || h.fileLength != quint32(bytes.size()) || h.frameCount != scene.frameCount) {
            *error = QStringLiteral("%1 is not an uncompressed SWF of %2 frames").arg(path).arg(scene.frameCount);
            QFile::remove(temp);
            return false;
        }
    } else if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "AVI ") {
        *error = QStringLiteral("%1 is not an AVI file").arg(path);
        QFile::remove(temp);
        return false;
    }
    if (!finish(temp, path, error))
        return false;
    QFile digestFile(digestPathFor(path));
    if (digestFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        digestFile.write(digest);
    return true;
}

QByteArray waveBytes(const std::vector<qint16> &samples, int sampleRate)
{
    const quint32 dataBytes = quint32(samples.size() * sizeof(qint16));
    QByteArray b;
    b.reserve(44 + qsizetype(dataBytes));
    auto u32 = [&b](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto u16 = [&b](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVE");
    b.append("fmt ");
    u32(16);                              // PCM format chunk size
    u16(1);                               // PCM
    u16(1);                               // mono
    u32(quint32(sampleRate));
    u32(quint32(sampleRate) * 2);         // bytes a second
    u16(2);                               // bytes a sample frame
    u16(16);                              // bits a sample
    b.append("data");
    u32(dataBytes);
    for (qint16 s : samples)
        u16(quint16(s));
    return b;
}

bool writeWave(const SoundRecipe &sound, const QString &path, QString *error)
{
    if (!makeParent(path, error))
        return false;
    const QString temp = tempPathFor(path);
    QFile f(temp);
    const QByteArray bytes = waveBytes(sound.samples(sound.sampleRate), sound.sampleRate);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("cannot write %1").arg(temp);
        f.close();
        QFile::remove(temp);
        return false;
    }
    f.close();
    return finish(temp, path, error);
}

} // namespace media
