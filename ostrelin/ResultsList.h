#pragma once
// The results as `ostrelin list` prints them: those stored, then those still waiting
// in the local journal and the journal's suspicious entries, for the teacher to read.
#include "Outcome.h"

#include <QString>
#include <QStringList>

namespace exam {
class ExamConnection;
struct JournalOverview;
}

namespace ostrelin {

// The results as plain text, one per line, with each student's name, followed by the
// results still waiting in the local journal, marked "（未交入数据库）".
Outcome listGrades(exam::ExamConnection &db);
// The results of a database still waiting in the local journal, as listGrades shows
// them (names looked up when db is given); empty when there are none.
QString pendingResultsText(const QString &databaseFile, exam::ExamConnection *db);
// The suspicious entries of a journal as the teacher reads them, each with its id and
// why it is not delivered, the first fifty of them and how many more there are.
QStringList suspiciousLines(const exam::JournalOverview &journal);

} // namespace ostrelin
