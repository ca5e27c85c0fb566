// The classroom server's engine: PostgreSQL through libpq. Statements arrive in the
// file's dialect (`?` placeholders) and leave with `$n` in their place and every
// value bound; the tables and functions that make the examination's statements mean
// the same here are made by ExamSchema.
#include "ExamBackend.h"
#include "ExamLocation.h"
#include "ExamStatements.h"

#include "platform/PostgresCalls.h"   // libpq, loaded when a server is first used

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace exam {

namespace {

// Another writer is waited for this long before a statement gives up as Busy.
constexpr int LockTimeoutMs = 10000;
// A server that does not answer a connection attempt in this many seconds counts as
// unreachable (the connection string may set its own connect_timeout).
constexpr char ConnectTimeoutSeconds[] = "5";

// PostgreSQL's type numbers (pg_type.oid) of the columns this program reads.
enum TypeOid : Oid {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26,
    Float4Oid = 700, Float8Oid = 701, NumericOid = 1700,
};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The first word of a statement, lower case, after blanks and comments.
QString firstWord(const QString &sql)
{
    qsizetype at = 0;
    while (at < sql.size()) {
        if (sql.at(at).isSpace() || sql.at(at) == QLatin1Char('(')) {
            ++at;
        } else if (sql.mid(at, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), at);
            at = end < 0 ? sql.size() : end + 1;
        } else if (sql.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = at;
    while (end < sql.size() && isWordCharacter(sql.at(end)))
        ++end;
    return sql.mid(at, end - at).toLower();
}

// One past the end of the quoted text, quoted name, dollar-quoted text or comment
// that starts at `at`; `at` itself when none starts there.
qsizetype endOfQuoted(const QString &sql, qsizetype at)
{
    const QChar c = sql.at(at);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype end = at + 1;
        while (end < sql.size()) {
            if (sql.at(end) != c)
                ++end;
            else if (end + 1 < sql.size() && sql.at(end + 1) == c)
                end += 2;   // a doubled quote stands for one
            else
                return end + 1;
        }
        return sql.size();
    }
    if (sql.mid(at, 2) == QLatin1String("--")) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), at);
        return end < 0 ? sql.size() : end + 1;
    }
    if (sql.mid(at, 2) == QLatin1String("/*")) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    if (c == QLatin1Char('$') && (at == 0 || !isWordCharacter(sql.at(at - 1)))) {
        // A dollar-quoted text ($body$ … $body$), as function definitions have.
        static const QRegularExpression tag(QStringLiteral("\\$[A-Za-z_]*\\$"));
        const QRegularExpressionMatch opening =
            tag.match(sql, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (opening.hasMatch()) {
            const qsizetype end = sql.indexOf(opening.captured(), at + opening.capturedLength());
            return end < 0 ? sql.size() : end + opening.capturedLength();
        }
    }
    return at;
}

// The file's transaction words ("begin immediate", "begin exclusive transaction")
// name a plain transaction here: the server locks rows, not the whole database.
QString withServerTransactionWords(const QString &sql)
{
    static const QRegularExpression fileBegin(
        QStringLiteral("^\\s*begin\\s+(immediate|exclusive|deferred)(\\s+transaction)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return fileBegin.match(sql).hasMatch() ? QStringLiteral("begin") : sql;
}

bool isRollback(const QString &sql)
{
    const QString word = firstWord(sql);
    return word == QLatin1String("rollback") || word == QLatin1String("abort");
}

// What a statement's failure means, from its SQLSTATE.
SqlProblem problemOfState(const QString &state)
{
    if (state == QLatin1String("23505"))
        return SqlProblem::KeyTaken;
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state == QLatin1String("55P03"))
        return SqlProblem::Busy;
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || state.startsWith(QLatin1String("53")))
        return SqlProblem::Unavailable;
    return SqlProblem::Other;
}

