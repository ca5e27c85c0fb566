#pragma once
// The custom resources carried inside the program: whole media files, byte for
// byte, in the Qt resource system at ":/custom/<type>/<number>" ("SWF" 103, …).
// Linking the `media` library puts them into the executable.
#include <QString>
#include <vector>

namespace media {

struct EmbeddedFile {
    QString type;   // "SWF" or "AVI"
    int number;     // resource number
};

// The resource path of custom resource `type` `number`.
QString customResourcePath(const QString &type, int number);
// The resource path of a clip's first frame as the build drew it (a JPEG picture
// at the clip's encoded size), by the clip's name without its folder or ".avi".
// Only the clips a screen plays as it opens have one.
QString clipPosterPath(const QString &clipName);
// Every custom resource this build embeds.
std::vector<EmbeddedFile> embeddedFiles();

} // namespace media
