#pragma once
// The media files a screen writes out of the program's embedded resources while it
// is open (movies into flash/, clips into avi/) and deletes again when it closes.
// Only a file the screen wrote is deleted: one it could not write (a missing
// resource, a full disk, a link, a FIFO or another user's file at the name) may
// belong to someone else and is left as it is.
#include <QString>
#include <QStringList>

namespace platform {

class ScreenMediaFiles {
public:
    // Writes the custom resource <type>/<id> to `path` (WriteResourceToFile) and
    // remembers the file when it was written. True when written.
    bool write(quint16 id, const QString &type, const QString &path);

    // Deletes every file written so far, each only as long as it is still a regular
    // file of this user at the name; a file already gone is fine. Whatever plays
    // them must have let go of them first. Later calls delete only what was
    // written since.
    void removeWritten();

    // The files written and not yet deleted, in the order they were written.
    const QStringList &written() const { return written_; }

private:
    QStringList written_;
};

} // namespace platform
