#pragma once
// Rewriting a journal file without the lines the exam role's delivery has settled:
// what the server stored is dropped, what it refused for good is moved to the
// set-aside file for the teacher, what is no record at all is deleted and counted.
#include <QByteArray>
#include <QString>

#include <functional>

namespace exam::journal {

// What becomes of a line when the exam role's delivery rewrites its journal.
enum class LineFate : unsigned char {
    Keep,           // a sheet still to be handed in, or a line of another database
    Drop,           // answered for good by the server (stored), or the program's own bookkeeping
    Aside,          // refused for good, or never a sheet this program could hand in: for the teacher
    WithItsSheet,   // why a sheet was not stored at its hand-in: kept while that sheet stays
};

// The name of the file a journal's set-aside lines go to.
QString asideFileOf(const QString &journalFile);

// The outcome of rewriting a journal: lines moved to the set-aside file, and what
// could not be done as meant, for the exam computer's screen.
struct Rewritten {
    int setAside = 0;
    QString problem;
};

Rewritten rewriteJournal(const QString &file, const std::function<LineFate(const QByteArray &, bool)> &decide,
                         const std::function<bool(const QByteArray &)> &sheetStays);

} // namespace exam::journal
