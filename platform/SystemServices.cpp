#include "SystemServices.h"

#include "Paths.h"
#include "Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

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
    lock_ = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/pellinor-") + safeName
                                        + QStringLiteral(".lock"));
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