SqlOutcome failure(SqlProblem problem, const QString &message, const QString &state = {})
{
    SqlOutcome outcome;
    outcome.problem = problem;
    outcome.code = -1;
    outcome.sqlState = state;
    outcome.message = message;
    return outcome;
}

// The examination's column names as it writes them: the server folds unquoted names
// to lower case, and a cursor's column names are shown to teachers.
QString examColumnSpelling(const QString &name)
{
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> table;
        for (const char *column :
             {"Student_Id", "StudentName", "TestPassword", "SubjectJudge_Id", "Subject_Id", "content", "Result",
              "SubjectSelect_Id", "OptionA", "OptionB", "OptionC", "OptionD", "Grade_Id", "ExamPaper_Id",
              "Test_Date", "ExamPaperSumGrade", "TestSumGrade", "Remark", "Journal_Id"}) {
            const QString spelled = QString::fromLatin1(column);
            table.insert(spelled.toLower(), spelled);
        }
        return table;
    }();
    return spellings.value(name, name);
}

QVariant fieldValue(const PGresult *result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case BoolOid:
        return QVariant(text[0] == 't');
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return QVariant(QByteArray(text, length).toLongLong());
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QVariant(QByteArray(text, length).toDouble());
    case ByteaOid: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(value);
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// The text a value is sent as. Its type is left to the server, which takes it from
// where the value stands (a date column reads a date, a key column a number).
QByteArray parameterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble()).toUtf8();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        // A NUL would end the text early; no stored value holds U+FFFD.
        return value.toString().replace(QChar(u'\0'), QChar(0xFFFD)).toUtf8();
    }
}

// The server's notices ("there is no transaction in progress") are not for the user.
void ignoreNotice(void *, const char *) {}

class ServerBackend final : public ExamBackend {
public:
    explicit ServerBackend(PGconn *connection) : connection_(connection)
    {
        PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
    }
    ~ServerBackend() override { PQfinish(connection_); }

    bool setUpSession(QString *error);
    QueryRows query(const QString &sql, const QVariantList &parameters) override;
    SqlOutcome execute(const QString &sql, const QVariantList &parameters) override;
    QStringList tableNames() override;
    bool inTransaction() override;
    SqlOutcome beginWrite() override;
    SqlOutcome lockDailyKeys() override;
    void setBusyTimeout(int milliseconds) override;
    bool isServer() const override { return true; }
    QString passwordVerifier(const QString &role, const QString &password, QString *error) override;
    bool usesExamFunctions() const override { return examRole_; }
    // Whether the connected role may not read tblStudent itself: then it is the exam
    // computers' role, which reaches the tables only through the exam functions.
    void learnRole();

private:
    // Runs a statement; the result (null on failure) is the caller's to clear.
    PGresult *run(const QString &sql, const QVariantList &parameters, SqlOutcome *outcome);
    PGresult *runOnce(const QString &sql, const QVariantList &parameters, SqlOutcome *outcome);
    bool reconnect(SqlOutcome *outcome);

    PGconn *connection_;
    int lockTimeoutMs_ = LockTimeoutMs;
    // The connection broke while a transaction was open: its statements are gone, and
    // nothing more runs (it would run outside the transaction) until it is rolled back.
    bool lostInTransaction_ = false;
    bool examRole_ = false;
    bool gradeTableKnown_ = false;   // tblGrade exists: the day keys take its lock
};

