/*
 * Decides where the exam database lives and opens it. examLocation takes the setting in a fixed
 * order: the room's root-owned file at roomSettingFile(), then the PELLINOR_EXAM_SERVER variable,
 * then the user's own DataBase/server.conf; with none of them it keeps the file location from
 * fileLocation. Each source is checked for owner and permissions before its text becomes a libpq
 * connection string, and any failure is kept in ExamLocation::problem. openExamLocation hands that
 * problem back as the error and opens nothing. The room-file override is process-wide state shared
 * by roomSettingFile and setRoomSettingFile.
 */
#include "ExamLocation.h"

#include "ExamConnection.h"
#include "ExamFileUpgrade.h"
#include "ExamSchema.h"

#include "platform/FileSafety.h"

#include "platform/PostgresCalls.h"   // libpq, loaded when a server is first used

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace exam {

namespace {

// A connection string is a line or two; anything larger is not a settings file.
constexpr qint64 MaxSettingBytes = 64 * 1024;

// Marks a server's place: serverPlace puts it in front, isServerPlace tests for it, and a
// connection string libpq cannot parse gives the bare prefix.
const QString PlacePrefix = QStringLiteral("postgresql:");

// The connection string of a settings file: its lines without blank and comment lines.
QString connectionStringOf(const QByteArray &content)
{
    // Lines are trimmed before the '#' test, so an indented comment is dropped too, and kept lines
    // are joined by single spaces: "host=a\n# x\n dbname=b" gives "host=a dbname=b". A file of
    // only comments gives an empty string, which examLocation reports as an empty setting.
    QStringList parts;
    for (const QByteArray &line : content.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#')))
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

// Empty when libpq reads the string, else its complaint.
QString connectionStringProblem(const QString &connectionString)
{
    // PQconninfoParse only parses; nothing connects here. A null result without a message is
    // reported as out of memory.
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionString.toUtf8().constData(), &message);
    QString problem;
    if (!options)
        problem = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
    PQconninfoFree(options);
    PQfreemem(message);
    return problem;
}

// A function-local static, made on first use; empty means no override, so roomSettingFile falls
// back to RoomSettingFile.
QString &roomSettingOverride()
{
    static QString path;
    return path;
}

// Whether a file or folder is root's alone: owned by root, writable by nobody else.
bool rootsAlone(const struct stat &status)
{
    // 0022 is the group- and other-write bits: mode 0644 owned by uid 0 passes, 0664 fails.
    return status.st_uid == 0 && (status.st_mode & 0022) == 0;
}

// The room's setting file read as root's: its content, or why it cannot be trusted
// (in Chinese). Nothing when there is no such file.
std::optional<QByteArray> readRoomSetting(const QString &file, QString *problem)
{
    // Nothing is returned only when lstat reports that the name does not exist; any other lstat
    // failure goes on to the checks and ends in a refusal. A refusal returns an empty array with
    // *problem set, so callers must test the problem, not only the optional.
    const QByteArray name = QFile::encodeName(file);
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 && errno == ENOENT)
        return std::nullopt;
    auto refuse = [&](const QString &why) {
        *problem = QStringLiteral("考试室的连接设置“%1”%2，所以没有使用它，也没有改用别的设置。"
                                  "请管理员用 root 建立这个文件（chown root:root，chmod 644），放在只有 root 能写的文件夹里。")
                       .arg(file, why);
        return std::optional<QByteArray>(QByteArray());
    };
    struct stat folder {};
    // The folder is examined with lstat, so a folder reached through a symbolic link fails S_ISDIR
    // and is refused.
    if (::lstat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)
        || !rootsAlone(folder))
        return refuse(QStringLiteral("所在的文件夹不是只有 root 能写的"));
    // O_NOFOLLOW makes open fail with ELOOP when the name is a symbolic link. O_NONBLOCK keeps a
    // FIFO at that name from blocking the open, and the fstat check then refuses it as not a
    // regular file.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(errno == ELOOP ? QStringLiteral("是一个符号链接") : QStringLiteral("读不了"));
    struct stat status {};
    QByteArray content;
    QString why;
    // The checks use fstat on the opened descriptor, so they describe the very file that is read,
    // not whatever the name points to afterwards.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        why = QStringLiteral("不是普通文件");
    else if (!rootsAlone(status))
        why = QStringLiteral("不属于 root，或者别的用户也能改写");
    else if (status.st_size > MaxSettingBytes)
        why = QStringLiteral("太大");
    else {
        // Reads exactly the size fstat gave, with pread at explicit offsets, and retries on EINTR.
        // An error or an early end of file leaves got short, which is refused as unreadable: a
        // file that shrinks from 100 to 60 bytes between fstat and the read is refused.
        content.resize(qsizetype(status.st_size));
        qint64 got = 0;
        while (got < status.st_size) {
            const ssize_t n = ::pread(fd, content.data() + got, size_t(status.st_size - got), got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (got != status.st_size)
            why = QStringLiteral("读不了");
    }
    ::close(fd);
    if (!why.isEmpty())
        return refuse(why);
    return content;
}

} // namespace

QString roomSettingFile()
{
    return roomSettingOverride().isEmpty() ? QString::fromLatin1(RoomSettingFile) : roomSettingOverride();
}

void setRoomSettingFile(const QString &path)
{
    roomSettingOverride() = path;
}

// Same as describe(); for a server the place leaves the password out, so the journal never holds
// it.
QString ExamLocation::journalName() const
{
    return server ? serverPlace(connectionString) : file;
}

QString ExamLocation::describe() const
{
    return server ? serverPlace(connectionString) : file;
}

QString serverSettingFile(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("DataBase/server.conf"));
}

// With server false and no problem, openExamLocation opens this file.
ExamLocation fileLocation(const QString &databaseFile, const QString &password)
{
    ExamLocation location;
    location.file = databaseFile;
    location.password = password;
    return location;
}

ExamLocation examLocation(const QString &baseFolder, const QString &databaseFile, const QString &password)
{
    ExamLocation location = fileLocation(databaseFile, password);
    const QString variable = qEnvironmentVariable(ServerSettingVariable).trimmed();
    QString roomProblem;
    const QString roomFile = roomSettingFile();
    // The room's file wins even when it is broken: its problem returns at once, so neither the
    // variable nor the user's file is consulted.
    if (const std::optional<QByteArray> room = readRoomSetting(roomFile, &roomProblem)) {
        location.server = true;
        location.settingSource = roomFile;
        if (!roomProblem.isEmpty()) {
            location.problem = roomProblem;
            return location;
        }
        location.connectionString = connectionStringOf(*room);
        // libpq fills what a connection string leaves out from the environment, which
        // the account that sits the exam owns (PGHOSTADDR would send the connection to
        // a server of the student's own under the room's host name), and the C
        // library's resolver takes host aliases and search domains from it
        // (HOSTALIASES would map a one-word host name elsewhere): the room's setting
        // alone decides.
        for (const char *variable : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "PGSERVICE",
                                     "PGSERVICEFILE", "PGSYSCONFDIR", "PGSSLMODE", "PGSSLROOTCERT", "PGSSLCERT",
                                     "PGSSLKEY", "PGSSLCRL", "PGREQUIRESSL", "PGGSSENCMODE", "PGOPTIONS",
                                     "PGTARGETSESSIONATTRS", "PGREQUIREAUTH", "PGCHANNELBINDING", "HOSTALIASES",
                                     "LOCALDOMAIN", "RES_OPTIONS"})
            qunsetenv(variable);
    } else if (!variable.isEmpty()) {
        // The variable is used as the whole connection string, only trimmed, without dropping
        // comment lines.
        location.server = true;
        location.connectionString = variable;
        location.settingSource = QString::fromLatin1(ServerSettingVariable);
    } else {
        const QString settingFile = serverSettingFile(baseFolder);
        // The setting decides where every result goes and whom the program logs in
        // as: only a file of the user running the program counts, read without
        // following a link, its owner and permissions taken from the file read.
        platform::FileCheck check;
        unsigned permissions = 0;
        const std::optional<QByteArray> content =
            platform::readOwnFile(settingFile, MaxSettingBytes, &check, &permissions);
        // A missing user file leaves the default file location, with no problem.
        if (check.kind == platform::FileKind::Missing)
            return location;
        location.server = true;
        location.settingSource = settingFile;
        if (check.kind == platform::FileKind::OtherOwner) {
            location.problem = QStringLiteral("考试数据库服务器的连接设置“%1”属于另一个用户，不是运行本程序的用户的文件，"
                                              "所以没有使用它（别人写进去的设置可能把成绩送到别处）。"
                                              "请由运行本程序的用户建立这个文件，再运行 chmod 600 %1。")
                                   .arg(settingFile);
            return location;
        }
        if (!content) {
            location.problem = QStringLiteral("读不了考试数据库服务器的连接设置“%1”：%2。")
                                   .arg(settingFile, platform::describeFileKind(check.kind));
            return location;
        }
        // 0077 is any group or other bit: 0640 is refused, 0600 accepted.
        if ((permissions & 0077) != 0) {
            location.problem = QStringLiteral("考试数据库服务器的连接设置“%1”别的用户也能读（其中可能有密码），"
                                              "所以没有使用它。请运行 chmod 600 %1，密码最好放在 ~/.pgpass 里。")
                                   .arg(settingFile);
            return location;
        }
        location.connectionString = connectionStringOf(*content);
    }
    // Whichever source was chosen passes three checks in turn: non-empty, libpq loaded, string
    // parses. Only the first that fails is reported.
    if (location.connectionString.isEmpty()) {
        location.problem = QStringLiteral("考试数据库服务器的连接设置“%1”是空的。").arg(location.settingSource);
    } else if (!platform::libpq().isLoaded()) {
        location.problem = QStringLiteral("设置了考试数据库服务器（“%1”），但是%2。请安装 Debian 的 libpq5 软件包。")
                               .arg(location.settingSource, platform::libpq().errorString());
    } else if (const QString problem = connectionStringProblem(location.connectionString); !problem.isEmpty()) {
        location.problem = QStringLiteral("考试数据库服务器的连接设置“%1”写得不对：%2")
                               .arg(location.settingSource, problem);
    }
    return location;
}

