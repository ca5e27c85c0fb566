#include "DefaultSound.h"

#include "FileSafety.h"
#include "LittleEndian.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <numbers>

namespace platform {

namespace {

constexpr int SampleRate = 22050;   // samples a second

struct Tone {
    double frequency;   // Hz
    double seconds;
};

// A falling major third, each note with a 5 ms attack and an exponential decay,
// so that neither note starts or stops with a click.
void appendTone(QByteArray &samples, const Tone &tone)
{
    const int count = int(tone.seconds * SampleRate);
    const int attack = SampleRate / 200;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        double envelope = std::exp(-4.0 * t / tone.seconds);
        if (i < attack)
            envelope *= double(i) / attack;
        if (i > count - attack)
            envelope *= double(count - i) / attack;
        const double wave = std::sin(2.0 * std::numbers::pi * tone.frequency * t)
                            + 0.3 * std::sin(4.0 * std::numbers::pi * tone.frequency * t);
        const qint16 sample = qint16(std::lround(0.45 / 1.3 * 32767.0 * envelope * wave));
        char bytes[2];
        qToLittleEndian(sample, bytes);
        samples.append(bytes, 2);
    }
}

} // namespace

QByteArray defaultSoundWave()
{
    QByteArray samples;
    appendTone(samples, {880.0, 0.14});
    appendTone(samples, {698.46, 0.26});

    QByteArray wave;
    wave.append("RIFF");
    appendLittleEndian32(wave, quint32(36 + samples.size()));
    wave.append("WAVE");
    wave.append("fmt ");
    appendLittleEndian32(wave, 16);                 // size of the format chunk
    appendLittleEndian16(wave, 1);                  // PCM
    appendLittleEndian16(wave, 1);                  // mono
    appendLittleEndian32(wave, SampleRate);
    appendLittleEndian32(wave, SampleRate * 2);     // bytes a second
    appendLittleEndian16(wave, 2);                  // bytes a sample frame
    appendLittleEndian16(wave, 16);                 // bits a sample
    wave.append("data");
    appendLittleEndian32(wave, quint32(samples.size()));
    wave.append(samples);
    return wave;
}

bool looksLikeWave(const QByteArray &bytes)
{
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
}

QString defaultSoundPath()
{
    static QString path;
    if (!path.isEmpty() && QFile::exists(path))
        return path;

    const QByteArray wave = defaultSoundWave();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                           + QStringLiteral("/pellinor");
    const QString cached = folder + QStringLiteral("/default-sound.wav");
    // Only our own regular file is used or replaced: a link or a FIFO put at the
    // name is neither played nor written through.
    if (checkName(cached, wave.size()).ok() && readRegularFile(cached, wave.size()) == wave) {
        path = cached;
        return path;
    }
    if (QDir().mkpath(folder) && writeFileReplacing(cached, wave, nullptr, 0644)) {
        path = cached;
        return path;
    }
    // No cache folder: a temporary file that lives as long as the program.
    static std::unique_ptr<QTemporaryFile> temporary;
    temporary = std::make_unique<QTemporaryFile>(QDir::tempPath()
                                                 + QStringLiteral("/pellinor-sound-XXXXXX.wav"));
    if (temporary->open() && temporary->write(wave) == wave.size() && temporary->flush()) {
        path = temporary->fileName();
        return path;
    }
    return {};
}

} // namespace platform
