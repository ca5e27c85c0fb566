#include "ExamFileUpgrade.h"

#include "ExamConnection.h"
#include "platform/FileSafety.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exam {

namespace {

// The name the rebuilt table carries until the old one is gone.
const QString Building = QStringLiteral("tblGrade_converting");

// Dates that do not look like "yyyy-mm-dd" and name a day: the only rows to respell.
const QString OtherSpelling = QStringLiteral(
    "Test_Date not glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' and Test_Date is not exam_day(Test_Date)");

QString withoutPreviousCollation(QString sql)
{
    static const QRegularExpression collation(
        QStringLiteral("\\s+collate\\s+[\"'`\\[]?%1[\"'`\\]]?").arg(QLatin1String(PreviousDateCollation)),
        QRegularExpression::CaseInsensitiveOption);
    return sql.replace(collation, QString());
}

// Copies the file byte for byte to a new file at `target`, which must not exist and
// is never reached through a link; flushed to disk before it counts.
bool copyFile(const QString &source, const QString &target, QString *error)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 0666) : 0600;
    const int out = ::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!ok)
            break;
    }
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (!ok)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(out);
    ::close(in);
    if (!ok)
        ::unlink(QFile::encodeName(target).constData());
    return ok;
}

// The statements that make the named kind of schema object of tblGrade, as stored.
QStringList schemaOf(ExamConnection &db, const QString &type)
{
    QStringList statements;
    ExamCursor rows = db.openCursor(
        QStringLiteral("select sql from sqlite_master where type = ? and lower(tbl_name) = 'tblgrade' and sql is not null"),
        {type});
    for (; !rows.eof(); rows.moveNext())
        statements << rows.value(QStringLiteral("sql")).toString();
    return statements;
}

// Rebuilds tblGrade without the collation inside the caller's write transaction.
QString rebuildGradeTable(ExamConnection &db, const QString &tableSql)
{
    ExamCursor named = db.openCursor(
        QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = 'tblgrade'"));
    const QString name = named.value(QStringLiteral("name")).toString();
    static const QRegularExpression head(QStringLiteral("^\\s*create\\s+table\\s+(\"[^\"]+\"|`[^`]+`|\\[[^\\]]+\\]|\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(tableSql);
    if (!m.hasMatch() || name.isEmpty())
        return QStringLiteral("the definition of tblGrade cannot be read");
    const QString building = QStringLiteral("create table ") + Building
                             + withoutPreviousCollation(tableSql.mid(m.capturedEnd(0)));
    const QStringList indexes = schemaOf(db, QStringLiteral("index"));
    const QStringList triggers = schemaOf(db, QStringLiteral("trigger"));
    QStringList steps{building,
                      QStringLiteral("insert into %1 select * from \"%2\"").arg(Building, name),
                      QStringLiteral("update %1 set Test_Date = exam_day(Test_Date) where Test_Date is not exam_day(Test_Date)")
                          .arg(Building),
                      QStringLiteral("drop table \"%1\"").arg(name),
                      QStringLiteral("alter table %1 rename to \"%2\"").arg(Building, name)};
    for (const QString &index : indexes)
        steps << withoutPreviousCollation(index);
    steps << triggers;
    for (const QString &step : steps) {
        const SqlOutcome outcome = db.execute(step);
        if (!outcome.ok())
            return outcome.message;
    }
    return {};
}

} // namespace

QString backupNameBeside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = path + QLatin1Char('.') + stamp + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(".%1-%2.bak").arg(stamp).arg(n);
    return name;
}

QString FileUpgrade::describe(const QString &path) const
{
    QStringList said;
    if (converted)
        said << QStringLiteral("已把考试数据库“%1”转换为新格式（任何 SQLCipher 工具都能打开），原来的文件另存为 %2。")
                    .arg(path, backup);
    else if (!error.isEmpty())
        said << QStringLiteral("考试数据库“%1”是旧版本的格式，这次没能转换（%2），下次打开时再试；本程序照常使用它。")
                    .arg(path, error);
    if (respelled > 0)
        said << QStringLiteral("已把 %1 个考试日期统一写成“年-月-日”（时刻照原样保留），改动前的文件另存为 %2。")
                    .arg(respelled)
                    .arg(backup);
    return said.join(QLatin1Char('\n'));
}

FileUpgrade upgradeExamFile(ExamConnection &db)
{
    FileUpgrade upgrade;
    if (db.isServer())
        return upgrade;
    ExamCursor table = db.openCursor(
        QStringLiteral("select sql from sqlite_master where type = 'table' and lower(name) = 'tblgrade'"));
    const QString tableSql = table.value(QStringLiteral("sql")).toString();
    if (tableSql.isEmpty())
        return upgrade;
    table.close();

    const bool previous = tableSql.contains(QLatin1String(PreviousDateCollation), Qt::CaseInsensitive);
    // Another tool may have written a date its own way since. Opening the file only to
    // read it (ostrelin list, the teachers' window) changes no row without a copy of
    // the file as it was, beside it, like the conversion.
    ExamCursor other = db.openCursor(QStringLiteral("select count(*) as n from tblGrade where ") + OtherSpelling);
    const qint64 otherSpellings = other.value(QStringLiteral("n")).toLongLong();
    other.close();
    if (!previous && otherSpellings == 0)
        return upgrade;

    // The writer's lock first: the copy is then the file as it stands, and no one
    // writes between the copy and the change.
    ExamCursor journal = db.openCursor(QStringLiteral("pragma journal_mode"));
    if (journal.value(QStringLiteral("journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        db.execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
    journal.close();
    SqlOutcome step = db.execute(QStringLiteral("begin immediate"));
    if (!step.ok()) {
        upgrade.error = step.message;
        return upgrade;
    }
    const QString backup = backupNameBeside(db.path());
    QString error;
    if (!copyFile(db.path(), backup, &error)) {
        db.execute(QStringLiteral("rollback"));
        upgrade.error = QStringLiteral("不能另存原来的文件 %1：%2").arg(backup, error);
        return upgrade;
    }
    int respelled = 0;
    if (previous) {
        error = rebuildGradeTable(db, tableSql);
    } else {
        const SqlOutcome respelling =
            db.execute(QStringLiteral("update tblGrade set Test_Date = exam_day(Test_Date) where ") + OtherSpelling);
        error = respelling.message;
        respelled = respelling.changes;
    }
    if (error.isEmpty()) {
        step = db.execute(QStringLiteral("commit"));
        error = step.message;
    }
    if (!error.isEmpty()) {
        db.execute(QStringLiteral("rollback"));
        platform::removeOwnFile(backup);   // the copy just made; never through a link put in its place
        upgrade.error = error;
        return upgrade;
    }
    upgrade.converted = previous;
    upgrade.respelled = respelled;
    upgrade.backup = backup;
    return upgrade;
}

} // namespace exam
