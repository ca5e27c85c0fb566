#include "ExamDatabase.h"

#include "ExamConnection.h"
#include "ExamLocation.h"
#include "ExamSchema.h"
#include "ExamStatements.h"

#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QFile>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace exam {

namespace {

std::unique_ptr<ExamConnection> &processConnection()
{
    static std::unique_ptr<ExamConnection> connection;
    return connection;
}

// Why the last attempt to open the database failed, in Chinese, naming the file.
QString &lastProblem()
{
    static QString problem;
    return problem;
}

// Which file a path names: its device and inode; nothing when none is there.
using FileIdentity = std::pair<dev_t, ino_t>;
std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// What the background opening made: the connection, where, and the file it opened.
struct BackgroundConnection {
    std::unique_ptr<ExamConnection> connection;
    ExamLocation location;
    std::optional<FileIdentity> file;
};

// The opening started by openExamDbInBackground(), until ExamDb() takes it over.
struct BackgroundOpen {
    std::mutex mutex;
    bool started = false;
    std::future<BackgroundConnection> opened;
};

BackgroundOpen &backgroundOpen()
{
    // Never destroyed: a connection not taken over would be closed while the program's
    // statics go, after SQLCipher's crypto library has cleaned up at exit, and crash
    // it; the system reclaims it with the process.
    static BackgroundOpen *const open = new BackgroundOpen;
    return *open;
}

// The connection the background opening made (waiting for it if need be), once;
// null when there was none, it failed, or it is no longer the database the
// connection setting names: the file may have been replaced since (ostrelin init
// --force, a backup put back), and the exam must use the one there now.
std::unique_ptr<ExamConnection> takeBackgroundConnection()
{
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (!background.opened.valid())
        return nullptr;
    BackgroundConnection opened = background.opened.get();
    if (!opened.connection)
        return nullptr;
    const ExamLocation now = currentExamLocation();
    if (now.server || !now.problem.isEmpty() || now.file != opened.location.file
        || now.password != opened.location.password || fileIdentity(now.file) != opened.file)
        return nullptr;
    return std::move(opened.connection);
}

// A wait for another program's lock of the busy time from now, on the program's
// monotonic clock.
LockWait lockWaitFromNow()
{
    LockWait wait;
    wait.clockMs = [] { return platform::seams().monotonicMs(); };
    wait.deadlineMs = wait.clockMs() + BusyTimeoutMs;
    return wait;
}

} // namespace

QString examDatabaseFile()
{
    return parseConnectionString(examConnectionString(platform::applicationPath())).dataSource;
}

QString existingExamDatabaseFile()
{
    // The connection string says "DataBase\KORVANE.mdb"; the folder and file on
    // disk may be spelled in other letter case.
    return platform::existingPathIgnoringCase(examDatabaseFile());
}

QString examDatabasePassword()
{
    return parseConnectionString(examConnectionString(platform::applicationPath())).password;
}

ExamLocation currentExamLocation()
{
    return examLocation(platform::applicationPath(), existingExamDatabaseFile(), examDatabasePassword());
}

ExamConnection *ExamDb()
{
    std::unique_ptr<ExamConnection> &connection = processConnection();
    if (connection)
        return connection.get();
    // A file locked by another program holds the caller up for the busy time at most,
    // the wait for the background opening included: when that one gave up on the lock
    // meanwhile, opening again gets only what is left.
    const LockWait wait = lockWaitFromNow();
    connection = takeBackgroundConnection();
    if (!connection) {
        // Checked at every open, so a damaged or foreign file takes no result.
        connection = openExamLocation(currentExamLocation(), &lastProblem(), nullptr, &wait);
    }
    return connection.get();
}

void openExamDbInBackground()
{
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (background.started)
        return;
    background.started = true;
    if (processConnection())
        return;   // the login came first and opened it
    // Only the file: its key is what takes long. A server answers a login at once,
    // and one that is away would hold the thread (and the program's end) for its
    // connection timeout.
    const ExamLocation location = currentExamLocation();
    if (location.server || !location.problem.isEmpty())
        return;
    // A failure's reason is not kept: ExamDb() opens again and words it then. The
    // file is looked at before and after: one replaced meanwhile is not taken.
    background.opened = std::async(std::launch::async, [location, wait = lockWaitFromNow()] {
        BackgroundConnection opened;
        const std::optional<FileIdentity> before = fileIdentity(location.file);
        opened.connection = openExamLocation(location, nullptr, nullptr, &wait);
        opened.file = fileIdentity(location.file);
        if (!before || before != opened.file)
            opened.connection.reset();
        opened.location = location;
        return opened;
    });
}

bool examDbRefusedAsFull()
{
    return serverConnectionsFull(lastProblem());
}

ExamConnection *openExamDbOrWarn(QWidget *parent)
{
    ExamConnection *connection = ExamDb();
    if (!connection) {
        platform::MessageRequest request;
        request.parent = parent;
        request.text = examDbRefusedAsFull()
                           ? ServerConnectionsFullText
                           : QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！");
        // Below it, which file is wrong and how, so a teacher can mend it.
        if (!lastProblem().isEmpty())
            request.detail = lastProblem() + (currentExamLocation().server
                                                  ? QStringLiteral("请老师检查考试数据库服务器是否开着，以及连接设置是否正确。")
                                                  : QStringLiteral("请老师用考试管理程序 ostrelin 检查或重新建立这个数据库。"));
        request.icon = platform::MessageIcon::Exclamation;
        request.buttons = platform::MessageButtons::Ok;
        platform::showMessage(request);
    }
    return connection;
}

void waitForBackgroundOpeningForTesting()
{
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (background.opened.valid())
        background.opened.wait();
}

void closeExamDbForTesting()
{
    processConnection().reset();
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (background.opened.valid())
        background.opened.get();
    background.started = false;
}

} // namespace exam