void ServerBackend::learnRole()
{
    // The exam functions are found where the owner made them: the schema of a
    // pellinor_open_sitting that runs with its owner's rights and that this role does
    // not own (one the exam role made in its temporary schema is not it), the
    // database owner's first. The role's own default search_path does not count.
    const QueryRows rows = query(
        QStringLiteral("with exam as (select n.nspname from pg_catalog.pg_proc p "
                       "join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
                       "where p.proname = 'pellinor_open_sitting' and p.prosecdef "
                       "and pg_catalog.pg_get_userbyid(p.proowner) <> current_user "
                       "and left(n.nspname, 8) <> 'pg_temp_' and left(n.nspname, 14) <> 'pg_toast_temp_' "
                       "order by p.proowner = (select d.datdba from pg_catalog.pg_database d "
                       "where d.datname = pg_catalog.current_database()) desc, n.nspname limit 1) "
                       "select (select nspname from exam) as exam_schema, "
                       "coalesce(not pg_catalog.has_table_privilege(coalesce(pg_catalog.to_regclass("
                       "pg_catalog.quote_ident((select nspname from exam)) || '.tblstudent'), "
                       "pg_catalog.to_regclass('tblstudent')), 'select'), false) as exam_role"),
        {});
    examRole_ = rows.outcome.ok() && !rows.rows.isEmpty() && rows.rows.first().value(1).toBool();
    const QString schema = rows.rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
    // The exam role's calls name the functions without their schema: they look in the
    // owner's schema whatever default the role was given.
    if (examRole_ && !schema.isEmpty())
        execute(QStringLiteral("select pg_catalog.set_config('search_path', pg_catalog.quote_ident(?), false)"),
                {schema});
}

bool ServerBackend::setUpSession(QString *error)
{
    // What the program relies on is set on every connection, over whatever defaults
    // the connected role was given (any role may change its own: the exam role could
    // otherwise make every exam computer's session read-only, cancel every statement
    // after 50 ms, or end every idle connection). The statement timeout goes first and
    // alone: a default of a millisecond could cancel a longer first statement.
    for (int attempt = 0; attempt < 3; ++attempt) {
        PGresult *result = PQexec(connection_, "set statement_timeout to 0");
        const bool set = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (set || PQstatus(connection_) != CONNECTION_OK)
            break;
    }
    const QByteArray settings =
        QStringLiteral("set statement_timeout to 0; set client_encoding to 'UTF8'; set datestyle to 'ISO, YMD'; "
                       "set extra_float_digits to 1; set lock_timeout to %1; "
                       "set idle_in_transaction_session_timeout to 0; set default_transaction_read_only to off; "
                       "set default_transaction_isolation to 'read committed'; set standard_conforming_strings to on; "
                       // Not on servers before PostgreSQL 14.
                       "select pg_catalog.set_config(name, '0', false) from pg_catalog.pg_settings "
                       "where name = 'idle_session_timeout'; "
                       // A hand-in confirmed is on the server's disk; a stronger setting stays.
                       "select pg_catalog.set_config('synchronous_commit', 'on', false) "
                       "where pg_catalog.current_setting('synchronous_commit') in ('off', 'local')")
            .arg(lockTimeoutMs_)
            .toUtf8();
    PGresult *result = PQexec(connection_, settings.constData());
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQerrorMessage(connection_)).simplified();
    PQclear(result);
    if (ok)
        learnRole();
    return ok;
}

bool ServerBackend::reconnect(SqlOutcome *outcome)
{
    PQreset(connection_);
    QString error;
    if (PQstatus(connection_) != CONNECTION_OK || !setUpSession(&error)) {
        *outcome = failure(SqlProblem::Unavailable,
                           error.isEmpty() ? QString::fromUtf8(PQerrorMessage(connection_)).simplified() : error);
        return false;
    }
    return true;
}

PGresult *ServerBackend::run(const QString &sql, const QVariantList &parameters, SqlOutcome *outcome)
{
    // A server that restarted since the last statement fails the next one on the old
    // connection. Outside a transaction nothing was lost with it, so the statement
    // runs once more on a new connection before anything is reported.
    PGresult *result = runOnce(sql, parameters, outcome);
    if (result || !outcome->unavailable() || lostInTransaction_ || PQstatus(connection_) == CONNECTION_OK)
        return result;
    if (!reconnect(outcome))
        return nullptr;
    return runOnce(sql, parameters, outcome);
}

