#include "DatabaseCopy.h"

#include "exam/DateText.h"
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamSchema.h"
#include "exam/ExamServerRole.h"
#include "exam/ExamTables.h"
#include "platform/FileSafety.h"
#include "PrintableText.h"
#include "TableCopy.h"
#include "TeacherAccess.h"
#include "TeacherPassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace ostrelin {

namespace {

// How many rows a table of the target holds; -1 when it cannot be read.
qint64 rowsIn(exam::ExamConnection &db, const QString &table)
{
    if (!db.hasTable(table))
        return 0;
    exam::ExamCursor count = db.openCursor(QStringLiteral("select count(*) as n from %1").arg(table));
    return count.isOpen() && !count.eof() ? count.value(QStringLiteral("n")).toLongLong() : -1;
}

// Tables both engines name alike: a plain identifier, which the server folds to
// lower case as it folds the statements' names.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The tables to copy as the catalogue names them, the exam's first (in the order
// their rows refer to each other).
QStringList tablesToCopy(exam::ExamConnection &from)
{
    QStringList tables;
    const QStringList present = from.tableNames();
    for (const QString &table : exam::tables::Exam) {
        if (present.contains(table.toLower()))
            tables << table.toLower();
    }
    for (const QString &table : present) {
        if (!tables.contains(table) && !table.startsWith(QLatin1String("sqlite_")))
            tables << table;
    }
    return tables;
}

// The keys of the results whose date carries a time of day, which a server does not
// keep (it keeps the day only).
QStringList resultsWithTimeOfDay(const QList<TableRows> &tables)
{
    QStringList keys;
    for (const TableRows &table : tables) {
        if (table.table.compare(exam::tables::Grade, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype dateColumn = table.columns.indexOf(
            QRegularExpression(QStringLiteral("^test_date$"), QRegularExpression::CaseInsensitiveOption));
        const qsizetype keyColumn = table.columns.indexOf(
            QRegularExpression(QStringLiteral("^grade_id$"), QRegularExpression::CaseInsensitiveOption));
        for (const QVariantList &row : table.rows) {
            if (dateColumn < 0 || row.at(dateColumn).typeId() != QMetaType::QString)
                continue;
            const QString date = row.at(dateColumn).toString();
            if (exam::readDateText(date).isValid() && exam::storedDateText(date).size() > 10)
                keys << fieldText(row.value(keyColumn));
        }
    }
    return keys;
}

} // namespace

namespace {

// The password of the exam computers' role, from `file` or the terminal (twice), as
// long as a teacher password must be.
std::optional<QString> readExamRolePassword(const QString &file, QString *error)
{
    std::optional<QString> password = readPassword(
        file,
        QStringLiteral("考试机登录服务器用的密码（角色 %1，至少 %2 个字符，输入时不显示）：")
            .arg(QString::fromLatin1(exam::ExamRoleName))
            .arg(MinPasswordLength),
        true, error);
    if (!password)
        return std::nullopt;
    if (const QString problem = newPasswordProblem(*password); !problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return password;
}

// A server that has the exam tables already: its rows stay as they are; behind the
// teacher password the exam functions are made anew and the exam role is made, or
// given the new password.
Outcome setUpExamRoleOnExistingServer(exam::ExamConnection &db, const exam::ExamLocation &server,
                                      const QString &passwordFile, const QString &examPasswordFile,
                                      const QDateTime &now)
{
    Outcome outcome;
    QString error;
    if (!requireTeacherPassword(db, passwordFile, now, &error)) {
        outcome.message = error + QStringLiteral("\n没有改动服务器。");
        return outcome;
    }
    const std::optional<QString> rolePassword = readExamRolePassword(examPasswordFile, &error);
    if (!rolePassword || !exam::installExamRole(db, *rolePassword, &error)) {
        outcome.message = QStringLiteral("考试数据库服务器 %1 上的表没有改动，但没能设好考试机用的角色 %2：%3")
                              .arg(server.describe(), QString::fromLatin1(exam::ExamRoleName), error);
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("考试数据库服务器 %1 上已经有考试用的表，没有改动它们；考试机用的角色 %2 已设好（新密码）。")
                          .arg(server.describe(), QString::fromLatin1(exam::ExamRoleName));
    return outcome;
}

} // namespace

Outcome initServer(const exam::ExamLocation &server, const QList<DemoFile> &demo, const QString &passwordFile,
                   const QString &examPasswordFile, const QDateTime &now)
{
    Outcome outcome;
    QString error;
    std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::connectServer(server.connectionString, &error);
    if (!db) {
        outcome.message = error;
        return outcome;
    }
    if (db->usesExamFunctions()) {
        outcome.message = exam::ownerAccountNeeded();
        return outcome;
    }
    const QStringList missing = exam::missingExamTables(*db);
    if (missing.isEmpty())
        return setUpExamRoleOnExistingServer(*db, server, passwordFile, examPasswordFile, now);
    if (missing.size() < exam::tables::Exam.size()) {
        outcome.message = QStringLiteral("考试数据库服务器 %1 上只有一部分考试用的表（缺少：%2），没有改动它。请检查是不是别的程序的数据库。")
                              .arg(server.describe(), missing.join(QStringLiteral("、")));
        return outcome;
    }
    // Never made without a teacher password and the exam role's; both asked for
    // before anything is made.
    const std::optional<QString> password = readNewPassword(passwordFile, &error);
    const QString hash = password ? hashTeacherPassword(*password) : QString();
    if (hash.isEmpty()) {
        outcome.message = (password ? QStringLiteral("不能计算教师密码的散列值（内存不够）。") : error)
                          + QStringLiteral("\n没有在服务器上建表。");
        return outcome;
    }
    const std::optional<QString> rolePassword = readExamRolePassword(examPasswordFile, &error);
    if (!rolePassword) {
        outcome.message = error + QStringLiteral("\n没有在服务器上建表。");
        return outcome;
    }
    exam::SqlOutcome step = db->execute(QStringLiteral("begin"));
    if (!step.ok() || !exam::createExamTables(*db, &error) || !storeTeacherPasswordHash(*db, hash, &error)
        || !exam::installExamRole(*db, *rolePassword, &error) || !(step = db->execute(QStringLiteral("commit"))).ok()) {
        db->execute(QStringLiteral("rollback"));
        outcome.message = QStringLiteral("不能在考试数据库服务器 %1 上建表：%2").arg(server.describe(), step.ok() ? error : step.message);
        return outcome;
    }
    // Each demo file is imported whole or not at all, as any import.
    QString summary;
    if (!importDemoFiles(*db, demo, &summary, &error)) {
        outcome.message = QStringLiteral("表已建好，但") + error;
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("已在考试数据库服务器 %1 上建立考试用的表和考试机用的角色 %2。")
                          .arg(server.describe(), QString::fromLatin1(exam::ExamRoleName))
                      + summary;
    return outcome;
}

Outcome copyDatabase(exam::ExamConnection &from, exam::ExamConnection &to)
{
    Outcome outcome;
    const QStringList tables = tablesToCopy(from);
    for (const QString &table : tables) {
        if (!isPlainName(table)) {
            outcome.message = QStringLiteral("表名“%1”不能在文件和服务器之间通用，没有复制任何内容。").arg(printable(table));
            return outcome;
        }
    }
    exam::SqlOutcome step = to.beginWrite();
    if (!step.ok()) {
        outcome.message = QStringLiteral("目标数据库正忙或不能写入：%1").arg(step.message);
        return outcome;
    }
    auto refuse = [&](const QString &why) {
        to.execute(QStringLiteral("rollback"));
        outcome.rows = 0;
        outcome.message = why + QStringLiteral("\n没有复制任何内容。");
        return outcome;
    };
    const QStringList targetMissing = exam::missingExamTables(to);
    if (targetMissing.size() == exam::tables::Exam.size()) {
        QString error;
        if (!exam::createExamTables(to, &error))
            return refuse(QStringLiteral("不能在目标数据库里建表：%1").arg(error));
    } else if (!targetMissing.isEmpty()) {
        return refuse(QStringLiteral("目标数据库只有一部分考试用的表（缺少：%1）。").arg(targetMissing.join(QStringLiteral("、"))));
    }
    // What `ostrelin init --server` puts on a server by itself: the teacher password it
    // asked for with the database id that password is bound to, and the journal's
    // secret once an exam computer has connected. The server keeps its own where it
    // has them, so the order init, then copy works; the teacher then signs in with the
    // password given at init. Any other row on the server refuses the copy.
    // The journal's secret is never copied, either way: a file's secret is readable by
    // anyone who has the program, and a server's must not land in a file. A database
    // without one makes its own when it is first needed.
    const QString passwordTable = QString::fromLatin1(TeacherPasswordTable).toLower();
    const QString identityTable = QString::fromLatin1(DatabaseIdentityTable).toLower();
    const QString journalKeyTable = exam::tables::JournalKey.toLower();
    QSet<QString> keptOnTarget;
    const qint64 passwordRows = rowsIn(to, passwordTable), identityRows = rowsIn(to, identityTable);
    const qint64 keyRows = rowsIn(to, journalKeyTable);
    if (passwordRows < 0 || identityRows < 0 || keyRows < 0)
        return refuse(QStringLiteral("读不出目标数据库里的教师密码。"));
    if (passwordRows > 0 || identityRows > 0)
        keptOnTarget << passwordTable << identityTable;
    if (keyRows > 0)
        keptOnTarget << journalKeyTable;
    QStringList copied;
    for (const QString &table : tables) {
        if (!keptOnTarget.contains(table) && table != journalKeyTable)
            copied << table;
    }
    QList<TableRows> read;
    QString error;
    if (!readTables(from, copied, &read, &error))
        return refuse(error);
    for (const TableRows &table : std::as_const(read)) {
        if (!to.hasTable(table.table))
            continue;
        exam::ExamCursor existing = to.openCursor(QStringLiteral("select count(*) as n from %1").arg(table.table));
        if (!existing.isOpen())
            return refuse(QStringLiteral("读不出目标数据库的表 %1：%2").arg(table.table, existing.error()));
        if (existing.value(QStringLiteral("n")).toLongLong() > 0)
            return refuse(QStringLiteral("目标数据库的表 %1 里已经有 %2 行。复制只往空的数据库里复制，不合并。")
                              .arg(table.table)
                              .arg(existing.value(QStringLiteral("n")).toLongLong()));
    }
    if (!createMissingTables(to, read, &error) || !insertRows(to, read, {}, &error))
        return refuse(error);
    QStringList summary;
    for (const TableRows &table : std::as_const(read))
        summary << QStringLiteral("%1 %2 行").arg(table.table).arg(table.rows.size());
    outcome.rows = rowTotal(read);
    // A server keeps the day of a result only: a time of day the file keeps after it
    // is named, never dropped unsaid (the file keeps it).
    const QStringList timesNotKept = to.isServer() ? resultsWithTimeOfDay(read) : QStringList();
    step = to.execute(QStringLiteral("commit"));
    if (!step.ok())
        return refuse(QStringLiteral("不能写入目标数据库：%1").arg(step.message));
    outcome.ok = true;
    outcome.message = QStringLiteral("已从 %1 复制到 %2：%3。").arg(from.path(), to.path(), summary.join(QStringLiteral("，")));
    if (keptOnTarget.contains(passwordTable))
        outcome.message += QStringLiteral("\n教师密码仍是目标数据库原有的（ostrelin init --server 时设定的）。");
    if (!timesNotKept.isEmpty())
        outcome.message += QStringLiteral("\n注意：服务器的考试日期只存日期，%1 条成绩日期后的时刻没有带到服务器上，"
                                          "原样留在文件 %2 里：%3")
                               .arg(timesNotKept.size())
                               .arg(from.path(), printable(timesNotKept.mid(0, 10).join(QStringLiteral("、")), 200));
    return outcome;
}

Outcome copyServerToFile(exam::ExamConnection &server, const QString &path, const QString &password)
{
    Outcome outcome;
    if (platform::checkName(path, -1).kind != platform::FileKind::Missing) {
        outcome.message = QStringLiteral("“%1”已经存在。复制到文件时只建立新文件，请换一个文件名。").arg(path);
        return outcome;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        outcome.message = QStringLiteral("不能建立文件夹“%1”。").arg(QFileInfo(path).absolutePath());
        return outcome;
    }
    // Built in a private folder beside the target: nobody can put a link where the
    // database is written, and a half-made copy never takes the name.
    const platform::BuildFolder building(path);
    if (!building.isValid()) {
        outcome.message = QStringLiteral("不能建立数据库“%1”：%2").arg(path, building.error());
        return outcome;
    }
    const QString built = building.filePath(QFileInfo(path).fileName());
    {
        QString error;
        std::unique_ptr<exam::ExamConnection> file = exam::ExamConnection::create(built, password, &error);
        if (!file) {
            outcome.message = QStringLiteral("不能建立数据库“%1”：%2").arg(path, error);
            return outcome;
        }
        outcome = copyDatabase(server, *file);
    }
    if (!outcome.ok)
        return outcome;
    if (QString why; !platform::moveFile(built, path, platform::ExistingFile::Refuse, &why)) {
        outcome.ok = false;
        outcome.message = QStringLiteral("不能写入“%1”：%2").arg(path, why);
        return outcome;
    }
    outcome.message.replace(built, path);
    return outcome;
}

Outcome runServerCommand(const QStringList &words, const exam::ExamLocation &location, const QString &databaseFile,
                         const QString &password, const QList<DemoFile> &demo, const QString &passwordFile,
                         const QString &examPasswordFile, const QDateTime &now, bool *understood)
{
    Outcome outcome;
    *understood = false;
    const QString command = words.value(0);
    const bool init = command == QLatin1String("init") && words.size() == 1;
    const bool toServer = command == QLatin1String("copy") && words.size() == 2 && words.at(1) == QLatin1String("to-server");
    const bool toFile = command == QLatin1String("copy") && words.size() == 3 && words.at(1) == QLatin1String("to-file");
    if (!init && !toServer && !toFile) {
        outcome.message = QStringLiteral("--server 只和 init 一起用；copy 后面写 to-server 或 to-file 新文件。");
        return outcome;
    }
    *understood = true;
    if (!location.server) {
        outcome.message = QStringLiteral("没有考试数据库服务器的连接设置：请在程序所在文件夹下的 DataBase/server.conf 里写上连接串"
                                         "（例如 host=192.0.2.10 dbname=pellinor user=pellinor），或设置环境变量 %1。")
                              .arg(QString::fromLatin1(exam::ServerSettingVariable));
        return outcome;
    }
    if (!location.problem.isEmpty()) {
        outcome.message = location.problem;
        return outcome;
    }
    if (init)
        return initServer(location, demo, passwordFile, examPasswordFile, now);
    QString error;
    std::unique_ptr<exam::ExamConnection> server = exam::ExamConnection::connectServer(location.connectionString, &error);
    if (!server) {
        outcome.message = error;
        return outcome;
    }
    if (server->usesExamFunctions()) {
        outcome.message = exam::ownerAccountNeeded();
        return outcome;
    }
    std::unique_ptr<exam::ExamConnection> file;
    if (toServer) {
        file = exam::openExamDatabase(databaseFile, password, &error);
        if (!file) {
            outcome.message = error;
            return outcome;
        }
    }
    exam::ExamConnection &source = toServer ? *file : *server;
    if (!requireTeacherPassword(source, passwordFile, now, &error)) {
        outcome.message = error + QStringLiteral("\n没有复制任何内容。");
        return outcome;
    }
    if (toFile)
        return copyServerToFile(*server, words.at(2), password);
    return copyDatabase(*file, *server);
}

} // namespace ostrelin
