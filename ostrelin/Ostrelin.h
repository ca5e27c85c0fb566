#pragma once
// The data side of the exam-management program: creating the exam database,
// importing students and the two question banks from CSV files, exporting and
// listing the results. Each function returns what it did or why it did not, in
// words for the person at the keyboard.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace exam {
class ExamConnection;
struct JournalOverview;
}

namespace ostrelin {

enum class ImportKind { Students, Judge, Select };

// "students", "judge" or "select"; false for any other word.
bool importKindFromName(const QString &name, ImportKind *kind);
// The header row an import file of this kind carries.
QString importHeader(ImportKind kind);
// The table a kind is stored in, and its columns in the header's order (the key first).
QString tableName(ImportKind kind);
QStringList columnNamesOf(ImportKind kind);

// Checks one row's fields (in the header's order) by the rules of an import and
// gives the values to store; the reason in words when a field is not acceptable.
QString checkRecord(ImportKind kind, const QStringList &fields, QVariantList *values);

// A stored value as a CSV file or a table shows it: a number in its plain shortest
// form (955, 47.5), nothing for a null.
QString fieldText(const QVariant &value);

// Told how far long work has come (rows done of rows in all); returning false
// cancels it, and then nothing of it is kept.
using Progress = std::function<bool(int done, int total)>;

struct Outcome {
    bool ok = false;
    QString message;       // what was done, or why nothing was
    int rows = 0;          // rows stored or written
    QStringList warnings;  // "第 N 行：…" for fields stored in another form than written
};

// Largest CSV file an import reads; a class's students and question banks are a
// few hundred kilobytes at most.
inline constexpr qint64 MaxImportFileBytes = 16 * 1024 * 1024;

// `text` as it may be shown in a message on a terminal: control characters as
// <U+001B> (so no escape sequence reaches the terminal), line breaks and tabs as
// \n and \t, and cut to `maxLength` characters.
QString printable(const QString &text, int maxLength = 60);

// Adds the rows of one CSV file to its table, all or nothing: a bad row (a missing
// field, an empty or repeated key, a wrong answer letter, broken quoting, a control
// character, a field too long, a question key the grading cannot find, a subject
// the exam never draws from) is reported with its line number, and then nothing of
// the file is stored. A subject written "1" for "01" is stored as "01", with a
// warning naming the line. Cancelled through `progress`, nothing is stored either.
Outcome importCsv(exam::ExamConnection &db, ImportKind kind, const QByteArray &csvUtf8,
                  const Progress &progress = {});

// The results (tblGrade) as a CSV file with a header row, in date and key order.
Outcome exportGrades(exam::ExamConnection &db, const QString &filePath);
// Writes a results CSV of `rows` rows: owner-readable only, through a temporary file.
Outcome writeResultsCsv(const QString &filePath, const QString &text, int rows);
// The results as plain text, one per line, with each student's name, followed by the
// results still waiting in the local journal, marked "（未交入数据库）".
Outcome listGrades(exam::ExamConnection &db);
// The results of a database still waiting in the local journal, as listGrades shows
// them (names looked up when db is given); empty when there are none.
QString pendingResultsText(const QString &databaseFile, exam::ExamConnection *db);
// The suspicious entries of a journal as the teacher reads them, each with its id and
// why it is not delivered, the first fifty of them and how many more there are.
QStringList suspiciousLines(const exam::JournalOverview &journal);

// A name beside `path` that no file has yet: "<path>.<yyyyMMdd-HHmmss>.bak", with
// "-2", "-3"… after the time when that is taken.
QString backupNameBeside(const QString &path);

struct DemoFile {
    ImportKind kind;
    QByteArray csvUtf8;
};

// Creates an encrypted exam database at `path` (and its folder), empty or filled with
// the demo files, guarded by the teacher password whose hash (hashTeacherPassword)
// is given; a database is never made without one. An existing database is left
// alone unless `force`, and then it is first kept beside the new one as
// "<name>.<date-time>.bak", so no result is lost. The new file appears only once it
// is complete.
Outcome initDatabase(const QString &path, const QString &password, const QList<DemoFile> &demo, bool force,
                     const QString &teacherPasswordHash);

} // namespace ostrelin