PGresult *ServerBackend::runOnce(const QString &sql, const QVariantList &parameters, SqlOutcome *outcome)
{
    *outcome = SqlOutcome();
    if (PQstatus(connection_) != CONNECTION_OK) {
        if (lostInTransaction_) {
            if (!isRollback(sql)) {
                *outcome = failure(SqlProblem::Unavailable,
                                   QStringLiteral("the connection to the server was lost inside a transaction, "
                                                  "which the server has rolled back; roll it back here too"));
                return nullptr;
            }
            // The server rolled it back when the connection went: the rollback is done.
            lostInTransaction_ = false;
            reconnect(outcome);
            *outcome = SqlOutcome();
            return nullptr;
        }
        if (!reconnect(outcome))
            return nullptr;
    }
    int placeholders = 0;
    const QByteArray text = numberedPlaceholders(withServerTransactionWords(sql), &placeholders);
    if (placeholders < 0) {
        *outcome = failure(SqlProblem::Other, QStringLiteral("only plain ? placeholders are taken"));
        return nullptr;
    }
    if (placeholders != parameters.size()) {
        *outcome = failure(SqlProblem::Other, QStringLiteral("the statement takes %1 values, %2 given")
                                                  .arg(placeholders)
                                                  .arg(parameters.size()));
        return nullptr;
    }
    const int count = int(parameters.size());
    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<const char *> values(size_t(count), nullptr);
    std::vector<int> lengths(size_t(count), 0);
    std::vector<int> formats(size_t(count), 0);
    std::vector<Oid> types(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const QVariant &value = parameters.at(i);
        if (value.isNull())
            continue;
        texts[size_t(i)] = parameterText(value);
        values[size_t(i)] = texts[size_t(i)].constData();
        lengths[size_t(i)] = int(texts[size_t(i)].size());
        if (value.typeId() == QMetaType::QByteArray) {
            formats[size_t(i)] = 1;
            types[size_t(i)] = ByteaOid;
        }
    }
    const PGTransactionStatusType before = PQtransactionStatus(connection_);
    PGresult *result = PQexecParams(connection_, text.constData(), count, types.data(), values.data(),
                                    lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        outcome->changes = QByteArray(PQcmdTuples(result)).toInt();
        return result;
    }
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
    PQclear(result);
    if (PQstatus(connection_) != CONNECTION_OK) {
        lostInTransaction_ = before == PQTRANS_INTRANS || before == PQTRANS_INERROR;
        *outcome = failure(SqlProblem::Unavailable, message.trimmed(), state);
        return nullptr;
    }
    *outcome = failure(problemOfState(state), message.trimmed(), state);
    return nullptr;
}

QueryRows ServerBackend::query(const QString &sql, const QVariantList &parameters)
{
    QueryRows rows;
    PGresult *result = run(sql, parameters, &rows.outcome);
    if (!result)
        return rows;
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c)
        rows.columns << examColumnSpelling(QString::fromUtf8(PQfname(result, c)));
    const int count = PQntuples(result);
    rows.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << fieldValue(result, r, c);
        rows.rows << row;
    }
    PQclear(result);
    return rows;
}

SqlOutcome ServerBackend::execute(const QString &sql, const QVariantList &parameters)
{
    SqlOutcome outcome;
    PQclear(run(sql, parameters, &outcome));
    return outcome;
}

QStringList ServerBackend::tableNames()
{
    const QueryRows tables = query(QStringLiteral("select lower(tablename) as name from pg_catalog.pg_tables "
                                                  "where schemaname = current_schema()"),
                                   {});
    QStringList names;
    for (const QVariantList &row : tables.rows)
        names << row.value(0).toString();
    return names;
}

