#pragma once
// Storing a finished exam so that the result is never lost. A result the database
// cannot take goes to a local journal: a UTF-8 text file beside the database (or, when
// that folder cannot be written, in the per-user data folder), one JSON object per
// line, appended and flushed to disk. Every entry carries an id of its own; delivering
// the journal stores each entry in tblGrade exactly once, recording its id in
// tblJournalDelivery in the same transaction, and then appends a "delivered" line.
// The parts, each a job of its own: JournalFiles.h (where the files lie, appending),
// JournalRecords.h (the lines and their codes), JournalReading.h (reading, emptying),
// JournalRewrite.h (the exam role's rewrite), ResultStorage.h (storing one result),
// and JournalDelivery.cpp (delivery); ResultJournal.cpp holds the hand-in's steps.
#include "ExamScoring.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace exam {

class ExamConnection;
struct ExamLocation;

struct ExamResult {
    QDate date;          // the day of the exam; the key is made for this day
    QString studentId;
    double total = 0;
    QString remark;
    QString id;          // the sitting's id, the journal entry's; a new one when empty
    // The answer sheet of a paper: the nine section scores and each drawn question
    // with the answer given (and, from the paper, its texts and right answer). The
    // journal keeps of a question only its key and the answer given, never the bank's
    // right answer, which anyone at the computer could read there; a delivery grades
    // the sheet again against the bank.
    bool hasSheet = false;
    SectionScores sections{};
    std::vector<DrawnQuestion> judge;
    std::vector<DrawnQuestion> choice;
    // With the exam role: the sheet's code under its sitting's hand-in secret
    // (ExamServerRole.h), made before the sheet is written ahead to the journal and
    // kept there with it; the secret itself is never written anywhere.
    QString handInCode;
};

enum class StoreOutcome {
    Stored,      // in tblGrade, under `key`
    Journaled,   // in the local journal, to be delivered later; `error` says why
    Lost,        // neither the database nor the journal could take it
};

struct StoredResult {
    StoreOutcome outcome = StoreOutcome::Lost;
    QString key;     // the Grade_Id when stored
    QString error;   // why the database (and, when lost, the journal) refused it
    // Journaled because the classroom server's hand-in refused the sheet for what it
    // holds (with the exam role): it would be refused again, so it waits for the teacher.
    bool refused = false;
};

// Handing a paper in, in two halves around the summary the student reads. First the
// result and its sheet are appended to the journal and flushed to disk, so that from
// here on a crash loses nothing: the next start of either program stores it.
struct WrittenAhead {
    bool written = false;
    QString error;   // why no journal could take it
};
WrittenAhead writeResultAhead(const QString &database, const ExamResult &result);
// Then the result is stored once under its id: the row, its answers in tblGradeAnswer
// and the id in tblJournalDelivery in one transaction (a result whose id is already
// recorded is not stored again), and the journal entry is marked delivered. When the
// database cannot take it the entry waits in the journal (Journaled), or, when it
// could not be written ahead either, one more append is tried before Lost.
StoredResult storeResultWrittenAhead(ExamConnection *db, const ExamResult &result, const WrittenAhead &ahead);

// A result that neither the database nor any journal file could take (the disk full,
// every folder refused): held in this process's memory with its code (the sitting's
// secret is not needed again: the sheet can no longer change) until a journal takes
// it. retryHeldResults, called by every delivery (deliverJournalTo), tries to write
// each held result to the journal of the database it belongs to; what is written
// there is delivered as any other journaled result. heldResultCount says how many wait.
void holdUnsavedResult(const QString &database, const ExamResult &result);
int retryHeldResults();
int heldResultCount();

// Both halves at once: the result written ahead to the journal of the database, then
// stored in tblGrade through RecordExamResult (which retries key clashes). When the
// database cannot take it (null db, locked, read-only, missing, disk full) it waits in
// the journal and Journaled is returned. Lost only when even the journal cannot be
// written, or when the result has no valid date or a total that is not a number (the
// grading never makes those). With a null db the journal is the one of
// resultDatabaseFile(). On a server, a result stored is followed by delivering what
// waits in the journal (the server is back).
StoredResult StoreExamResult(ExamConnection *db, const ExamResult &result);

// Makes tblJournalDelivery and tblGradeAnswer where a database made before them lacks
// them, and gives tblJournalDelivery the columns of a journal mark where it lacks
// them (not inside a server's transaction, which a refusal would spoil; a database
// that cannot take them stores its deliveries without marks). False with the reason
// when a table cannot be made.
bool ensureResultTables(ExamConnection &db, QString *error);

// Grades a journaled sheet again against the bank: each question's text, options and
// right answer are read by its key, and the true/false and choice scores, the total
// and the remark are made anew from the sheet's assembly sections. False (the result
// unchanged) when a question can no longer be read; the total written at the hand-in
// then stands.
bool gradeSheetFromBank(ExamConnection &db, ExamResult &result);

// The database the results of this process belong to when no connection is at hand:
// a file, or a server's place (ExamLocation::journalName()). By default the file the
// connection string names below the program's folder.
QString resultDatabaseFile();
void setResultDatabaseFile(const QString &databaseFile);

// The journal files of a database: beside it, and the per-user one used when the
// database's folder cannot be written. Both are read when delivering.
// A server has no folder of its own: its journal lies in DataBase/ beside the program
// (or the folder set by setServerJournalFolder), named after the server's place.
QString journalFileBeside(const QString &databaseFile);
QString journalFileInUserFolder(const QString &databaseFile);
void setServerJournalFolder(const QString &folder);

