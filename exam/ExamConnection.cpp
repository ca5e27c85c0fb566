#include "ExamConnection.h"

#include "ExamBackend.h"

#include "FileSafety.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace exam {

namespace {

// Concurrent writers (two classrooms grading at once) wait this long for each other.
constexpr int kBusyTimeoutMs = 10000;

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// len(x): the number of characters (UTF-16 units) of x's text; null stays null.
void sqlLen(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    sqlite3_result_int64(context, QString::fromUtf8(text, bytes).size());
}

// Skips a time of day after a date: " h:mm", " h:mm:ss" or "Thh:mm:ss", seconds
// with a fraction, blanks and a zone (Z, +08:00) after it. False when what follows
// is not such a time.
bool skipTimeOfDay(const char *text, int at, int bytes)
{
    if (at >= bytes)
        return true;
    if (text[at] != ' ' && text[at] != 'T')
        return false;
    ++at;
    while (at < bytes && text[at] == ' ')
        ++at;
    int fields = 0;
    while (fields < 3) {
        int digits = 0;
        while (at < bytes && text[at] >= '0' && text[at] <= '9' && digits < 2) {
            ++at;
            ++digits;
        }
        if (digits == 0)
            return false;
        ++fields;
        if (at < bytes && text[at] == ':' && fields < 3) {
            ++at;
            continue;
        }
        break;
    }
    if (fields < 2)
        return false;
    if (at < bytes && text[at] == '.') {
        ++at;
        while (at < bytes && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    while (at < bytes && text[at] == ' ')
        ++at;
    if (at < bytes && (text[at] == 'Z' || text[at] == '+' || text[at] == '-')) {
        ++at;
        while (at < bytes && ((text[at] >= '0' && text[at] <= '9') || text[at] == ':'))
            ++at;
    }
    return at == bytes;
}

// The day a text names when it is a date written year first: yyyy-m-d, yyyy/m/d or
// yyyy.m.d, one or two digits for month and day, blanks around allowed, a time of
// day after it ignored. Invalid otherwise. Parsed by hand: the collation runs for
// every comparison of the column.
QDate calendarDate(const char *text, int bytes)
{
    int at = 0;
    while (at < bytes && text[at] == ' ')
        ++at;
    while (bytes > at && text[bytes - 1] == ' ')
        --bytes;
    int parts[3] = {0, 0, 0};
    const int maxDigits[3] = {4, 2, 2};
    char separator = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at >= bytes || (text[at] != '-' && text[at] != '/' && text[at] != '.'))
                return {};
            if (part == 2 && text[at] != separator)
                return {};
            separator = text[at++];
        }
        int digits = 0;
        while (at < bytes && text[at] >= '0' && text[at] <= '9' && digits < maxDigits[part]) {
            parts[part] = parts[part] * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0 || (part == 0 && digits != 4))
            return {};
    }
    if (!skipTimeOfDay(text, at, bytes))
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

// Dates first, in calendar order; then every other text in byte order. A total order,
// as an index needs.
int compareCalendarDates(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const QDate leftDate = calendarDate(static_cast<const char *>(left), leftBytes);
    const QDate rightDate = calendarDate(static_cast<const char *>(right), rightBytes);
    if (leftDate.isValid() && rightDate.isValid()) {
        const qint64 difference = leftDate.toJulianDay() - rightDate.toJulianDay();
        return difference < 0 ? -1 : difference > 0 ? 1 : 0;
    }
    if (leftDate.isValid() != rightDate.isValid())
        return leftDate.isValid() ? -1 : 1;
    const int common = std::min(leftBytes, rightBytes);
    const int byBytes = common > 0 ? std::memcmp(left, right, size_t(common)) : 0;
    if (byBytes != 0)
        return byBytes;
    return leftBytes - rightBytes;
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

SqlProblem problemOfSqliteCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return SqlProblem::None;
    case SQLITE_CONSTRAINT:
        return code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE ? SqlProblem::KeyTaken
                                                                                         : SqlProblem::Other;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqlProblem::Busy;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return SqlProblem::Unavailable;
    default:
        return SqlProblem::Other;
    }
}

