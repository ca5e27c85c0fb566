#include "ExamConnection.h"

#include "DateText.h"
#include "ExamBackend.h"
#include "ExamStatements.h"

#include "platform/FileSafety.h"
#include "platform/SqlcipherCalls.h"

#include <QByteArray>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

namespace exam {

namespace {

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

// Dates first, in calendar order; then every other text in byte order. A total order,
// as an index needs. This is the collation files of the previous version declared
// for Test_Date: it stays known to the connection so such a file can be read and
// converted (ExamFileUpgrade.h), and is never used by a table made now.
int compareCalendarDates(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const QDate leftDate = readDateText(static_cast<const char *>(left), leftBytes);
    const QDate rightDate = readDateText(static_cast<const char *>(right), rightBytes);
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

// exam_day(x): x as the file keeps a date (storedDateText); anything that is not a
// text stays as it is. The connection's own triggers use it.
void sqlExamDay(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    if (!readDateText(text, bytes).isValid()) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    const QByteArray kept = storedDateText(QString::fromUtf8(text, bytes)).toUtf8();
    sqlite3_result_text(context, kept.constData(), int(kept.size()), SQLITE_TRANSIENT);
}

// exam_date(x): the day x names, as "yyyy-mm-dd", or null when it names none (a
// time of day after the day does not count). The day lookups use it.
void sqlExamDate(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QDate day = readDateText(text, sqlite3_value_bytes(arguments[0]));
    if (!day.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray iso = day.toString(Qt::ISODate).toLatin1();
    sqlite3_result_text(context, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
}

// Keeps Test_Date in the one spelling of a day whatever writes it through this
// connection (an insert with a literal or a bound value, a copy, a restore, an
// update): "2003/11/3" is stored "2003-11-03", "2003/11/3 10:15" "2003-11-03 10:15". TEMP
// triggers live in this connection only, so the file carries nothing of the
// program and other tools write it as they please (the next opening puts their
// spellings right, see ExamFileUpgrade.h).
const char *const DateTriggers[] = {
    "create temp trigger if not exists exam_grade_day_insert after insert on main.tblGrade "
    "when new.Test_Date is not exam_day(new.Test_Date) "
    "begin update tblGrade set Test_Date = exam_day(new.Test_Date) where rowid = new.rowid; end",
    "create temp trigger if not exists exam_grade_day_update after update of Test_Date on main.tblGrade "
    "when new.Test_Date is not exam_day(new.Test_Date) "
    "begin update tblGrade set Test_Date = exam_day(new.Test_Date) where rowid = new.rowid; end",
};

// Installs the triggers when the file has tblGrade; false when it has none (yet).
bool installDateTriggers(sqlite3 *db)
{
    sqlite3_stmt *probe = nullptr;
    if (sqlite3_prepare_v2(db, "select 1 from main.sqlite_master where type = 'table' and name = 'tblGrade' collate nocase",
                           -1, &probe, nullptr) != SQLITE_OK)
        return false;
    const bool present = sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (!present)
        return false;
    for (const char *trigger : DateTriggers) {
        if (sqlite3_exec(db, trigger, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

// A statement that makes tblGrade or gives a table that name (a conversion renames
// the rebuilt table), after which the triggers are installed.
bool makesGradeTable(const QString &sql)
{
    static const QRegularExpression making(QStringLiteral("^\\s*(create|alter)\\s+table\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return making.match(sql).hasMatch() && sql.contains(QLatin1String("tblgrade"), Qt::CaseInsensitive);
}

// One token of a statement, as far as the date translation needs to know it.
struct Token {
    enum Kind { Word, Text, Parameter, Operator, Other } kind = Other;
    qsizetype start = 0;
    qsizetype end = 0;       // one past the last character
    int parameter = -1;      // the index of a ? among the statement's values
    QString word;            // a word or quoted name, in lower case; an operator as written
};

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    int parameters = 0;
    const qsizetype n = sql.size();
    qsizetype at = 0;
    while (at < n) {
        const QChar c = sql.at(at);
        Token token;
        token.start = at;
        if (c.isSpace()) {
            ++at;
            continue;
        }
        if (c == u'-' && at + 1 < n && sql.at(at + 1) == u'-') {
            while (at < n && sql.at(at) != u'\n')
                ++at;
            continue;
        }
        if (c == u'/' && at + 1 < n && sql.at(at + 1) == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), at + 2);
            at = close < 0 ? n : close + 2;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar closing = c == u'[' ? QChar(u']') : c;
            ++at;
            while (at < n) {
                if (sql.at(at) == closing) {
                    if (closing != u']' && at + 1 < n && sql.at(at + 1) == closing) {
                        at += 2;
                        continue;
                    }
                    break;
                }
                ++at;
            }
            at = std::min(at + 1, n);
            token.kind = c == u'\'' ? Token::Text : Token::Word;
            if (token.kind == Token::Word)
                token.word = sql.mid(token.start + 1, at - token.start - 2).toLower();
        } else if (c.isLetterOrNumber() || c == u'_') {
            while (at < n && (sql.at(at).isLetterOrNumber() || sql.at(at) == u'_' || sql.at(at) == u'$'))
                ++at;
            token.kind = Token::Word;
            token.word = sql.mid(token.start, at - token.start).toLower();
        } else if (c == u'?') {
            ++at;
            while (at < n && sql.at(at).isDigit())
                ++at;
            token.kind = Token::Parameter;
            token.parameter = parameters++;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            ++at;
            while (at < n && (sql.at(at) == u'=' || sql.at(at) == u'>'))
                ++at;
            token.kind = Token::Operator;
            token.word = sql.mid(token.start, at - token.start);
        } else {
            ++at;
            token.word = QString(c);
        }
        token.end = at;
        tokens << token;
    }
    return tokens;
}

// The statements were written for an engine that compared Test_Date as a date:
// "where Test_date='2003/11/03'" finds the rows of 3 November 2003, which the file
// keeps as "2003-11-03". So a date text bound to a ? that a statement compares
// Test_Date with (=, <>, <, >, between … and …, in (…)) is given as the file keeps
// that day. A text that names no day is left alone and matches only itself. The
// program's statements carry their values, so a date written into a statement's text
// is not looked at. Equality with a bound day (the day lookups of the key generator)
// also finds the rows whose text keeps a time of day after that day (DateText.h):
// "Test_date=?" is asked as "(Test_date between ? and ? and exam_date(Test_date) = ?)"
// with the day bound three times: the column's index answers the range, and the
// day's rule leaves out "2003-11-03 banana".
QString translateDates(const QString &sql, QVariantList *parameters)
{
    if (!sql.contains(QLatin1String("test_date"), Qt::CaseInsensitive))
        return sql;
    const QList<Token> tokens = tokenize(sql);
    QList<qsizetype> operands;   // indexes of the tokens compared with Test_Date
    QHash<qsizetype, qsizetype> equalTo;   // those of them after = or ==, to where their column starts
    auto operandAt = [&](qsizetype i) {
        if (i < tokens.size() && tokens[i].kind == Token::Parameter)
            operands << i;
    };
    static const QStringList comparisons = {QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"),
                                            QStringLiteral("!="), QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"),  QStringLiteral(">=")};
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Word || tokens[i].word != QLatin1String("test_date"))
            continue;
        qsizetype next = i + 1;
        if (tokens[next].kind == Token::Word && tokens[next].word == QLatin1String("not"))
            ++next;
        if (next >= tokens.size())
            break;
        const Token &how = tokens[next];
        if (how.kind == Token::Operator && comparisons.contains(how.word)) {
            operandAt(next + 1);
            if (next == i + 1 && (how.word == QLatin1String("=") || how.word == QLatin1String("=="))) {
                // The column as written, with its table's name before it.
                const bool qualified = i >= 2 && tokens[i - 1].word == QLatin1String(".");
                equalTo.insert(next + 1, qualified ? i - 2 : i);
            }
        } else if (how.kind == Token::Word && how.word == QLatin1String("between")) {
            operandAt(next + 1);
            if (next + 2 < tokens.size() && tokens[next + 2].word == QLatin1String("and"))
                operandAt(next + 3);
        } else if (how.kind == Token::Word && how.word == QLatin1String("in") && next + 1 < tokens.size()
                   && tokens[next + 1].word == QLatin1String("(")) {
            for (qsizetype k = next + 2; k < tokens.size() && tokens[k].word != QLatin1String(")"); k += 2) {
                operandAt(k);
                if (k + 1 < tokens.size() && tokens[k + 1].word != QLatin1String(","))
                    break;
            }
        }
    }
    QString translated;
    qsizetype copied = 0;
    QSet<int> dayLookups;   // the values bound to "Test_Date = ?" that name a day
    for (qsizetype index : operands) {
        const Token &operand = tokens[index];
        if (operand.parameter >= parameters->size())
            continue;
        QVariant &value = (*parameters)[operand.parameter];
        if (value.typeId() == QMetaType::QDate)
            value = value.toDate().toString(Qt::ISODate);
        else if (value.typeId() == QMetaType::QString)
            value = storedDateText(value.toString());
        else
            continue;
        const QString kept = value.toString();
        if (equalTo.contains(index) && kept.size() == 10 && readDateText(kept).isValid()
            && tokens[equalTo.value(index)].start >= copied) {
            const qsizetype from = tokens[equalTo.value(index)].start;
            const QString column = sql.mid(from, tokens[index - 1].start - from).trimmed();
            translated += QStringView(sql).mid(copied, from - copied);
            translated += QStringLiteral("(%1 between ? and ? and exam_date(%1) = ?)").arg(column);
            copied = operand.end;
            dayLookups.insert(operand.parameter);
        }
    }
    if (copied == 0)
        return sql;
    translated += QStringView(sql).mid(copied);
    if (!dayLookups.isEmpty()) {
        // Each day bound to "= ?" now stands at three places: from, to, and the day.
        QVariantList expanded;
        for (int i = 0; i < parameters->size(); ++i) {
            const QVariant &value = parameters->at(i);
            if (dayLookups.contains(i))
                expanded << value << QVariant(value.toString() + QLatin1Char('~')) << value;
            else
                expanded << value;
        }
        *parameters = expanded;
    }
    return translated;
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
void prepare(sqlite3 *db, const QString &statement, const QVariantList &values, Prepared &out)
{
    QVariantList parameters = values;
    const QString sql = translateDates(statement, &parameters);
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
    // Values bind in order, as the server binds them: a numbered or named placeholder
    // (?2, :name, @name, $name) would bind elsewhere on one engine than on the other.
    for (int i = 1; i <= parameters.size(); ++i) {
        if (sqlite3_bind_parameter_name(out.statement, i)) {
            out.code = SQLITE_MISUSE;
            out.error = QStringLiteral("only plain ? placeholders are taken");
            return;
        }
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
    // A tblGrade made now keeps its dates from its first row on.
    if (makesGradeTable(sql))
        installDateTriggers(db_);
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
// SQLite opens the database and the files it writes beside it (the rollback
// journal "<name>-journal") by name, and this engine has no flag to keep it from
// following a link put at such a name: a link at KORVANE.mdb-journal would have
// the journal written over whatever file it points at. Every open it makes gets
// O_NOFOLLOW, through its own hook for the system call; a journal it writes beside
// the database must have no other name (a hard link put at such a name would have
// the journal written into the file it shares, the database itself, say).
int openWithoutFollowingLinks(const char *path, int flags, int mode)
{
    const int fd = ::open(path, flags | O_NOFOLLOW, mode);
    const QByteArray name(path);
    const bool besideTheDatabase =
        name.endsWith("-journal") || name.endsWith("-wal") || name.endsWith("-shm");
    if (fd < 0 || (flags & O_ACCMODE) == O_RDONLY || !besideTheDatabase)
        return fd;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1) {
        ::close(fd);
        errno = EMLINK;
        return -1;
    }
    return fd;
}

// SQLite's busy handler for an opening with a LockWait: tries again after a short
// sleep (growing as SQLite's own busy timeout's do) until the deadline has passed.
int waitForLockUntilDeadline(void *lockWait, int attempt)
{
    static constexpr int SleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const LockWait &wait = *static_cast<const LockWait *>(lockWait);
    const qint64 remaining = wait.deadlineMs - wait.clockMs();
    if (remaining <= 0)
        return 0;
    const int step = SleepsMs[std::min<std::size_t>(std::size_t(attempt), std::size(SleepsMs) - 1)];
    sqlite3_sleep(int(std::min<qint64>(step, remaining)));
    return 1;
}

void openFilesWithoutFollowingLinks()
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall)
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutFollowingLinks));
}

// Opens the file with its key; the busy wait is *lockWait's (which must outlive the
// opening: the caller sets the plain busy timeout once open) or BusyTimeoutMs.
std::unique_ptr<SqliteBackend> openSqlite(const QString &path, const QString &password, int flags, QString *error,
                                          int *code, const LockWait *lockWait = nullptr)
{
    auto fail = [error, code](sqlite3 *db, const QString &reason) -> std::unique_ptr<SqliteBackend> {
        if (error)
            *error = reason;
        if (code)
            *code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
        sqlite3_close_v2(db);
        return nullptr;
    };
    static std::once_flag openingNeverFollowsLinks;
    std::call_once(openingNeverFollowsLinks, openFilesWithoutFollowingLinks);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        return fail(db, lastError(db));   // without a handle: out of memory, or why SQLCipher is not loaded
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
            return fail(db, lastError(db));
    }
    sqlite3_extended_result_codes(db, 1);
    if (lockWait)
        sqlite3_busy_handler(db, waitForLockUntilDeadline, const_cast<LockWait *>(lockWait));
    else
        sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_create_function(db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr, nullptr);
    sqlite3_create_collation(db, PreviousDateCollation, SQLITE_UTF8, nullptr, compareCalendarDates);
    sqlite3_create_function(db, "exam_day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlExamDay, nullptr,
                            nullptr);
    sqlite3_create_function(db, "exam_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlExamDate, nullptr,
                            nullptr);
    // The first read proves the password: a wrong one (or none) reads "file is not a database".
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, lastError(db));
    installDateTriggers(db);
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
                                                     OpenProblem *problem, const LockWait *lockWait)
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
    // It would also write through a link to whatever file the link points at.
    if (platform::checkName(path, -1).kind == platform::FileKind::Link)
        return refuse(OpenProblem::NotAFile, platform::describeFileKind(platform::FileKind::Link));
    if (file.size == 0)
        return refuse(OpenProblem::Empty, {});

    QString engineError;
    int code = SQLITE_OK;
    std::unique_ptr<SqliteBackend> backend =
        openSqlite(path, password, SQLITE_OPEN_READWRITE, &engineError, &code, lockWait);
    if (!backend)
        return refuse(problemOfCode(code), engineError);
    const QString check = quickCheck(backend->sqliteHandle());
    if (check != QLatin1String("ok"))
        return refuse(OpenProblem::Damaged, check);
    backend->setBusyTimeout(BusyTimeoutMs);   // the opening's own wait ends here
    return std::unique_ptr<ExamConnection>(new ExamConnection(std::move(backend), path));
}

std::unique_ptr<ExamConnection> ExamConnection::openReader(const QString &path, const QString &password,
                                                           const LockWait *lockWait, QString *error)
{
    const platform::FileCheck file = platform::checkFile(path, -1);
    if (file.kind != platform::FileKind::Regular || platform::checkName(path, -1).kind == platform::FileKind::Link) {
        if (error)
            *error = describeOpenProblem(file.kind == platform::FileKind::Missing ? OpenProblem::Missing
                                                                                  : OpenProblem::NotAFile,
                                         path);
        return nullptr;
    }
    QString engineError;
    int code = SQLITE_OK;
    std::unique_ptr<SqliteBackend> backend =
        openSqlite(path, password, SQLITE_OPEN_READONLY, &engineError, &code, lockWait);
    if (!backend) {
        if (error)
            *error = describeOpenProblem(problemOfCode(code), path, engineError);
        return nullptr;
    }
    return std::unique_ptr<ExamConnection>(new ExamConnection(std::move(backend), path));
}

std::unique_ptr<ExamConnection> ExamConnection::create(const QString &path, const QString &password, QString *error)
{
    if (platform::checkName(path, -1).kind != platform::FileKind::Missing) {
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

bool serverConnectionsFull(const QString &message)
{
    // PostgreSQL's texts (before and since version 16) and their zh_CN translations.
    static const char16_t *const full[] = {
        u"too many connections for role", u"too many connections for database",
        u"remaining connection slots are reserved", u"sorry, too many clients already",
        u"的连接太多了", u"已保留的连接位置", u"已经有太多的客户",
    };
    for (const char16_t *text : full)
        if (message.contains(QString::fromUtf16(text), Qt::CaseInsensitive))
            return true;
    return false;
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
        cursor.problem_ = result.outcome.problem;
        cursor.sqlState_ = result.outcome.sqlState;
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

ExamCursor ExamConnection::openCursor(const Statement &statement)
{
    return openCursor(statement.text, statement.values);
}

SqlOutcome ExamConnection::execute(const Statement &statement)
{
    return execute(statement.text, statement.values);
}

bool ExamConnection::isServer() const
{
    return backend_->isServer();
}

bool ExamConnection::usesExamFunctions() const
{
    return backend_->usesExamFunctions();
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

QString ExamConnection::passwordVerifier(const QString &role, const QString &password, QString *error)
{
    return backend_->passwordVerifier(role, password, error);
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
