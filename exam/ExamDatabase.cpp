#include "ExamDatabase.h"

#include "ExamConnection.h"
#include "ExamLocation.h"
#include "ExamSchema.h"
#include "ExamStatements.h"

#include "platform/Paths.h"
#include "platform/Seams.h"

#include <future>
#include <memory>
#include <mutex>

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

// The opening started by openExamDbInBackground(), until ExamDb() takes it over.
struct BackgroundOpen {
    std::mutex mutex;
    bool started = false;
    std::future<std::unique_ptr<ExamConnection>> connection;
};

BackgroundOpen &backgroundOpen()
{
    static BackgroundOpen open;
    return open;
}

// The connection the background opening made (waiting for it if need be), once;
// null when there was none or it failed.
std::unique_ptr<ExamConnection> takeBackgroundConnection()
{
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (!background.connection.valid())
        return nullptr;
    return background.connection.get();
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
    if (!connection)
        connection = takeBackgroundConnection();
    if (!connection) {
        // Checked at every open, so a damaged or foreign file takes no result.
        connection = openExamLocation(currentExamLocation(), &lastProblem());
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
    // The location is found here, on the calling thread; the thread only opens it.
    // A failure's reason is not kept: ExamDb() opens again and words it then.
    background.connection = std::async(std::launch::async, [location = currentExamLocation()] {
        return openExamLocation(location, nullptr);
    });
}

ExamConnection *openExamDbOrWarn(QWidget *parent)
{
    ExamConnection *connection = ExamDb();
    if (!connection) {
        platform::MessageRequest request;
        request.parent = parent;
        request.text = QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！");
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

void closeExamDbForTesting()
{
    processConnection().reset();
    BackgroundOpen &background = backgroundOpen();
    std::lock_guard lock(background.mutex);
    if (background.connection.valid())
        background.connection.get().reset();
    background.started = false;
}

} // namespace exam
