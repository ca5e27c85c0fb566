#include "TeacherPassword.h"

#include "ExamConnection.h"

#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <algorithm>

namespace ostrelin {

namespace {

const QString kTable = QString::fromLatin1(kTeacherPasswordTable);

// The one row of the table has this key.
constexpr int kRowId = 1;

// Bounds of the cost a stored hash may ask for: anything above is no hash of ours.
constexpr qint64 kMaxHashMemoryKiB = 1024 * 1024;   // 1 GiB
constexpr qint64 kMaxHashPasses = 16;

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

// Whether the table exists, asked of the engine's own catalogue. Nullopt when the
// catalogue does not answer. Only the right engine is asked: on a server a failing
// statement would spoil the transaction the caller may be in.
std::optional<bool> tableExists(exam::ExamConnection &db)
{
    const QString sql = db.isServer()
        ? QStringLiteral("select count(*) as n from information_schema.tables where lower(table_name)=lower(?)")
        : QStringLiteral("select count(*) as n from sqlite_master where type='table' and lower(name)=lower(?)");
    exam::ExamCursor found = db.openCursor(sql, {kTable});
    if (found.isOpen() && !found.eof())
        return found.value(QStringLiteral("n")).toInt() > 0;
    return std::nullopt;
}

struct StoredRow {
    PasswordCheck state = PasswordCheck::Unreadable;   // Right when a row was read
    QString hash;
    int failures = 0;
    QDateTime lastFailure;
    QString error;
};

StoredRow readRow(exam::ExamConnection &db)
{
    StoredRow row;
    // Asked first: reading an absent table would spoil a caller's transaction on a server.
    const std::optional<bool> exists = tableExists(db);
    if (exists == false) {
        row.state = PasswordCheck::Missing;
        return row;
    }
    exam::ExamCursor cursor = db.openCursor(
        QStringLiteral("select PasswordHash, FailedAttempts, LastFailure from %1 where Teacher_Id = ?").arg(kTable),
        {kRowId});
    if (!cursor.isOpen()) {
        row.error = cursor.error();
        row.state = PasswordCheck::Unreadable;
        return row;
    }
    if (cursor.eof()) {
        row.state = PasswordCheck::Missing;
        return row;
    }
    row.state = PasswordCheck::Right;
    row.hash = cursor.value(QStringLiteral("PasswordHash")).toString();
    row.failures = std::max(0, cursor.value(QStringLiteral("FailedAttempts")).toInt());
    row.lastFailure = QDateTime::fromString(cursor.value(QStringLiteral("LastFailure")).toString(), Qt::ISODateWithMs);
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

SignInResult unusable(const StoredRow &row)
{
    SignInResult result;
    result.check = row.state;
    if (row.state == PasswordCheck::Missing)
        result.message = QStringLiteral("这个考试数据库还没有教师密码。");
    else
        result.message = QStringLiteral("读不出教师密码：%1").arg(row.error);
    return result;
}

const QString kDamaged = QStringLiteral(
    "考试数据库里的教师密码记录已经损坏，任何密码都不会被接受。"
    "这样的数据库只能用 ostrelin init --force 重新建立（原来的文件会先另存为 .bak 备份）。");

} // namespace

QString teacherPasswordTableDefinition()
{
    return QStringLiteral("create table if not exists %1("
                          "Teacher_Id integer not null primary key check (Teacher_Id = 1), "
                          "PasswordHash text not null, "
                          "FailedAttempts integer not null default 0, "
                          "LastFailure text)")
        .arg(kTable);
}

QString newPasswordProblem(const QString &password)
{
    const qsizetype length = password.toUcs4().size();
    if (length < kMinPasswordLength)
        return QStringLiteral("教师密码至少要有 %1 个字符。").arg(kMinPasswordLength);
    if (length > kMaxPasswordLength)
        return QStringLiteral("教师密码最多 %1 个字符。").arg(kMaxPasswordLength);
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
                          kHashPasses, size_t(kHashMemoryBytes))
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
    return memoryKiB >= 8 && memoryKiB <= kMaxHashMemoryKiB && passes >= 1 && passes <= kMaxHashPasses && lanes == 1;
}

qint64 delayAfterFailures(int failures)
{
    if (failures <= 0)
        return 0;
    qint64 delay = kFirstDelayMs;
    for (int i = 1; i < failures && delay < kMaxDelayMs; ++i)
        delay *= 2;
    return std::min(delay, kMaxDelayMs);
}

PasswordCheck teacherPasswordState(exam::ExamConnection &db, QString *error)
{
    const StoredRow row = readRow(db);
    if (error && row.state == PasswordCheck::Unreadable)
        *error = unusable(row).message;
    return row.state;
}

bool hasTeacherPassword(exam::ExamConnection &db)
{
    return teacherPasswordState(db) == PasswordCheck::Right;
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
    const StoredRow row = readRow(db);
    if (row.state != PasswordCheck::Right)
        return unusable(row);
    SignInResult result;
    if (!isUsableHash(row.hash)) {
        result.check = PasswordCheck::Damaged;
        result.message = kDamaged;
        return result;
    }
    if (const qint64 wait = remainingWait(row, now); wait > 0) {
        result.check = PasswordCheck::Waiting;
        result.waitMs = wait;
        result.message = waitMessage(wait);
        return result;
    }
    if (!verifyHash(row.hash, password)) {
        const int failures = row.failures + 1;
        db.execute(QStringLiteral("update %1 set FailedAttempts = ?, LastFailure = ? where Teacher_Id = ?").arg(kTable),
                   {failures, timeText(now), kRowId});
        result.check = PasswordCheck::Wrong;
        result.waitMs = delayAfterFailures(failures);
        result.message = QStringLiteral("教师密码不对。") + waitMessage(result.waitMs);
        return result;
    }
    result.check = PasswordCheck::Right;
    const QByteArray stored = row.hash.toLatin1();
    if (crypto_pwhash_str_needs_rehash(stored.constData(), kHashPasses, size_t(kHashMemoryBytes)) != 0) {
        const QString renewed = hashTeacherPassword(password);
        if (!renewed.isEmpty()) {
            QString ignored;   // the old hash still works when the new one cannot be stored
            storeTeacherPasswordHash(db, renewed, &ignored);
            return result;
        }
    }
    if (row.failures != 0)
        db.execute(QStringLiteral("update %1 set FailedAttempts = 0, LastFailure = null where Teacher_Id = ?").arg(kTable),
                   {kRowId});
    return result;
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
    exam::SqlOutcome step = db.execute(teacherPasswordTableDefinition());
    if (!step.ok())
        return fail(step.message);
    exam::ExamCursor present = db.openCursor(
        QStringLiteral("select count(*) as n from %1 where Teacher_Id = ?").arg(kTable), {kRowId});
    if (!present.isOpen())
        return fail(present.error());
    const bool exists = present.value(QStringLiteral("n")).toInt() > 0;
    present.close();
    step = exists ? db.execute(QStringLiteral("update %1 set PasswordHash = ?, FailedAttempts = 0, LastFailure = null "
                                              "where Teacher_Id = ?")
                                   .arg(kTable),
                               {hash, kRowId})
                  : db.execute(QStringLiteral("insert into %1(Teacher_Id, PasswordHash, FailedAttempts) values(?, ?, 0)")
                                   .arg(kTable),
                               {kRowId, hash});
    if (!step.ok())
        return fail(step.message);
    return true;
}

QString changeTeacherPassword(exam::ExamConnection &db, const QString &current, const QString &next,
                              const QDateTime &now)
{
    const StoredRow row = readRow(db);
    if (row.state == PasswordCheck::Unreadable)
        return unusable(row).message;
    if (row.state == PasswordCheck::Right) {
        const SignInResult checked = checkTeacherPassword(db, current, now);
        if (checked.check != PasswordCheck::Right)
            return QStringLiteral("没有改动教师密码。") + checked.message;
    }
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