SqlOutcome fileOutcome(int code, const QString &message)
{
    SqlOutcome outcome;
    outcome.code = code;
    outcome.problem = problemOfSqliteCode(code);
    if (outcome.problem != SqlProblem::None)
        outcome.message = message;
    return outcome;
}

// A prepared statement that finalizes itself.
struct Prepared {
    sqlite3_stmt *statement = nullptr;
    int code = SQLITE_OK;
    QString error;
    ~Prepared() { sqlite3_finalize(statement); }
};

// Prepares exactly one statement and binds its parameters. Text after the first
// statement is refused, so nothing pasted into a statement can add a second one.
void prepare(sqlite3 *db, const QString &sql, const QVariantList &parameters, Prepared &out)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    out.code = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &out.statement, &tail);
    if (out.code != SQLITE_OK) {
        out.error = lastError(db);
        return;
    }
    if (!out.statement) {
        out.code = SQLITE_MISUSE;
        out.error = QStringLiteral("empty statement");
        return;
    }
    const qsizetype consumed = tail ? tail - utf8.constData() : utf8.size();
    if (!QByteArray(utf8.constData() + consumed, utf8.size() - consumed).trimmed().isEmpty()) {
        out.code = SQLITE_MISUSE;
        out.error = QStringLiteral("only one statement may be run at a time");
        return;
    }
    if (parameters.size() != sqlite3_bind_parameter_count(out.statement)) {
        out.code = SQLITE_RANGE;
        out.error = QStringLiteral("the statement takes %1 values, %2 given")
                        .arg(sqlite3_bind_parameter_count(out.statement))
                        .arg(parameters.size());
        return;
    }
    for (int i = 0; i < parameters.size(); ++i) {
        out.code = bindValue(out.statement, i + 1, parameters.at(i));
        if (out.code != SQLITE_OK) {
            out.error = lastError(db);
            return;
        }
    }
}

} // namespace

void ExamCursor::moveFirst()
{
    if (open_)
        position_ = 0;
}

void ExamCursor::move(int rows)
{
    if (!open_ || rows_.isEmpty())
        return;
    const qint64 target = qint64(position_) + rows;
    position_ = int(std::clamp<qint64>(target, -1, rows_.size()));
}

void ExamCursor::moveNext()
{
    move(1);
}

QVariant ExamCursor::value(const QString &column) const
{
    if (eof() || bof())
        return QVariant();
    for (qsizetype index = 0; index < columns_.size(); ++index) {
        if (columns_.at(index).compare(column, Qt::CaseInsensitive) == 0)
            return rows_.at(position_).at(index);
    }
    return QVariant();
}

void ExamCursor::close()
{
    open_ = false;
    columns_.clear();
    rows_.clear();
    position_ = 0;
}

namespace {

// The encrypted file.
class SqliteBackend final : public ExamBackend {
public:
    explicit SqliteBackend(sqlite3 *db) : db_(db) {}
    ~SqliteBackend() override { sqlite3_close_v2(db_); }

