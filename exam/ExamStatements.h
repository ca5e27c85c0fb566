#pragma once
// Every SQL text the examination sends to the exam database, in one place, and the
// connection string the database is found by. The statement texts are fixed (stored
// files and the other exam pages rely on them); only the way values are pasted in is
// made safe: text goes in as a quoted literal with its quotes doubled, numbers in
// their plain shortest decimal form.
#include <QDate>
#include <QString>

namespace exam {

// The connection string, for a base folder given without a trailing separator.
QString examConnectionString(const QString &baseFolder);

// The two parts of a connection string this program uses.
struct ConnectionSettings {
    QString dataSource;   // the database file, '\' turned into '/'
    QString password;     // the database password (empty when the string names none)
};
// Reads "Data Source=" and "Jet OLEDB:Database Password=" out of a connection string
// (keys matched without regard to case, parts separated by ';').
ConnectionSettings parseConnectionString(const QString &connectionString);

// A number in its plain shortest decimal form, never with an exponent: 955, 47.5, 0.
QString formatNumber(double value);

// The body of a single-quoted SQL text literal: quotes doubled, and a NUL (which
// would end the statement early) replaced by U+FFFD, a character no stored value holds.
QString escapeSqlText(const QString &text);

namespace statements {

// Login: the typed student number, trimmed of surrounding blanks.
QString studentLookup(const QString &typedStudentNumber);

// True/false page.
QString judgeBankSize(const QString &subjectId);
QString judgeBank(const QString &subjectId);
// Multiple-choice page.
QString selectBankSize(const QString &subjectId);
QString selectBank(const QString &subjectId);

// Grading: the right answer of one question, by its key.
QString judgeAnswer(double questionKey);
QString selectAnswer(double questionKey);

// The key generator's two queries; the date is written yyyy/mm/dd.
QString dailyKeyCount(const QString &table, const QString &dateColumn, const QDate &date);
QString dailyKeyList(const QString &table, const QString &dateColumn, const QString &keyColumn,
                     const QDate &date);

// The one result row of an exam; the date is written yyyy-mm-dd, the full marks are 955.
QString gradeInsert(const QString &key, const QString &studentId, const QDate &date,
                    double total, const QString &remark);

} // namespace statements
} // namespace exam
