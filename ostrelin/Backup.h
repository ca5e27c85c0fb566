#pragma once
// Backing the exam database up to a file and restoring it from one. A backup is an
// exam database file of its own, encrypted with the same password, holding every
// row of the exam's tables and of the tables kept beside them; it can be opened
// like the database itself. Both go through the connection's statements only, so
// they work whatever engine holds the database.
#include "Outcome.h"

#include <QString>
#include <QStringList>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// The tables a backup carries that `db` holds: the exam's four, the record of
// delivered journal entries and the teacher password, in the order they are copied.
QStringList backupTables(exam::ExamConnection &db);

// Writes a backup of db to `filePath`, encrypted with `password`, read in one
// transaction so it is a consistent picture of one moment. A file already at
// `filePath` is first kept aside as "<name>.<date-time>.bak". The file appears
// only once complete; cancelled, no file is left.
Outcome backupDatabase(exam::ExamConnection &db, const QString &password, const QString &filePath,
                       const Progress &progress = {});

// Replaces every row of db's tables by those of the backup at `backupFile`, in one
// transaction; the teacher password stays as it is. The backup is checked first (it must open with `password` and hold
// the exam's tables); then db is backed up to `safetyCopy`, and only when that
// succeeded is anything replaced. Cancelled or failed, db is left as it was.
Outcome restoreDatabase(exam::ExamConnection &db, const QString &password, const QString &backupFile,
                        const QString &safetyCopy, const Progress &progress = {});

} // namespace ostrelin
