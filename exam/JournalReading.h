#pragma once
// Reading the results journal of a database: every journal file a line at a time
// within the bounds the reader keeps, each line checked against the database's
// secret; and emptying the files once everything in them is delivered.
#include "ResultJournal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace exam::journal {

// Unsigned or altered results kept in full for the teacher's list, per journal file;
// any more are only counted, so that a journal of forged lines cannot fill memory.
inline constexpr int MaxUnsignedKept = 100;

// The start of a sitting the database could not record when it began.
struct JournaledStart {
    QString id;
    QString studentId;
    QString computer;
    QString started;
    bool verified = false;
};

// What the journal files of a database hold. Marks (delivered, refused, set aside)
// count only when their code verifies; results are kept either way, with `verified`.
struct JournalContents {
    QList<JournalEntry> entries;
    QList<JournaledStart> starts;
    QSet<QString> delivered;
    QHash<QString, QString> refusals;
    // Refusals without a valid code (the exam role's journal cannot sign): the reason
    // of an entry that has no code either, kept as that computer's claim.
    QHash<QString, QString> unsignedRefusals;
    QHash<QString, QString> setAside;
    QStringList problems;     // journal files, or parts of them, that could not be read
    int unsignedNotKept = 0;  // unsigned result lines beyond unsignedLimit, counted only
    // Unsigned result lines kept in full per file: MaxUnsignedKept for the teacher's
    // lists; every one for the exam role's delivery, where every line is unsigned.
    int unsignedLimit = MaxUnsignedKept;
};

void readJournalLine(const QByteArray &rawLine, const QString &file, const QString &databaseFile,
                     const QByteArray &secret, int *unsignedKept, JournalContents *contents);
bool forEachLine(int fd, qint64 from, qint64 to, bool fromLineStart,
                 const std::function<void(const QByteArray &line, bool tooLong)> &take);
void readJournal(const QString &file, const QString &databaseFile, const QByteArray &secret,
                 JournalContents *contents, bool ownOnly = false);
// Every journal file of a database, checked with the secret a connection has read.
JournalContents readJournals(const QString &databaseFile, int unsignedLimit = MaxUnsignedKept);
QList<JournalEntry> undelivered(const JournalContents &contents, bool suspicious);
bool hasUndelivered(const JournalContents &contents);
void compactJournals(const QString &database, const QSet<QString> &confirmed = {});

} // namespace exam::journal
