#pragma once
// The program's own default sound: a short two-tone chime, synthesised here so
// that it needs no media file. Played when a wave file is missing or unreadable.
#include <QByteArray>
#include <QString>

namespace platform {

// The chime as a complete RIFF/WAVE file: 16-bit mono PCM at 22050 Hz, about 0.4 s.
QByteArray defaultSoundWave();

// A file holding defaultSoundWave(), written once per user into the cache folder
// (or a temporary file when that cannot be written). Empty when no file can be made.
QString defaultSoundPath();

// True when `bytes` begins like a RIFF/WAVE file.
bool looksLikeWave(const QByteArray &bytes);

} // namespace platform