// Keywords are listed in this fixed order, not the string's, and a keyword the string leaves empty
// is skipped: "dbname=exam host=h password=x" gives "postgresql:host=h dbname=exam".
QString serverPlace(const QString &connectionString)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionString.toUtf8().constData(), &message);
    PQfreemem(message);
    if (!options)
        return PlacePrefix;
    QStringList parts;
    for (const char *keyword : {"service", "host", "hostaddr", "port", "dbname", "user"}) {
        for (PQconninfoOption *option = options; option->keyword; ++option) {
            if (qstrcmp(option->keyword, keyword) == 0 && option->val && *option->val)
                parts << QStringLiteral("%1=%2").arg(QString::fromLatin1(keyword), QString::fromUtf8(option->val));
        }
    }
    PQconninfoFree(options);
    return PlacePrefix + parts.join(QLatin1Char(' '));
}

bool isServerPlace(const QString &name)
{
    return name.startsWith(PlacePrefix);
}

// The notice is cleared first, so no text from an earlier call survives.
std::unique_ptr<ExamConnection> openExamLocation(const ExamLocation &location, QString *error, QString *notice,
                                                 const LockWait *lockWait)
{
    if (notice)
        notice->clear();
    if (!location.problem.isEmpty()) {
        if (error)
            *error = location.problem;
        return nullptr;
    }
    if (!location.server) {
        std::unique_ptr<ExamConnection> db = openExamDatabase(location.file, location.password, error, lockWait);
        if (db) {
            // The upgrade runs on every successful file open. Its outcome goes only to the notice;
            // the connection is returned even when a needed conversion failed.
            const FileUpgrade upgrade = upgradeExamFile(*db);
            if (notice)
                *notice = upgrade.describe(location.file);
        }
        return db;
    }
    std::unique_ptr<ExamConnection> db = ExamConnection::connectServer(location.connectionString, error);
    if (!db)
        return nullptr;
    // A server that connects but lacks the exam's tables gives null; the connection closes as db
    // leaves scope.
    const QStringList missing = missingExamTables(*db);
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("考试数据库服务器 %1 上还没有考试用的表（缺少：%2），请先运行 ostrelin init --server。")
                         .arg(location.describe(), missing.join(QStringLiteral("、")));
        return nullptr;
    }
    return db;
}

} // namespace exam
