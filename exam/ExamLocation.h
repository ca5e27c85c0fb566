#pragma once
// Where the exam database is: the encrypted file below the program's folder (the
// default, which needs no setting) or a classroom's PostgreSQL server, named by the
// connection setting. The setting is the room's file /etc/pellinor/server.conf when it
// is there, else the file DataBase/server.conf beside the program, holding a libpq
// connection string ("host=… dbname=… user=…", '#' starts a comment line), or the
// environment variable PELLINOR_EXAM_SERVER, which overrides DataBase/server.conf.
// Passwords belong in ~/.pgpass; a settings file that other users could read is
// refused, so a password written into it stays its owner's.
#include <QString>

#include <memory>

namespace exam {

class ExamConnection;
struct LockWait;

inline constexpr char ServerSettingVariable[] = "PELLINOR_EXAM_SERVER";

// The room's setting, made by the computer's administrator: when this file is there
// it alone names the exam database, over PELLINOR_EXAM_SERVER and DataBase/server.conf
// (which the account that sits the exam owns, so a student could point the program at
// a server of their own with either). It is trusted only as root's: a regular file
// (no link) owned by root and writable by nobody else, in a folder owned by root and
// writable by nobody else; otherwise nothing opens (a planted or loosened file must
// not fall back to what a student set). Readable by everyone, so it holds no
// password (that is in ~/.pgpass).
inline constexpr char RoomSettingFile[] = "/etc/pellinor/server.conf";
// The room's setting file examLocation reads (RoomSettingFile unless a test set another).
QString roomSettingFile();
void setRoomSettingFile(const QString &path);

struct ExamLocation {
    bool server = false;
    QString file;               // the database file (the file's place)
    QString password;           // the file's password
    QString connectionString;   // the server's libpq connection string
    QString settingSource;      // the settings file or variable that named the server
    QString problem;            // why the setting cannot be used, in Chinese; nothing opens then

    // What the results journal names this database by: the file, or the server's place.
    QString journalName() const;
    // For messages: the file, or the server's place.
    QString describe() const;
};

// <baseFolder>/DataBase/server.conf.
QString serverSettingFile(const QString &baseFolder);

// The file location of the connection string, or the server when the setting names one.
ExamLocation examLocation(const QString &baseFolder, const QString &databaseFile, const QString &password);
ExamLocation fileLocation(const QString &databaseFile, const QString &password);

// The server's place, "postgresql:host=… port=… dbname=… user=…" with the parts the
// connection string gives and never its password: ExamConnection::path() of a server.
QString serverPlace(const QString &connectionString);
bool isServerPlace(const QString &name);

// Opens the exam database of a location and checks it holds the exam's tables. Null on
// failure, with one sentence in Chinese naming the file or the server and the problem.
// A file of the previous version is converted here (ExamFileUpgrade.h); what was
// done, or why a needed conversion was not, goes to *notice (empty otherwise). A file
// locked by another program is waited for as *lockWait says (ExamConnection::open).
std::unique_ptr<ExamConnection> openExamLocation(const ExamLocation &location, QString *error,
                                                 QString *notice = nullptr, const LockWait *lockWait = nullptr);

} // namespace exam
