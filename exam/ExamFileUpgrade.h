#pragma once
// Keeping an exam database file open to every SQLCipher tool. A file made by the
// previous version declared tblGrade.Test_Date with a collation only this program
// knows (PreviousDateCollation), so the stock sqlcipher shell could not count,
// check or add results; it is converted the first time it is opened as the exam's
// database. Dates that another tool wrote in another spelling are put into the
// file's one spelling ("yyyy-mm-dd") the same way, after the same copy.
#include <QString>

namespace exam {

class ExamConnection;

// A name beside `path` that no file has yet: "<path>.<yyyyMMdd-HHmmss>.bak", with
// "-2", "-3"… after the time when that is taken.
QString backupNameBeside(const QString &path);

struct FileUpgrade {
    bool converted = false;   // the file was of the previous version and is converted now
    QString backup;           // where the file was kept, as it was, before the conversion
    int respelled = 0;        // dates put into the file's spelling
    QString error;            // why a needed conversion did not happen (the file is unchanged)
    // One sentence in Chinese for the teacher; empty when nothing happened.
    QString describe(const QString &path) const;
};

// Converts a file of the previous version: in one write transaction, after the file
// was copied byte for byte to backupNameBeside() (never through a link at that
// name), tblGrade is rebuilt without the collation, every row and every other
// column kept and its dates spelt "yyyy-mm-dd" (a time of day kept after the day),
// and its indexes and triggers made again. A file of this version whose dates
// another tool wrote in another spelling gets the same copy first, then those dates
// respelt; a file with nothing to change is not written. Nothing for a server. When
// the change cannot be made (read-only, busy, disk full) the file is left as it
// was, the copy removed, and the reason given; the program still reads such a file.
FileUpgrade upgradeExamFile(ExamConnection &db);

} // namespace exam
