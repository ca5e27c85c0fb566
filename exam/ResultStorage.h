#pragma once
// Storing one result in the database under its id, once: the row, its answers and
// the id with the journal's mark in one transaction; with the exam role, through the
// server's hand-in.
#include "ResultJournal.h"

#include <QString>

namespace exam::journal {

// Stores one result under its id, in one transaction: the row, its answers and the id
// in tblJournalDelivery, with the journal's mark when it comes from a journal (`mark`
// not empty). Returns the Grade_Id the result is stored under (now or by an earlier
// store of the same id: then *storedBefore), or empty with *error; *notWritable when
// the database takes no writes at all (locked, read-only, unreachable).
QString storeOnce(ExamConnection &db, const ExamResult &result, const JournalMark &mark, QString *error,
                  bool *notWritable, bool *storedBefore = nullptr, bool *refused = nullptr,
                  QString *reasonCategory = nullptr);

} // namespace exam::journal