bool ServerBackend::inTransaction()
{
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    return lostInTransaction_ || status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

SqlOutcome ServerBackend::beginWrite()
{
    SqlOutcome outcome = execute(QStringLiteral("begin"), {});
    if (!outcome.ok())
        return outcome;
    outcome = lockDailyKeys();
    if (!outcome.ok())
        execute(QStringLiteral("rollback"), {});
    return outcome;
}

SqlOutcome ServerBackend::lockDailyKeys()
{
    // Share row exclusive: one key maker at a time, readers never held up. Whether the
    // table exists is asked until it does (a copy makes it), then known.
    if (!gradeTableKnown_) {
        const QueryRows grades = query(QStringLiteral("select to_regclass('tblgrade') is not null as present"), {});
        if (!grades.outcome.ok())
            return grades.outcome;
        gradeTableKnown_ = !grades.rows.isEmpty() && grades.rows.first().value(0).toBool();
    }
    if (gradeTableKnown_)
        return execute(QStringLiteral("lock table tblGrade in share row exclusive mode"), {});
    return execute(QStringLiteral("select pg_advisory_xact_lock(?)"), {ServerDailyKeyLock});
}

QString ServerBackend::passwordVerifier(const QString &role, const QString &password, QString *error)
{
    const QByteArray user = role.toUtf8();
    const QByteArray secret = password.toUtf8();
    char *made = PQencryptPasswordConn(connection_, secret.constData(), user.constData(), "scram-sha-256");
    if (!made) {
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
        return {};
    }
    const QString verifier = QString::fromUtf8(made);
    PQfreemem(made);
    return verifier;
}

void ServerBackend::setBusyTimeout(int milliseconds)
{
    lockTimeoutMs_ = milliseconds;
    execute(QStringLiteral("set lock_timeout to %1").arg(milliseconds), {});
}

} // namespace

QByteArray numberedPlaceholders(const QString &sql, int *placeholders)
{
    QString text;
    text.reserve(sql.size() + 8);
    int count = 0;
    qsizetype at = 0;
    while (at < sql.size()) {
        const qsizetype quotedEnd = endOfQuoted(sql, at);
        if (quotedEnd > at) {
            text += QStringView(sql).mid(at, quotedEnd - at);
            at = quotedEnd;
            continue;
        }
        if (sql.at(at) == QLatin1Char('?')) {
            if (at + 1 < sql.size() && sql.at(at + 1).isDigit()) {
                *placeholders = -1;   // ?NNN: the file's engine would bind it by its number
                return {};
            }
            text += QLatin1Char('$') + QString::number(++count);
            // "$1as" would read as one word.
            if (at + 1 < sql.size() && isWordCharacter(sql.at(at + 1)))
                text += QLatin1Char(' ');
        } else {
            text += sql.at(at);
        }
        ++at;
    }
    *placeholders = count;
    return text.toUtf8();
}

std::unique_ptr<ExamBackend> connectServerBackend(const QString &connectionString, QString *place, QString *error)
{
    const QByteArray conninfo = connectionString.toUtf8();
    // Defaults first; the connection string (expanded from "dbname") overrides them.
    const char *keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char *values[] = {ConnectTimeoutSeconds, "pellinor", conninfo.constData(), nullptr};
    PGconn *connection = PQconnectdbParams(keywords, values, 1);
    const QString serverPlace = exam::serverPlace(connectionString);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // libpq's reason spans lines ("…failed: No such file or directory\n\tIs the
        // server running…"): one line here, its blanks collapsed.
        const QString reason = connection ? QString::fromUtf8(PQerrorMessage(connection)).simplified()
                               : platform::libpq().isLoaded() ? QStringLiteral("out of memory")
                                                              : platform::libpq().errorString();
        if (error)
            *error = (serverConnectionsFull(reason) ? QStringLiteral("考试数据库服务器 %1 的连接已满：%2")
                                                    : QStringLiteral("连接不上考试数据库服务器 %1：%2"))
                         .arg(serverPlace, reason);
        PQfinish(connection);
        return nullptr;
    }
    auto backend = std::make_unique<ServerBackend>(connection);
    QString setUpError;
    if (!backend->setUpSession(&setUpError)) {
        if (error)
            *error = QStringLiteral("考试数据库服务器 %1 不接受连接设置：%2").arg(serverPlace, setUpError);
        return nullptr;
    }
    if (place)
        *place = serverPlace;
    return backend;
}

} // namespace exam