struct JournalEntry {
    QString id;             // unique; the delivery records it in tblJournalDelivery
    ExamResult result;
    QDateTime written;      // when it was journaled (UTC)
    QString reason;         // why the database did not take it
    QString computer;       // the computer it was written on (its host name); signed with the rest
    QString journalFile;    // the file it was read from
    bool verified = false;  // its code verifies under the database's secret
    QString suspicion;      // why it is not delivered (unsigned, altered, implausible); empty when sound
};

// The journal accepts only what the program wrote: every line carries a code made with
// a secret kept inside the database (tblJournalKey), and a line whose code does not
// verify counts for nothing (a result) or is ignored (a mark). Loads that secret,
// making it in a database that has none yet; the journal functions below use it for
// that database from then on. False when it cannot be read or made.
bool loadJournalSecret(ExamConnection &db, QString *error = nullptr);

// The results journaled for this database, signed, plausible and not yet marked
// delivered, oldest first. A torn last line (a crash in the middle of an append) is
// ignored. Needs the secret (loadJournalSecret) to find any.
QList<JournalEntry> pendingJournalEntries(const QString &databaseFile);
// The entries that are not delivered and never will be on their own: unsigned or
// altered lines, results outside the paper's marks or dated after today, results for
// an unknown student (set aside by a delivery). `suspicion` says why; for the teacher.
QList<JournalEntry> suspiciousJournalEntries(const QString &databaseFile);
// Journal files that exist but could not be read (too large, not a regular file), as
// sentences in Chinese for the teacher.
QStringList journalProblems(const QString &databaseFile);
// Whether either journal file holds a result line without a mark, signed or not.
bool hasUndeliveredLines(const QString &databaseFile);

// All the teacher is shown of the journals of a database, read once: the pending
// and the suspicious entries, and the files or parts of them that could not be read.
// Of unsigned lines only the first hundred a file are kept; the rest are counted.
struct JournalOverview {
    QList<JournalEntry> pending;
    QList<JournalEntry> suspicious;
    int suspiciousNotKept = 0;
    QStringList problems;
};
JournalOverview journalOverview(const QString &databaseFile);

// What a result delivered from a journal carries into the database for the teacher:
// when and on which computer it was written, and why the database did not take it
// then. Kept in tblJournalDelivery beside the entry's id; a result stored at its
// hand-in has none.
struct JournalMark {
    QDateTime written;   // UTC
    QString computer;
    QString reason;
    // A sheet the exam role delivered to a server: what the server knows itself (when
    // it received the sheet, and when the sitting was opened, in the server's time;
    // `computer` is then the one the sitting was opened on), and what only the exam
    // computer can say, unchecked, as its claim (when it wrote the sheet to its
    // journal, why the server did not take it then). `written` and `reason` stay empty.
    QString received;
    QString sittingStarted;
    QString claimWritten;
    QString claimReason;
    bool isEmpty() const { return !written.isValid() && computer.isEmpty() && reason.isEmpty(); }
    // One sentence in Chinese, the time in local time; an exam computer's claim
    // labelled as such.
    QString describe() const;
};
// The mark an entry's delivery stores.
JournalMark journalMarkOf(const JournalEntry &entry);
// Whether tblJournalDelivery has the mark's columns (Written, Computer, Reason): a
// database made before them has them only once the program has written to it.
bool hasJournalMarkColumns(ExamConnection &db);
// Whether it also has the columns of a server's marks (Received, ClaimWritten,
// ClaimReason), which ostrelin init --server adds with the exam role.
bool hasJournalClaimColumns(ExamConnection &db);

// The start of a sitting that the database could not record (ExamSittings.h), kept in
// the journal beside the database as a line of its own, signed where the journal can
// sign. False with the reason when no journal could take it.
bool journalSittingStart(const QString &database, const QString &sittingId, const QString &studentId,
                         const QString &computer, const QDateTime &started, const QString &reason,
                         QString *error = nullptr);

struct DeliveryReport {
    int delivered = 0;   // entries stored now
    // Entries found stored already under their id (a line replayed into the journal, a
    // crash between the commit and the mark, another program delivering at the same
    // time): only marked, nothing stored. The exam role cannot tell; it counts them as
    // delivered.
    int recognised = 0;
    int pending = 0;     // entries still waiting afterwards
    QString error;       // why delivery stopped early (empty when it did not)
    // The exam role's delivery: journal files, or parts of them, that could not be
    // read (too large, not a regular file), and the lines moved out of the journal to
    // its set-aside file (sheets the server refused for good, lines that hold no sheet).
    QStringList problems;
    int setAside = 0;
    QStringList asideFiles;   // the set-aside files those lines went to
};

// For the exam computer's own screen (the teachers' program refuses the exam role, so
// nobody else sees its journal): what a delivery found that the teacher must look at,
// in Chinese, or empty.
QString examComputerJournalNotice(const DeliveryReport &report, const QString &databaseFile);

// Delivers every pending entry of db's journal into tblGrade, each in one write
// transaction (ExamConnection::beginWrite) that inserts the row with a fresh key of the entry's own day and
// records the entry's id; an id already recorded (a crash after the commit, another
// program delivering at the same time, a line replayed) is only marked delivered. An entry the database
// refuses stays pending; when the database takes no writes at all (locked, read-only)
// delivery stops and every entry left stays pending.
DeliveryReport deliverJournal(ExamConnection &db);

// The same for a database given by its file: opens a connection of its own only when
// there is something to deliver, and waits at most briefly for other writers, so a
// program can call it at its start without being held up.
DeliveryReport deliverJournalTo(const QString &databaseFile, const QString &password);
// The same for the file or the server of a location.
DeliveryReport deliverJournalTo(const ExamLocation &location);

} // namespace exam
