#pragma once
// Every SQL statement the examination sends to the exam database, in one place, and
// the connection string the database is found by. The statement texts are fixed
// (stored files and the other exam pages rely on them); where a value stands in a
// text, the text has a `?` and the value travels beside it, bound by the engine, so
// that nothing a student types ever becomes part of a statement.
#include <QDate>
#include <QString>
#include <QVariant>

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

// A statement and its values: `values[i]` binds to the i-th `?` of `text`.
// ExamConnection::openCursor and ExamConnection::execute take one as it is.
struct Statement {
    QString text;
    QVariantList values;
};

namespace statements {

// Login: the typed student number, trimmed of surrounding blanks.
Statement studentLookup(const QString &typedStudentNumber);

// True/false page.
Statement judgeBankSize(const QString &subjectId);
Statement judgeBank(const QString &subjectId);
// Multiple-choice page.
Statement selectBankSize(const QString &subjectId);
Statement selectBank(const QString &subjectId);

// Grading: the right answer of one question, by its key (bound as a number).
Statement judgeAnswer(double questionKey);
Statement selectAnswer(double questionKey);

// The key generator's two queries. The table and column names are the caller's
// constants and stand in the text; the date is bound as the text yyyy/mm/dd.
Statement dailyKeyCount(const QString &table, const QString &dateColumn, const QDate &date);
Statement dailyKeyList(const QString &table, const QString &dateColumn, const QString &keyColumn,
                       const QDate &date);

// The one result row of an exam: the date bound as the text yyyy-mm-dd, the paper
// "01" and the full marks 955 written in the text, the total bound as a number.
Statement gradeInsert(const QString &key, const QString &studentId, const QDate &date, double total,
                      const QString &remark);

} // namespace statements
} // namespace exam
