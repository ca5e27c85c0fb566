#pragma once
// Per-user settings, the single-instance guard and starting other programs.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>

class QLockFile;

namespace platform {

// Per-user settings store keyed by application / section / key, kept in the
// user's configuration folder (Pellinor/<application>.conf, one group a section)
// and written at once.
QVariant GetSetting(const QString &application, const QString &section, const QString &key,
                    const QVariant &defaultValue = {});
void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QVariant &value);

// Only one copy of the program runs on a computer. The guard holds a lock file;
// a copy that crashed leaves a stale lock that the next start takes over.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name = QStringLiteral("pellinor"));
    ~SingleInstanceGuard();
    bool tryAcquire();   // false: another copy runs
private:
    QString lockFilePath_;
    std::unique_ptr<QLockFile> lock_;
};

// Starts a program found beside the executable (application path + "/" + name),
// detached. False when it is absent or cannot be started.
bool StartProgramBeside(const QString &name);

// Opens a web address through the desktop, with no shell in between.
bool OpenWebAddress(const QUrl &url);

} // namespace platform