    QueryRows query(const QString &sql, const QVariantList &parameters) override;
    SqlOutcome execute(const QString &sql, const QVariantList &parameters) override;
    QStringList tableNames() override;
    bool inTransaction() override { return !sqlite3_get_autocommit(db_); }
    SqlOutcome beginWrite() override { return execute(QStringLiteral("begin immediate"), {}); }
    SqlOutcome lockDailyKeys() override { return {}; }
    void setBusyTimeout(int milliseconds) override { sqlite3_busy_timeout(db_, milliseconds); }
    bool isServer() const override { return false; }
    sqlite3 *sqliteHandle() const override { return db_; }

private:
    sqlite3 *db_;
};

QueryRows SqliteBackend::query(const QString &sql, const QVariantList &parameters)
{
    QueryRows result;
    Prepared prepared;
    prepare(db_, sql, parameters, prepared);
    if (prepared.code != SQLITE_OK) {
        result.outcome = fileOutcome(prepared.code, prepared.error);
        return result;
    }
    const int columnCount = sqlite3_column_count(prepared.statement);
    for (int c = 0; c < columnCount; ++c)
        result.columns << QString::fromUtf8(sqlite3_column_name(prepared.statement, c));
    int code;
    while ((code = sqlite3_step(prepared.statement)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row << columnValue(prepared.statement, c);
        result.rows << row;
    }
    if (code != SQLITE_DONE) {
        result.outcome = fileOutcome(sqlite3_extended_errcode(db_), lastError(db_));
        result.columns.clear();
        result.rows.clear();
    }
    return result;
}

SqlOutcome SqliteBackend::execute(const QString &sql, const QVariantList &parameters)
{
    Prepared prepared;
    prepare(db_, sql, parameters, prepared);
    if (prepared.code != SQLITE_OK)
        return fileOutcome(prepared.code, prepared.error);
    int code;
    while ((code = sqlite3_step(prepared.statement)) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        return fileOutcome(sqlite3_extended_errcode(db_), lastError(db_));
    SqlOutcome outcome;
    outcome.changes = sqlite3_changes(db_);
    return outcome;
}

QStringList SqliteBackend::tableNames()
{
    const QueryRows tables = query(QStringLiteral("select lower(name) as name from sqlite_master where type = 'table'"), {});
    QStringList names;
    for (const QVariantList &row : tables.rows)
        names << row.value(0).toString();
    return names;
}

// Opens (or creates) the file, teaches it the examination's functions and proves the password.
std::unique_ptr<SqliteBackend> openSqlite(const QString &path, const QString &password, int flags, QString *error,
                                          int *code)
{
    auto fail = [error, code](sqlite3 *db, const QString &reason) -> std::unique_ptr<SqliteBackend> {
        if (error)
            *error = reason;
        if (code)
            *code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
        sqlite3_close_v2(db);
        return nullptr;
    };
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        return fail(db, db ? lastError(db) : QStringLiteral("out of memory"));
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
            return fail(db, lastError(db));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_create_function(db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr, nullptr);
    sqlite3_create_collation(db, kDateCollation, SQLITE_UTF8, nullptr, compareCalendarDates);
    // The first read proves the password: a wrong one (or none) reads "file is not a database".
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, lastError(db));
    return std::make_unique<SqliteBackend>(db);
}

} // namespace

ExamConnection::ExamConnection(std::unique_ptr<ExamBackend> backend, const QString &path)
    : backend_(std::move(backend)), path_(path)
{
}

namespace {

// The kind of problem behind an SQLite result code met while opening.
OpenProblem problemOfCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB: return OpenProblem::NotADatabase;
    case SQLITE_CORRUPT: return OpenProblem::Damaged;
    default: return OpenProblem::Unreadable;
    }
}

// "ok", or what the quick check found first (it stops at the first few faults).
QString quickCheck(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "pragma quick_check(3)", -1, &statement, nullptr) != SQLITE_OK)
        return lastError(db);
    QStringList findings;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    if (code != SQLITE_DONE)
        findings << lastError(db);
    sqlite3_finalize(statement);
    return findings.join(QStringLiteral("; "));
}

} // namespace

QString describeOpenProblem(OpenProblem problem, const QString &path, const QString &detail)
{
    switch (problem) {
    case OpenProblem::None:
        return {};
    case OpenProblem::Missing:
        return QStringLiteral("考试数据库文件“%1”不存在。").arg(path);
    case OpenProblem::NotAFile:
        return QStringLiteral("“%1”不是考试数据库文件：%2。").arg(path, detail);
    case OpenProblem::Empty:
        return QStringLiteral("考试数据库文件“%1”是空的（0 字节），里面什么也没有。").arg(path);
    case OpenProblem::NotADatabase:
        return QStringLiteral("“%1”不是考试数据库，或者不是用本程序的密码建立的（文件可能被替换或已经损坏）。").arg(path);
    case OpenProblem::Damaged:
        return QStringLiteral("考试数据库文件“%1”已经损坏，完整性检查没有通过（%2）。").arg(path, detail);
    case OpenProblem::Unreadable:
        return QStringLiteral("读不了考试数据库文件“%1”（%2）。").arg(path, detail);
    }
    return {};
}

