#pragma once
// A connection to an exam database and the read cursor the examination uses. The
// database is an encrypted SQLite file, or a classroom's PostgreSQL server; both
// answer the examination's statements the way they were written for: len(), student
// numbers matched without regard to case, dates compared as dates, and concurrent
// writers wait for each other instead of failing. The file needs nothing of this
// program to be read or written by another tool: dates are kept in one spelling
// ("yyyy-mm-dd", see DateText.h), which the connection writes and compares by.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace exam {

// The collation files of the previous version declared for tblGrade.Test_Date. A
// file that needs it can be read by this program alone; the connection still knows
// it so such a file opens, and is converted to plain text dates when it is first
// opened as the exam's database (ExamFileUpgrade.h). No table is made with it.
inline constexpr char PreviousDateCollation[] = "CALENDAR_DATE";

// How long a statement waits for another writer (another classroom grading, a
// teacher's tool) before it is Busy, in milliseconds.
inline constexpr int BusyTimeoutMs = 10000;

// How long an opening waits while another program holds the file locked: until
// `deadlineMs` on `clockMs` (milliseconds on a clock that only goes forward). Once
// open, the connection waits BusyTimeoutMs per statement as every connection does.
struct LockWait {
    std::function<qint64()> clockMs;
    qint64 deadlineMs = 0;
};

// Why a statement did not run, in terms that mean the same for both engines.
enum class SqlProblem {
    None,
    KeyTaken,      // a key (or another unique column) is already taken
    Busy,          // another writer holds the database; trying again later may work
    Unavailable,   // the database cannot be reached (server stopped, connection lost)
    Other,         // refused for what the statement is (syntax, constraint, read-only…)
};

// What happened to a statement that returns no rows.
struct SqlOutcome {
    SqlProblem problem = SqlProblem::None;
    int code = 0;          // the file's SQLite extended result code; -1 for a server failure
    QString sqlState;      // the server's SQLSTATE ("23505"…); empty for the file
    QString message;       // the engine's explanation when it did not run
    int changes = 0;       // rows inserted, changed or deleted
    bool ok() const { return problem == SqlProblem::None; }
    bool keyTaken() const { return problem == SqlProblem::KeyTaken; }
    bool busy() const { return problem == SqlProblem::Busy; }
    bool unavailable() const { return problem == SqlProblem::Unavailable; }
};

// A static, scrollable cursor: every row is read when it is opened, so later writes
// do not change it. Positions: before the first row (BOF), a row, or after the last
// row (EOF). An empty result is both BOF and EOF.
class ExamCursor {
public:
    ExamCursor() = default;

    bool isOpen() const { return open_; }
    QString error() const { return error_; }   // why the statement could not be run
    SqlProblem problem() const { return problem_; }   // its kind, in the engines' common terms
    QString sqlState() const { return sqlState_; }     // the server's SQLSTATE of a failure; empty for the file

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
    SqlProblem problem_ = SqlProblem::None;
    QString sqlState_;
    QStringList columns_;
    QList<QVariantList> rows_;
    int position_ = 0;
};

class ExamBackend;
struct Statement;

// Whether a server's refusal (libpq's text, the server's in English or in its Chinese
// translation) says that it takes no more connections: the role's connection limit,
// or the server's own, is reached. Nothing is wrong with the setting then, and
// trying again later may work.
bool serverConnectionsFull(const QString &message);
// What the exam tells a student when the classroom server takes no more connections.
inline const QString ServerConnectionsFullText = QStringLiteral("考试数据库服务器的连接已满，请稍后再试或告诉老师。");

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
    // in *problem and a sentence in Chinese naming the file in *error. While another
    // program holds the file locked it waits as *lockWait says, else BusyTimeoutMs.
    static std::unique_ptr<ExamConnection> open(const QString &path, const QString &password,
                                                QString *error = nullptr, OpenProblem *problem = nullptr,
                                                const LockWait *lockWait = nullptr);
    // A second connection, read-only, to a database this process has opened (and so
    // checked) already: for reading on a thread of its own beside the first. No
    // integrity check; the same refusals of what is no regular file. While another
    // program holds the file locked, every statement waits as *lockWait says (which
    // must outlive the connection): a clock that jumps past the deadline ends the wait.
    static std::unique_ptr<ExamConnection> openReader(const QString &path, const QString &password,
                                                      const LockWait *lockWait, QString *error = nullptr);
    // Creates a new, empty database encrypted with the password; fails when the file exists.
    static std::unique_ptr<ExamConnection> create(const QString &path, const QString &password,
                                                  QString *error = nullptr);
    // Connects to a PostgreSQL server; `connectionString` in libpq's form
    // ("host=… dbname=… user=…" or a postgresql:// address; a password may come from
    // ~/.pgpass). Null on failure, with a sentence in Chinese naming the server.
    static std::unique_ptr<ExamConnection> connectServer(const QString &connectionString,
                                                         QString *error = nullptr);
    ~ExamConnection();
    ExamConnection(const ExamConnection &) = delete;
    ExamConnection &operator=(const ExamConnection &) = delete;

    // Runs one query; `parameters` bind to its ?-placeholders in order. A cursor that
    // is not open carries the reason in error().
    ExamCursor openCursor(const QString &sql, const QVariantList &parameters = {});
    // Runs one statement that returns no rows. On a server "begin immediate" (the
    // file's word for a write transaction) is a plain "begin".
    SqlOutcome execute(const QString &sql, const QVariantList &parameters = {});
    // The same for a statement that carries its values (ExamStatements.h).
    ExamCursor openCursor(const Statement &statement);
    SqlOutcome execute(const Statement &statement);

    bool isServer() const;
    // Connected to a server as the exam computers' role, which owns nothing and may
    // read or write no table: the login that opens a sitting, the sitting's questions
    // without their answers and the hand-in go through the server's exam functions
    // (ExamServerRole.h), and the server grades the paper. False for the file and for
    // the database's owner (teachers), which work with the tables themselves.
    bool usesExamFunctions() const;
    // The tables the database holds, names in lower case.
    QStringList tableNames();
    // Whether a table of that name exists (matched without regard to case).
    bool hasTable(const QString &table);
    bool inTransaction();
    // Begins a write transaction in which this connection alone makes keys of the
    // day: on the file "begin immediate" (the file's writer lock), on a server a
    // transaction holding the day keys' lock (lockDailyKeys) until it ends.
    SqlOutcome beginWrite();
    // Inside a transaction: takes the day keys' lock (on a server tblGrade's share row
    // exclusive lock, held to the transaction's end; nothing to do for the file, whose
    // writer lock is held).
    SqlOutcome lockDailyKeys();
    // A server's SCRAM-SHA-256 verifier of `role`'s `password`, made by the client
    // library, to send in place of the password; empty with *error on the file.
    QString passwordVerifier(const QString &role, const QString &password, QString *error = nullptr);
    // How long a statement waits for another writer before it is Busy.
    void setBusyTimeout(int milliseconds);

    // The database file, or for a server its place ("postgresql:host=… dbname=…",
    // never the password; see serverPlace): what the results journal names it by.
    QString path() const { return path_; }
    // The file's SQLite handle; null for a server.
    sqlite3 *handle() const;

private:
    ExamConnection(std::unique_ptr<ExamBackend> backend, const QString &path);
    std::unique_ptr<ExamBackend> backend_;
    QString path_;
};

} // namespace exam
