#pragma once
// The classroom server's side of the exam-management program: making the exam tables
// on a server, and copying a whole exam database between the file and a server.
#include "Import.h"

#include <QDateTime>

namespace exam {
class ExamConnection;
struct ExamLocation;
}

namespace ostrelin {

// Makes the exam tables on the server of `server` (with len(), the citext type for
// student numbers and the table of delivered journal entries), guarded by a new
// teacher password read from `passwordFile` or the terminal, with the exam computers'
// role (ExamServerRole.h) under a password read from `examPasswordFile` or the
// terminal (both asked before anything is made), all in one transaction, and fills
// them with the demo files. On a server that already holds all the exam tables the
// tables and rows stay as they are: behind its teacher password (its wait after wrong
// attempts counted from `now`) the exam functions are made anew and the exam role
// made or given the new password. One that holds only some of them is refused,
// naming them; so is a connection made with the exam role itself.
Outcome initServer(const exam::ExamLocation &server, const QList<DemoFile> &demo, const QString &passwordFile,
                   const QString &examPasswordFile, const QDateTime &now);

// Copies every table of `from` (the exam tables, the table of delivered journal
// entries and any other table beside them) into `to`, whole or not at all: in one
// write transaction of `to`, refused when a table there already holds rows (other
// than what `init --server` puts there by itself: the teacher password, the id it is
// bound to and the journal's secret, which `to` keeps), the exam tables made first
// where `to` has none. A row `to` refuses is named by its key. The teacher password's table is made by its
// own definition; any other table `to` lacks is made with the columns of `from` (on a
// server typed from the first value found).
Outcome copyDatabase(exam::ExamConnection &from, exam::ExamConnection &to);

// Copies the server's database into a new encrypted file at `path`, which must not
// exist: built under a temporary name and given its name only when complete.
Outcome copyServerToFile(exam::ExamConnection &server, const QString &path, const QString &password);

// The server commands of the command line: "init --server", "copy to-server" (from
// the file `databaseFile`) and "copy to-file NEW-FILE"; `location` is where the
// connection setting points. A copy reads results, so it asks for the teacher
// password of the database it copies from (`passwordFile` or the terminal), its
// wait after wrong attempts counted from `now`; init reads the exam role's password
// from `examPasswordFile` or the terminal.
// *understood is false (with the reason) when `words` are none of these.
Outcome runServerCommand(const QStringList &words, const exam::ExamLocation &location, const QString &databaseFile,
                         const QString &password, const QList<DemoFile> &demo, const QString &passwordFile,
                         const QString &examPasswordFile, const QDateTime &now, bool *understood);

} // namespace ostrelin
