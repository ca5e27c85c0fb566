#pragma once
// Making a new encrypted exam database file (`ostrelin init`, and the teachers'
// window's 数据库 page), never over the results of an old one.
#include "Import.h"
#include "Outcome.h"

#include <QList>
#include <QString>

namespace ostrelin {

// Creates an encrypted exam database at `path` (and its folder), empty or filled with
// the demo files, guarded by the teacher password whose hash (hashTeacherPassword)
// is given; a database is never made without one. An existing database is left
// alone unless `force`, and then it is first kept beside the new one as
// "<name>.<date-time>.bak", so no result is lost. The new file appears only once it
// is complete.
Outcome initDatabase(const QString &path, const QString &password, const QList<DemoFile> &demo, bool force,
                     const QString &teacherPasswordHash);

} // namespace ostrelin
