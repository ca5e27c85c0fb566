#pragma once
// Students and the two question banks from CSV files: the rules every row must meet
// (the same for a row the teachers' window edits, Records.h) and the import of a
// whole file, all or nothing.
#include "Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace exam {
class ExamConnection;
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

// Largest CSV file an import reads; a class's students and question banks are a
// few hundred kilobytes at most.
inline constexpr qint64 MaxImportFileBytes = 16 * 1024 * 1024;

// Adds the rows of one CSV file to its table, all or nothing: a bad row (a missing
// field, an empty or repeated key, a wrong answer letter, broken quoting, a control
// character, a field too long, a question key the grading cannot find, a subject
// the exam never draws from) is reported with its line number, and then nothing of
// the file is stored. A subject written "1" for "01" is stored as "01", with a
// warning naming the line. Cancelled through `progress`, nothing is stored either.
Outcome importCsv(exam::ExamConnection &db, ImportKind kind, const QByteArray &csvUtf8,
                  const Progress &progress = {});

// A file a new database is filled with (the demo students and question banks).
struct DemoFile {
    ImportKind kind;
    QByteArray csvUtf8;
};

// Imports each file as importCsv does, whole or not at all, adding a line per file to
// *summary. False at the first file refused, with the reason naming the file.
bool importDemoFiles(exam::ExamConnection &db, const QList<DemoFile> &demo, QString *summary, QString *error);

} // namespace ostrelin
