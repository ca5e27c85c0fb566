#pragma once
// Per-user settings, the single-instance guard and starting other programs.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QByteArray>

namespace platform {

// Per-user settings store keyed by application / section / key, kept in the
// user's configuration folder (Pellinor/<application>.conf, one group a section)
// and written at once.
QVariant GetSetting(const QString &application, const QString &section, const QString &key,
                    const QVariant &defaultValue = {});
void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QVariant &value);

// Only one copy of the program runs on a computer, whoever started it. The
// guard binds a name in the kernel's abstract socket namespace, which every
// account of the machine shares and which holds no file: the name is freed the
// moment its process ends, however it ends, so nothing can go stale, no file
// or folder left at some path can block a start, and no user's temporary
// folder or permissions separate two copies. The name carries the program's
// folder: copies installed in different folders write their own movie files
// and use their own exam database, and so do not clash.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name = QStringLiteral("pellinor"));
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;
    // False: another copy runs. When the machine offers no such names at all,
    // the program is let start rather than refused for ever.
    bool tryAcquire();
    void release();
private:
    QByteArray address_;   // the abstract name, without its leading NUL
    int socket_ = -1;
};

// Starts a program found beside the executable (application path + "/" + name),
// detached. False when it is absent or cannot be started.
bool StartProgramBeside(const QString &name);

// Opens a web address through the desktop, with no shell in between.
bool OpenWebAddress(const QUrl &url);

// The system has asked the program to end (shutdown, logout, kill): from then on a
// window that would ask before closing closes without asking, since nobody may be
// there to answer and the system waits only so long.
void MarkProgramEnding();
bool ProgramEnding();

} // namespace platform
