#include "EmbeddedMedia.h"

namespace media {

QString customResourcePath(const QString &type, int number)
{
    return QStringLiteral(":/custom/%1/%2").arg(type).arg(number);
}

std::vector<EmbeddedFile> embeddedFiles()
{
    // Kept in step with the resource list in CMakeLists.txt (the test checks each opens).
    return {{QStringLiteral("SWF"), 103}, {QStringLiteral("SWF"), 104}};
}

} // namespace media
