#include "ExamDatabase.h"

#include "ExamConnection.h"
#include "ExamStatements.h"

#include "Paths.h"
#include "Seams.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace exam {

namespace {

std::unique_ptr<ExamConnection> &processConnection()
{
    static std::unique_ptr<ExamConnection> connection;
    return connection;
}

// A path written with '/' whose folder or file names may differ in case from what is
// on disk (the connection string says "DataBase\KORVANE.mdb"): each missing component
// is looked up without regard to case.
QString existingPathIgnoringCase(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QString parent = QFileInfo(path).path();
    if (parent == path)
        return path;
    const QString resolvedParent = existingPathIgnoringCase(parent);
    const QString name = QFileInfo(path).fileName();
    const QStringList entries = QDir(resolvedParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(resolvedParent).filePath(entry);
    }
    return QDir(resolvedParent).filePath(name);
}

// An empty file or some other database opens as well; only a file that holds the
// exam's four tables is the exam database.
bool holdsExamTables(ExamConnection &db)
{
    ExamCursor tables = db.openCursor(QStringLiteral(
        "select count(*) as n from sqlite_master where type='table' and lower(name) in "
        "('tblstudent','tblsubjectjudge','tblsubjectselect','tblgrade')"));
    return tables.isOpen() && tables.value(QStringLiteral("n")).toInt() == 4;
}

} // namespace

QString examDatabaseFile()
{
    return parseConnectionString(examConnectionString(platform::applicationPath())).dataSource;
}

QString existingExamDatabaseFile()
{
    return existingPathIgnoringCase(examDatabaseFile());
}

QString examDatabasePassword()
{
    return parseConnectionString(examConnectionString(platform::applicationPath())).password;
}

ExamConnection *ExamDb()
{
    std::unique_ptr<ExamConnection> &connection = processConnection();
    if (!connection) {
        connection = ExamConnection::open(existingExamDatabaseFile(), examDatabasePassword());
        if (connection && !holdsExamTables(*connection))
            connection.reset();
    }
    return connection.get();
}

ExamConnection *openExamDbOrWarn(QWidget *parent)
{
    ExamConnection *connection = ExamDb();
    if (!connection) {
        platform::MessageRequest request;
        request.parent = parent;
        request.text = QStringLiteral("数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！");
        request.icon = platform::MessageIcon::Exclamation;
        request.buttons = platform::MessageButtons::Ok;
        platform::showMessage(request);
    }
    return connection;
}

void closeExamDbForTesting()
{
    processConnection().reset();
}

} // namespace exam
