#include "SystemServices.h"

#include "Paths.h"
#include "Seams.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSysInfo>

namespace platform {

namespace {

// Every application name of the program shares one organisation, so its settings
// live together in the user's configuration folder (Pellinor/<application>.conf).
constexpr auto SettingsOrganization = "Pellinor";

} // namespace

QVariant GetSetting(const QString &application, const QString &section, const QString &key,
                    const QVariant &defaultValue)
{
    QSettings settings(QString::fromLatin1(SettingsOrganization), application);
    settings.beginGroup(section);
    return settings.value(key, defaultValue);
}

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QVariant &value)
{
    QSettings settings(QString::fromLatin1(SettingsOrganization), application);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();   // on disk now: a crash later loses nothing
}

// The lock lives in the machine's temporary folder, shared by every user, so a
// copy started by anyone on the computer sees it.
SingleInstanceGuard::SingleInstanceGuard(const QString &name)
{
    QString safeName = name;
    safeName.replace(QLatin1Char('/'), QLatin1Char('_'));
    lockFilePath_ = QDir::tempPath() + QStringLiteral("/pellinor-") + safeName + QStringLiteral(".lock");
    lock_ = std::make_unique<QLockFile>(lockFilePath_);
    // A lock is stale only when the process that holds it is gone, never because
    // of its age: a copy that has run for days still holds it.
    lock_->setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;   // QLockFile unlocks when destroyed

bool SingleInstanceGuard::tryAcquire()
{
    if (lock_->isLocked())
        return true;
    // tryLock removes a lock left by a process that no longer runs and takes it.
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() != QLockFile::LockFailedError)
        return false;
    // QLockFile cannot judge a lock file it cannot read (cut short by a crash or
    // a power cut) or one written under another host name (the computer has been
    // renamed since), and would refuse every later start. Such a file is removed
    // once it is older than a copy needs to write it, unless a running copy still
    // holds it: removeStaleLockFile leaves a file that is natively locked.
    qint64 pid = 0;
    QString host;
    QString application;
    const bool readable = lock_->getLockInfo(&pid, &host, &application);
    if (readable && (host.isEmpty() || host == QSysInfo::machineHostName()))
        return false;   // a copy on this computer holds it
    constexpr qint64 WritingGraceSeconds = 2;
    const QDateTime written = QFileInfo(lockFilePath_).lastModified();
    if (!written.isValid() || written.secsTo(QDateTime::currentDateTime()) < WritingGraceSeconds)
        return false;
    if (!lock_->removeStaleLockFile())
        return false;
    return lock_->tryLock(0);
}

bool StartProgramBeside(const QString &name)
{
    const QString program = mediaPath(QLatin1Char('/') + name);
    const QFileInfo info(program);
    if (!info.isFile())
        return false;
    return seams().startProgram(info.absoluteFilePath(), {});
}

bool OpenWebAddress(const QUrl &url)
{
    // Only web and mail addresses: a file or program address handed to the
    // desktop would start whatever it names.
    static const QStringList allowedSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                               QStringLiteral("mailto")};
    if (!url.isValid() || !allowedSchemes.contains(url.scheme().toLower()))
        return false;
    return seams().openUrl(url);
}

} // namespace platform