std::unique_ptr<ExamConnection> ExamConnection::open(const QString &path, const QString &password, QString *error,
                                                     OpenProblem *problem)
{
    auto refuse = [&](OpenProblem why, const QString &detail) -> std::unique_ptr<ExamConnection> {
        if (problem)
            *problem = why;
        if (error)
            *error = describeOpenProblem(why, path, detail);
        return nullptr;
    };
    if (problem)
        *problem = OpenProblem::None;
    // SQLite would wait for good on a pipe and read a device without end.
    const platform::FileCheck file = platform::checkFile(path, -1);
    switch (file.kind) {
    case platform::FileKind::Regular:
        break;
    case platform::FileKind::Missing:
        return refuse(OpenProblem::Missing, {});
    case platform::FileKind::Unreadable:
        return refuse(OpenProblem::Unreadable, platform::describeFileKind(file.kind));
    default:
        return refuse(OpenProblem::NotAFile, platform::describeFileKind(file.kind));
    }
    if (file.size == 0)
        return refuse(OpenProblem::Empty, {});

    QString engineError;
    int code = SQLITE_OK;
    std::unique_ptr<SqliteBackend> backend = openSqlite(path, password, SQLITE_OPEN_READWRITE, &engineError, &code);
    if (!backend)
        return refuse(problemOfCode(code), engineError);
    const QString check = quickCheck(backend->sqliteHandle());
    if (check != QLatin1String("ok"))
        return refuse(OpenProblem::Damaged, check);
    return std::unique_ptr<ExamConnection>(new ExamConnection(std::move(backend), path));
}

std::unique_ptr<ExamConnection> ExamConnection::create(const QString &path, const QString &password, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 already exists").arg(path);
        return nullptr;
    }
    std::unique_ptr<SqliteBackend> backend =
        openSqlite(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, nullptr);
    if (!backend)
        return nullptr;
    return std::unique_ptr<ExamConnection>(new ExamConnection(std::move(backend), path));
}

std::unique_ptr<ExamConnection> ExamConnection::connectServer(const QString &connectionString, QString *error)
{
    QString place;
    std::unique_ptr<ExamBackend> backend = connectServerBackend(connectionString, &place, error);
    if (!backend)
        return nullptr;
    return std::unique_ptr<ExamConnection>(new ExamConnection(std::move(backend), place));
}

ExamConnection::~ExamConnection() = default;

ExamCursor ExamConnection::openCursor(const QString &sql, const QVariantList &parameters)
{
    ExamCursor cursor;
    QueryRows result = backend_->query(sql, parameters);
    if (!result.outcome.ok()) {
        cursor.error_ = result.outcome.message;
        return cursor;
    }
    cursor.columns_ = std::move(result.columns);
    cursor.rows_ = std::move(result.rows);
    cursor.open_ = true;
    cursor.position_ = 0;
    return cursor;
}

SqlOutcome ExamConnection::execute(const QString &sql, const QVariantList &parameters)
{
    return backend_->execute(sql, parameters);
}

bool ExamConnection::isServer() const
{
    return backend_->isServer();
}

QStringList ExamConnection::tableNames()
{
    return backend_->tableNames();
}

bool ExamConnection::hasTable(const QString &table)
{
    return backend_->tableNames().contains(table.toLower());
}

bool ExamConnection::inTransaction()
{
    return backend_->inTransaction();
}

SqlOutcome ExamConnection::beginWrite()
{
    return backend_->beginWrite();
}

SqlOutcome ExamConnection::lockDailyKeys()
{
    return backend_->lockDailyKeys();
}

void ExamConnection::setBusyTimeout(int milliseconds)
{
    backend_->setBusyTimeout(milliseconds);
}

sqlite3 *ExamConnection::handle() const
{
    return backend_->sqliteHandle();
}

} // namespace exam
