#include "EmbeddedMedia.h"

namespace media {

QString customResourcePath(const QString &type, int number)
{
    return QStringLiteral(":/custom/%1/%2").arg(type).arg(number);
}

QString clipPosterPath(const QString &clipName)
{
    return QStringLiteral(":/clipposter/%1.jpg").arg(clipName);
}

std::vector<EmbeddedFile> embeddedFiles()
{
    // Kept in step with the resource list in CMakeLists.txt (the test checks each opens).
    std::vector<EmbeddedFile> files;
    for (int number = 103; number <= 115; ++number)
        files.push_back({QStringLiteral("SWF"), number});
    files.push_back({QStringLiteral("AVI"), 116});
    files.push_back({QStringLiteral("AVI"), 117});
    return files;
}

} // namespace media
