#include "TeacherPassword.h"

#include "exam/ExamConnection.h"

#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <algorithm>

namespace ostrelin {

namespace {

const QString PasswordTableName = QString::fromLatin1(TeacherPasswordTable);

// The one row of the table has this key.
constexpr int RowId = 1;

// Bounds of the cost a stored hash may ask for: anything above is no hash of ours.
constexpr qint64 MaxHashMemoryKiB = 1024 * 1024;   // 1 GiB
constexpr qint64 MaxHashPasses = 16;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password as the bytes that are hashed.
QByteArray passwordBytes(const QString &password)
{
    return password.normalized(QString::NormalizationForm_C).toUtf8();
}

// Wipes a copy of the password from memory once it is no longer needed.
struct WipedBytes {
    QByteArray bytes;
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

bool verifyHash(const QString &hash, const QString &password)
{
    if (!sodiumReady() || !isUsableHash(hash))
        return false;
    const WipedBytes bytes{passwordBytes(password)};
    const QByteArray stored = hash.toLatin1();
    return crypto_pwhash_str_verify(stored.constData(), bytes.bytes.constData(),
                                    static_cast<unsigned long long>(bytes.bytes.size()))
           == 0;
}

QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

const QString IdentityTable = QString::fromLatin1(DatabaseIdentityTable);
const QString BindingColumn = QStringLiteral("HashBinding");

// The id's row, and its size in bytes (64 hexadecimal digits in the table).
constexpr int IdentityRow = 1;
constexpr int IdentityBytes = 32;

// SQLite's result code for a database that takes no writes (SQLITE_READONLY).
constexpr int SqliteReadOnly = 8;

// Whether a table exists, asked of the engine's own catalogue. Nullopt when the
// catalogue does not answer. Only the right engine is asked: on a server a failing
// statement would spoil the transaction the caller may be in.
std::optional<bool> tableExists(exam::ExamConnection &db, const QString &table)
{
    const QString sql = db.isServer()
        ? QStringLiteral("select count(*) as n from information_schema.tables where lower(table_name)=lower(?)")
        : QStringLiteral("select count(*) as n from sqlite_master where type='table' and lower(name)=lower(?)");
    exam::ExamCursor found = db.openCursor(sql, {table});
    if (found.isOpen() && !found.eof())
        return found.value(QStringLiteral("n")).toInt() > 0;
    return std::nullopt;
}

// The database's id: nullopt when it has none (the table or its row missing), an
// empty array when what is stored is not an id or cannot be read (the reason in
// *error in the second case).
std::optional<QByteArray> readIdentity(exam::ExamConnection &db, QString *error)
{
    const std::optional<bool> exists = tableExists(db, IdentityTable);
    if (!exists) {
        *error = QStringLiteral("读不出数据库里有哪些表。");
        return QByteArray();
    }
    if (!*exists)
        return std::nullopt;
    exam::ExamCursor cursor = db.openCursor(
        QStringLiteral("select Database_Id from %1 where Identity_Id = ?").arg(IdentityTable), {IdentityRow});
    if (!cursor.isOpen()) {
        *error = cursor.error();
        return QByteArray();
    }
    if (cursor.eof())
        return std::nullopt;
    const QByteArray text = cursor.value(QStringLiteral("Database_Id")).toString().toLatin1();
    const QByteArray id = QByteArray::fromHex(text);
    if (id.size() != IdentityBytes || id.toHex() != text.toLower())
        return QByteArray();
    return id;
}

// The keyed hash (BLAKE2b under the database's id) that binds a password hash to
// its database, as 64 hexadecimal digits.
QString bindingOf(const QByteArray &identity, const QString &hash)
{
    const QByteArray message = QByteArrayLiteral("Pellinor teacher password\n") + hash.toLatin1();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(message.constData()),
                       static_cast<unsigned long long>(message.size()),
                       reinterpret_cast<const unsigned char *>(identity.constData()), size_t(identity.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

// Compared in constant time.
bool sameText(const QString &left, const QString &right)
{
    const QByteArray a = left.toLatin1();
    const QByteArray b = right.toLatin1();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

struct StoredRow {
    PasswordCheck state = PasswordCheck::Unreadable;   // Right when a sound record was read
    QString hash;
    int failures = 0;
    QDateTime lastFailure;
    QString error;
    bool unbound = false;   // sound, but made before the database had an id
};

// Reads the record and decides whether it is sound. `forUpdate`: inside a write
// transaction, the row stays locked until it ends (on a server; the file's writer
// lock already holds everything).
StoredRow readRow(exam::ExamConnection &db, bool forUpdate = false)
{
    StoredRow row;
    // Asked first: reading an absent table would spoil a caller's transaction on a server.
    const std::optional<bool> exists = tableExists(db, PasswordTableName);
    if (exists == false) {
        row.state = PasswordCheck::Missing;
        return row;
    }
    exam::ExamCursor cursor = db.openCursor(
        QStringLiteral("select * from %1 where Teacher_Id = ?").arg(PasswordTableName)
            + (forUpdate && db.isServer() ? QStringLiteral(" for update") : QString()),
        {RowId});
    if (!cursor.isOpen()) {
        row.error = cursor.error();
        row.state = PasswordCheck::Unreadable;
        return row;
    }
    if (cursor.eof()) {
        row.state = PasswordCheck::Missing;
        return row;
    }
    row.hash = cursor.value(QStringLiteral("PasswordHash")).toString();
    row.failures = std::max(0, cursor.value(QStringLiteral("FailedAttempts")).toInt());
    row.lastFailure = QDateTime::fromString(cursor.value(QStringLiteral("LastFailure")).toString(), Qt::ISODateWithMs);
    const QString binding = cursor.value(BindingColumn).toString();
    cursor.close();

    QString error;
    const std::optional<QByteArray> identity = readIdentity(db, &error);
    if (!error.isEmpty()) {
        row.error = error;
        row.state = PasswordCheck::Unreadable;
        return row;
    }
    // A record of this database: a usable hash, bound under the database's id. A
    // database without an id holds a record made before ids existed, which has no
    // binding either; a binding without an id means the id was taken away.
    const bool bound = identity && !identity->isEmpty() && sameText(binding, bindingOf(*identity, row.hash));
    const bool beforeIds = !identity && binding.isEmpty();
    row.state = isUsableHash(row.hash) && (bound || beforeIds) ? PasswordCheck::Right : PasswordCheck::Damaged;
    row.unbound = beforeIds;
    return row;
}

// The wait left at `now` after the row's wrong attempts. A last failure in the
// future means the clock was set back; it is then not waited for (else the
// teacher would wait as long as the clock was moved), though the count still
// doubles the wait after the next wrong attempt.
qint64 remainingWait(const StoredRow &row, const QDateTime &now)
{
    if (row.failures <= 0 || !row.lastFailure.isValid())
        return 0;
    const qint64 elapsed = row.lastFailure.msecsTo(now);
    if (elapsed < 0)
        return 0;
    return std::max<qint64>(0, delayAfterFailures(row.failures) - elapsed);
}

// What a teacher does about a record that is missing or altered: the record cannot
// be trusted, so no new password is offered in its place.
QString restoreAdvice(exam::ExamConnection &db)
{
    if (db.isServer())
        return QStringLiteral("请用以前的备份恢复：在空的服务器数据库上运行 ostrelin copy to-server --db 备份文件。");
    return QStringLiteral("请用以前的备份恢复：关掉本程序，把备份文件复制为这个数据库文件。没有备份时，运行 ostrelin init "
                          "--force 建立新数据库（旧文件另存为 .bak），再在考核管理的“数据库”页里从 .bak 恢复。");
}

SignInResult unusable(exam::ExamConnection &db, const StoredRow &row)
{
    SignInResult result;
    result.check = row.state;
    switch (row.state) {
    case PasswordCheck::Missing:
        result.message = QStringLiteral("考试数据库“%1”里没有教师密码记录（被删掉、清空，或在有教师密码以前建立），"
                                        "不能读写，也不能在这里设定新的教师密码。")
                             .arg(db.path())
                         + restoreAdvice(db);
        break;
    case PasswordCheck::Damaged:
        result.message = QStringLiteral("考试数据库“%1”里的教师密码记录损坏或被改动过（例如从别的数据库抄来），"
                                        "任何密码都不会被接受。")
                             .arg(db.path())
                         + restoreAdvice(db);
        break;
    default:
        result.message = QStringLiteral("读不出教师密码：%1").arg(row.error);
        break;
    }
    return result;
}

// Makes sure the record's table has the binding column (a table made before it
// existed gets it added).
bool ensureBindingColumn(exam::ExamConnection &db, QString *error)
{
    exam::ExamCursor columns = db.openCursor(QStringLiteral("select * from %1 where 1 = 0").arg(PasswordTableName));
    if (!columns.isOpen()) {
        *error = columns.error();
        return false;
    }
    for (const QString &column : columns.columnNames()) {
        if (column.compare(BindingColumn, Qt::CaseInsensitive) == 0)
            return true;
    }
    const exam::SqlOutcome added =
        db.execute(QStringLiteral("alter table %1 add column %2 text").arg(PasswordTableName, BindingColumn));
    if (!added.ok())
        *error = added.message;
    return added.ok();
}

// The database's id, made now when it has none. Empty, with the reason, on failure.
QByteArray ensureIdentity(exam::ExamConnection &db, QString *error)
{
    exam::SqlOutcome step = db.execute(databaseIdentityTableDefinition());
    if (!step.ok()) {
        *error = step.message;
        return {};
    }
    const std::optional<QByteArray> existing = readIdentity(db, error);
    if (existing) {
        if (existing->isEmpty() && error->isEmpty())
            *error = QStringLiteral("数据库的标识已经损坏。");
        return *existing;
    }
    QByteArray id(IdentityBytes, Qt::Uninitialized);
    randombytes_buf(id.data(), size_t(id.size()));
    step = db.execute(QStringLiteral("insert into %1(Identity_Id, Database_Id) values(?, ?)").arg(IdentityTable),
                      {IdentityRow, QString::fromLatin1(id.toHex())});
    if (!step.ok()) {
        *error = step.message;
        return {};
    }
    return id;
}

} // namespace

QString teacherPasswordTableDefinition()
{
    return QStringLiteral("create table if not exists %1("
                          "Teacher_Id integer not null primary key check (Teacher_Id = 1), "
                          "PasswordHash text not null, "
                          "FailedAttempts integer not null default 0, "
                          "LastFailure text, "
                          "%2 text)")
        .arg(PasswordTableName, BindingColumn);
}

QString databaseIdentityTableDefinition()
{
    return QStringLiteral("create table if not exists %1("
                          "Identity_Id integer not null primary key check (Identity_Id = 1), "
                          "Database_Id text not null)")
        .arg(IdentityTable);
}

QString newPasswordProblem(const QString &password)
{
    const qsizetype length = password.toUcs4().size();
    if (length < MinPasswordLength)
        return QStringLiteral("教师密码至少要有 %1 个字符。").arg(MinPasswordLength);
    if (length > MaxPasswordLength)
        return QStringLiteral("教师密码最多 %1 个字符。").arg(MaxPasswordLength);
    for (const char32_t c : password.toUcs4()) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return QStringLiteral("教师密码里不能有控制字符（如 Tab、换行）。");
    }
    if (password.trimmed() != password)
        return QStringLiteral("教师密码不能以空格开头或结尾。");
    return {};
}

QString hashTeacherPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const WipedBytes bytes{passwordBytes(password)};
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.bytes.constData(), static_cast<unsigned long long>(bytes.bytes.size()),
                          HashPasses, size_t(HashMemoryBytes))
        != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool isUsableHash(const QString &hash)
{
    // $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>, salt and hash in unpadded base64.
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,3}),p=(\\d{1,2})\\$[A-Za-z0-9+/]{11,64}\\$[A-Za-z0-9+/]{16,128}$"));
    if (hash.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    const QRegularExpressionMatch match = form.match(hash);
    if (!match.hasMatch())
        return false;
    const qint64 memoryKiB = match.captured(1).toLongLong();
    const qint64 passes = match.captured(2).toLongLong();
    const qint64 lanes = match.captured(3).toLongLong();
    return memoryKiB >= 8 && memoryKiB <= MaxHashMemoryKiB && passes >= 1 && passes <= MaxHashPasses && lanes == 1;
}

qint64 delayAfterFailures(int failures)
{
    if (failures <= 0)
        return 0;
    qint64 delay = FirstDelayMs;
    for (int i = 1; i < failures && delay < MaxDelayMs; ++i)
        delay *= 2;
    return std::min(delay, MaxDelayMs);
}

PasswordCheck teacherPasswordState(exam::ExamConnection &db, QString *error)
{
    const StoredRow row = readRow(db);
    if (error && row.state != PasswordCheck::Right)
        *error = unusable(db, row).message;
    return row.state;
}

bool hasTeacherPassword(exam::ExamConnection &db)
{
    const PasswordCheck state = teacherPasswordState(db);
    return state == PasswordCheck::Right || state == PasswordCheck::Damaged;
}

QString waitMessage(qint64 waitMs)
{
    return QStringLiteral("输错教师密码后要等一会儿：请 %1 秒后再试。").arg((waitMs + 999) / 1000);
}

qint64 remainingWaitMs(exam::ExamConnection &db, const QDateTime &now)
{
    const StoredRow row = readRow(db);
    return row.state == PasswordCheck::Right ? remainingWait(row, now) : 0;
}

SignInResult checkTeacherPassword(exam::ExamConnection &db, const QString &password, const QDateTime &now)
{
    // One write transaction from the read of the count to its update: a second
    // attempt made at the same moment waits here until the first has counted.
    const bool ownTransaction = !db.inTransaction();
    bool transaction = ownTransaction;
    if (ownTransaction) {
        const exam::SqlOutcome begun = db.execute(QStringLiteral("begin immediate"));
        if (!begun.ok()) {
            if ((begun.code & 0xff) != SqliteReadOnly) {
                SignInResult busy;
                busy.check = PasswordCheck::Unreadable;
                busy.message = QStringLiteral("考试数据库正忙，现在不能核对教师密码（%1）。请稍后再试。").arg(begun.message);
                return busy;
            }
            transaction = false;   // a read-only database: checked, but nothing can be recorded
        }
    }
    auto end = [&](const SignInResult &result, bool keep) {
        if (transaction)
            db.execute(keep ? QStringLiteral("commit") : QStringLiteral("rollback"));
        return result;
    };

    const StoredRow row = readRow(db, true);
    if (row.state != PasswordCheck::Right)
        return end(unusable(db, row), false);
    SignInResult result;
    if (const qint64 wait = remainingWait(row, now); wait > 0) {
        result.check = PasswordCheck::Waiting;
        result.waitMs = wait;
        result.message = waitMessage(wait);
        return end(result, false);
    }
    if (!verifyHash(row.hash, password)) {
        const int failures = row.failures + 1;
        db.execute(QStringLiteral("update %1 set FailedAttempts = ?, LastFailure = ? where Teacher_Id = ?").arg(PasswordTableName),
                   {failures, timeText(now), RowId});
        result.check = PasswordCheck::Wrong;
        result.waitMs = delayAfterFailures(failures);
        result.message = QStringLiteral("教师密码不对。") + waitMessage(result.waitMs);
        return end(result, true);
    }
    result.check = PasswordCheck::Right;
    // A hash made at a lower cost than today's is renewed, and a record made before
    // the database had an id is bound to it now; either clears the count too. The
    // old hash still works when the new one cannot be stored.
    const QByteArray stored = row.hash.toLatin1();
    QString renewed;
    if (crypto_pwhash_str_needs_rehash(stored.constData(), HashPasses, size_t(HashMemoryBytes)) != 0)
        renewed = hashTeacherPassword(password);
    if (!renewed.isEmpty() || row.unbound) {
        QString ignored;
        storeTeacherPasswordHash(db, renewed.isEmpty() ? row.hash : renewed, &ignored);
    } else if (row.failures != 0) {
        db.execute(QStringLiteral("update %1 set FailedAttempts = 0, LastFailure = null where Teacher_Id = ?").arg(PasswordTableName),
                   {RowId});
    }
    return end(result, true);
}

std::optional<QString> storedTeacherPasswordHash(exam::ExamConnection &db)
{
    const StoredRow row = readRow(db);
    if (row.state != PasswordCheck::Right)
        return std::nullopt;
    return row.hash;
}

bool storeTeacherPasswordHash(exam::ExamConnection &db, const QString &hash, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!isUsableHash(hash))
        return fail(QStringLiteral("教师密码的散列值不可用。"));
    QString why;
    exam::SqlOutcome step = db.execute(teacherPasswordTableDefinition());
    if (!step.ok())
        return fail(step.message);
    if (!ensureBindingColumn(db, &why))
        return fail(why);
    const QByteArray identity = ensureIdentity(db, &why);
    if (identity.isEmpty())
        return fail(why);
    const QString binding = bindingOf(identity, hash);
    exam::ExamCursor present = db.openCursor(
        QStringLiteral("select count(*) as n from %1 where Teacher_Id = ?").arg(PasswordTableName), {RowId});
    if (!present.isOpen())
        return fail(present.error());
    const bool exists = present.value(QStringLiteral("n")).toInt() > 0;
    present.close();
    step = exists ? db.execute(QStringLiteral("update %1 set PasswordHash = ?, %2 = ?, FailedAttempts = 0, "
                                              "LastFailure = null where Teacher_Id = ?")
                                   .arg(PasswordTableName, BindingColumn),
                               {hash, binding, RowId})
                  : db.execute(QStringLiteral("insert into %1(Teacher_Id, PasswordHash, %2, FailedAttempts) "
                                              "values(?, ?, ?, 0)")
                                   .arg(PasswordTableName, BindingColumn),
                               {RowId, hash, binding});
    if (!step.ok())
        return fail(step.message);
    return true;
}

QString changeTeacherPassword(exam::ExamConnection &db, const QString &current, const QString &next,
                              const QDateTime &now)
{
    // Always proven with the current password: a database without a sound record
    // refuses here as everywhere (checkTeacherPassword says why).
    const SignInResult checked = checkTeacherPassword(db, current, now);
    if (checked.check != PasswordCheck::Right)
        return QStringLiteral("没有改动教师密码。") + checked.message;
    if (const QString problem = newPasswordProblem(next); !problem.isEmpty())
        return QStringLiteral("没有改动教师密码。") + problem;
    const QString hash = hashTeacherPassword(next);
    if (hash.isEmpty())
        return QStringLiteral("没有改动教师密码：不能计算密码的散列值（内存不够）。");
    QString error;
    if (!storeTeacherPasswordHash(db, hash, &error))
        return QStringLiteral("没有改动教师密码：不能写入数据库：%1").arg(error);
    return {};
}

} // namespace ostrelin
