#pragma once
// Turns scenes into files: movies are rendered frame by frame and piped as raw
// RGB to the ffmpeg command; sounds are written as 16-bit PCM wave files.
// Every writer goes through a temporary file and renames it only when the result
// checks out, so a failed run never leaves a file that looks finished.
#include "Scenes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace media {

enum class Container { Swf, Avi };

// Renders one frame of a scene at its design size times `scale`, drawn at that
// resolution (the painter is scaled, the scene still paints in design pixels).
QImage renderFrame(const MovieScene &scene, int index, int scale = 1);

// Writes the movie to `path` at the scene's encode scale, keeping a digest of its frames and settings beside
// it (`path`.digest); a movie whose digest has not changed is left untouched.
bool encodeMovie(const MovieScene &scene, Container container, const QString &path, QString *error);
// Writes the first frame of the clip `clipPath` (made from `scene`) to `path` as
// JPEG: the picture a clip's screen shows before the clip is open. The frame is
// decoded from the clip as the player decodes it, so the clip takes over with the
// same colours. Unchanged bytes are left untouched.
bool writePoster(const MovieScene &scene, const QString &clipPath, const QString &path, QString *error);
bool writeWave(const SoundRecipe &sound, const QString &path, QString *error);
// The bytes of a mono 16-bit PCM wave file holding `samples`.
QByteArray waveBytes(const std::vector<qint16> &samples, int sampleRate);

// What an uncompressed SWF's header says; valid is false when it is not one.
struct SwfHeader {
    bool valid = false;
    int version = 0;
    quint32 fileLength = 0;
    int width = 0;          // pixels (frame rectangle in twentieths of a pixel / 20)
    int height = 0;
    double frameRate = 0;   // frames a second
    int frameCount = 0;
};
SwfHeader readSwfHeader(const QByteArray &bytes);

} // namespace media
