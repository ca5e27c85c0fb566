#pragma once
// A connection to an exam database (an encrypted SQLite file) and the read cursor the
// examination uses. The engine is taught to answer the examination's statements the
// way they were written for: len(), dates compared as dates (the CALENDAR_DATE
// collation), and concurrent writers wait for each other instead of failing.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace exam {

// The collation of date columns: "2003-11-03", "2003/11/03", "2003/11/3" and
// "2003-11-03 10:15:00" are the same day (a time of day, as a spreadsheet or
// another tool may have written it, is ignored); texts that are not dates sort
// after every date, as themselves.
inline constexpr char kDateCollation[] = "CALENDAR_DATE";

// What happened to a statement that returns no rows.
struct SqlOutcome {
    int code = 0;          // SQLite's extended result code; 0 when the statement ran
    QString message;       // the engine's explanation when it did not
    int changes = 0;       // rows inserted, changed or deleted
    bool ok() const { return code == 0; }
    // A row was refused because its key (or another unique column) is already taken.
    bool keyTaken() const;
};

// A static, scrollable cursor: every row is read when it is opened, so later writes
// do not change it. Positions: before the first row (BOF), a row, or after the last
// row (EOF). An empty result is both BOF and EOF.
class ExamCursor {
public:
    ExamCursor() = default;

    bool isOpen() const { return open_; }
    QString error() const { return error_; }   // why the statement could not be run

    bool eof() const { return !open_ || position_ >= rows_.size(); }
    bool bof() const { return !open_ || position_ < 0 || rows_.isEmpty(); }
    int recordCount() const { return int(rows_.size()); }

    void moveFirst();
    // Moves n rows from the current one (negative: back); past either end it stops at EOF or BOF.
    void move(int rows);
    void moveNext();

    // The column of the current row, its name matched without regard to case.
    // Null when the column does not exist or there is no current row.
    QVariant value(const QString &column) const;
    QStringList columnNames() const { return columns_; }

    void close();

private:
    friend class ExamConnection;
    bool open_ = false;
    QString error_;
    QStringList columns_;
    QList<QVariantList> rows_;
    int position_ = 0;
};

// Why an existing database could not be opened.
enum class OpenProblem {
    None,
    Missing,        // no file at the path
    NotAFile,       // a folder, a pipe, a device… where the file should be
    Empty,          // a file of 0 bytes
    NotADatabase,   // not an exam database, or not under this password
    Damaged,        // opens, but its integrity check fails
    Unreadable,     // cannot be read at all (permissions, I/O error, locked)
};

// One sentence in Chinese naming the file and the problem; `detail` is what the
// check or the engine said, where the problem has such a detail.
QString describeOpenProblem(OpenProblem problem, const QString &path, const QString &detail = {});

class ExamConnection {
public:
    // Opens an existing database with its password and checks its integrity
    // (a quick check of every page); never creates a file, and never waits on a
    // path that is not a regular file. Null on failure, with the kind of problem
    // in *problem and a sentence in Chinese naming the file in *error.
    static std::unique_ptr<ExamConnection> open(const QString &path, const QString &password,
                                                QString *error = nullptr, OpenProblem *problem = nullptr);
    // Creates a new, empty database encrypted with the password; fails when the file exists.
    static std::unique_ptr<ExamConnection> create(const QString &path, const QString &password,
                                                  QString *error = nullptr);
    ~ExamConnection();
    ExamConnection(const ExamConnection &) = delete;
    ExamConnection &operator=(const ExamConnection &) = delete;

    // Runs one query; `parameters` bind to its ?-placeholders in order. A cursor that
    // is not open carries the reason in error().
    ExamCursor openCursor(const QString &sql, const QVariantList &parameters = {});
    // Runs one statement that returns no rows.
    SqlOutcome execute(const QString &sql, const QVariantList &parameters = {});

    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; }

private:
    ExamConnection(sqlite3 *db, const QString &path) : db_(db), path_(path) {}
    static std::unique_ptr<ExamConnection> openWithFlags(const QString &path, const QString &password,
                                                         int flags, QString *error, int *code);
    sqlite3 *db_;
    QString path_;
};

} // namespace exam
