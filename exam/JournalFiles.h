#pragma once
// Where the results journal of a database lies and how a line goes into it: the file
// beside the database, the per-user one, and the program's own fresh files when both
// names are taken. Each line is appended under the file's lock and flushed to disk,
// never through a link. The journal as a whole is in ResultJournal.h.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace exam::journal {

// How far a journal file is read: a result with its answer sheet takes under a
// kilobyte, so this is room for tens of thousands of results waiting at once. What
// lies beyond is reported to the teacher, never passed over in silence, and a
// journal padded with junk costs no more time and memory than this much.
inline constexpr qint64 MaxJournalBytes = 32ll * 1024 * 1024;
inline const QString MaxJournalText = QStringLiteral("32 MB");
// The longest line the program writes is a result with its sheet, a few kilobytes;
// a longer line is not the program's and is counted, not parsed.
inline constexpr qsizetype MaxLineBytes = 64 * 1024;
inline const QString MaxLineText = QStringLiteral("64 KB");
// When neither journal name can take a line (someone left a FIFO, a folder, a link or
// another user's file at both), the line goes to a fresh file of the program's own in
// the same folder: the journal's name with 16 random hex digits before its ending,
// made exclusively by that very write (never a name someone else prepared, never
// through a link, never a file made before: whoever sat at the computer earlier may
// have made one under such a name), readable by its owner only. Deliveries read such
// regular files of this user, the newest first, at least MaxFreshJournals that hold
// anything and at least MaxJournalBytes of them a folder (freshJournalFiles), so a
// sheet kept while the server is away always has a place and is found again.
inline constexpr int MaxFreshJournals = 16;
// Fresh files taken a folder at most, empty ones too (each costs an open).
inline constexpr int MaxFreshJournalsListed = 1024;
inline const QString JournalEnding = QStringLiteral(".journal.jsonl");

QString absolutePath(const QString &path);
// How a journal names its database: a file by its absolute path, a server by its place.
QString databaseName(const QString &database);
bool sameDatabase(const QString &left, const QString &right);
QString systemError(int code);
bool syncFolder(const QString &folder);
bool makeFolderDurably(const QString &folder);

// A journal file opened for appending with its lock held; -1 with errno set.
int openJournalLocked(const QString &file);
// One line appended under the lock and flushed to disk; false with the reason.
bool appendLine(const QString &file, const QJsonObject &record, QString *error);

// A journal file's name without its ending.
QString journalStem(const QString &journalFile);
// `record` as the first line of a new fresh file beside `journalFile`.
bool appendToFreshFile(const QString &journalFile, const QJsonObject &record, QString *error);
// The fresh files beside `journalFile` a delivery reads, the newest first.
QStringList freshJournalFiles(const QString &journalFile, int *beyond);
// A fresh file deleted once it holds nothing, under the appenders' lock.
void removeEmptyFreshFile(const QString &file);

// A journal file of a database, as the readers and the rewriters take it.
struct JournalFile {
    QString path;
    bool beside = false;   // beside the database (all its lines are the database's)
    bool fresh = false;    // a fresh file of the program's own: read only when it is this user's
};
// Every journal file of a database: the one beside it and its fresh files, then the
// per-user one and its fresh files. Fresh files beyond the cap are named in *problems.
QList<JournalFile> journalFilesOf(const QString &database, QStringList *problems);

} // namespace exam::journal
