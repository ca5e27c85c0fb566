#pragma once
// The examination's one connection to its database, ExamDb, open for the life of the
// process. The database file is found through the connection string, below the
// application path.
#include <QString>

class QWidget;

namespace exam {

class ExamConnection;
struct ExamLocation;

// "<application path>/DataBase/KORVANE.mdb", as the connection string names it.
QString examDatabaseFile();
// examDatabaseFile() with its folder and file names as spelled on disk (matched without
// regard to case): the file ExamDb() opens.
QString existingExamDatabaseFile();
// The password of the exam database, from the connection string.
QString examDatabasePassword();

// Where ExamDb() finds the database: the file above, or the classroom server when the
// connection setting (DataBase/server.conf, PELLINOR_EXAM_SERVER) names one.
ExamLocation currentExamLocation();

// The process-wide connection, opened on first use. Null while the database cannot be
// opened (missing file, wrong password, server unreachable or refusing the login); a
// later call tries again.
// While another program holds the file locked, a call waits for it BusyTimeoutMs at
// most in all, on platform::seams().monotonicMs(), the background opening's wait included.
ExamConnection *ExamDb();

// Starts opening the process-wide connection to the database file on a thread of
// its own (the main menu calls it once it shows), so that the login finds the
// database open instead of waiting while its key is derived. ExamDb() takes that
// connection over, waiting for the opening if it is still under way, when the
// setting still names that file and the file at its name is still the one opened;
// otherwise (and when the opening failed) ExamDb() opens the database itself and
// reports as it always does. Nothing for a classroom server, nor when ExamDb() has
// opened the database already. Later calls do nothing.
void openExamDbInBackground();

// Whether ExamDb()'s last attempt failed because the classroom server takes no more
// connections (serverConnectionsFull): the exam then says so rather than that the
// setting is wrong.
bool examDbRefusedAsFull();

// ExamDb(), showing "数据库连接设置不正确或数据库文件已经不在指定的位置,请与供应商联系！"
// (exclamation, OK) when the database cannot be opened, or ServerConnectionsFullText
// when the server takes no more connections. The caller goes on without the exam
// when this returns null.
ExamConnection *openExamDbOrWarn(QWidget *parent = nullptr);

// Waits until a background opening under way has finished, without taking it over.
void waitForBackgroundOpeningForTesting();

// Closes the process-wide connection (and one opened in the background and not yet
// taken over) so a test can open another database.
void closeExamDbForTesting();

} // namespace exam
