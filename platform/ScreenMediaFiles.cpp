/*
 * Remembers each path it wrote from a resource, so removeWritten() deletes just those files and
 * then forgets them.
 */
#include "ScreenMediaFiles.h"

#include "FileSafety.h"
#include "Helpers.h"

#include <utility>

namespace platform {

bool ScreenMediaFiles::write(quint16 id, const QString &type, const QString &path)
{
    if (!WriteResourceToFile(id, type, path))
        return false;
    if (!written_.contains(path))
        written_ << path;
    return true;
}

void ScreenMediaFiles::removeWritten()
{
    // The list is emptied before deleting, so a later call touches only files written after this
    // one.
    const QStringList files = std::exchange(written_, {});
    for (const QString &path : files)
        removeOwnFile(path);
}

} // namespace platform
