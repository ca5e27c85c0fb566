#pragma once
// Copying tables from one database into another, on either engine: the one copier
// of a backup, a restore and `ostrelin copy`. Each of them decides which tables go,
// what it refuses, and the transactions; the journal's secret (tblJournalKey) is
// never among them.
#include "Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// The rows of one table as read.
struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// Every row of `tables` of `db`, read as they stand. False with the reason.
bool readTables(exam::ExamConnection &db, const QStringList &tables, QList<TableRows> *read, QString *error);

int rowTotal(const QList<TableRows> &tables);

// Makes in `to` each table read that it lacks: the teacher password's and the
// database id's by their own definitions, any other with the columns read (on a
// server typed from the first value found). False with the reason.
bool createMissingTables(exam::ExamConnection &to, const QList<TableRows> &tables, QString *error);

// Inserts the rows read into `to`'s tables of the same names (inside the caller's
// transaction), telling `progress` of each row against all of them. A row `to`
// refuses is named by its key, which the teacher can look up. False with the reason.
bool insertRows(exam::ExamConnection &to, const QList<TableRows> &tables, const Progress &progress, QString *error);

} // namespace ostrelin
