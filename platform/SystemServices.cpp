#include "SystemServices.h"

#include "FileSafety.h"
#include "Paths.h"
#include "Seams.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Every application name of the program shares one organisation, so its settings
// live together in the user's configuration folder (Pellinor/<application>.conf).
constexpr auto SettingsOrganization = "Pellinor";

// A settings file holds a few short values; anything larger is not ours.
constexpr qint64 MaxSettingsBytes = 1024 * 1024;

// Where QSettings keeps an application's settings on this platform (the same file
// as before, so settings saved earlier are found).
QString settingsFile(const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(SettingsOrganization) + QLatin1Char('/') + application + QStringLiteral(".conf");
}

// The settings of one application, read and changed in a private copy. QSettings
// opens its file by name, following a link, waiting on a FIFO, and it writes
// through a link to the file the link points at; so the user's file is read only
// when it is a regular file of this user (readOwnFile) and replaced with
// writeFileReplacing, and QSettings sees only the copy in a private folder.
class SettingsCopy {
public:
    explicit SettingsCopy(const QString &application) : file_(settingsFile(application))
    {
        FileCheck there;
        const std::optional<QByteArray> bytes = readOwnFile(file_, MaxSettingsBytes, &there);
        if ((!bytes && there.kind != FileKind::Missing) || !folder_.isValid())
            return;
        copy_ = folder_.filePath(QStringLiteral("settings.conf"));
        usable_ = writeFileReplacing(copy_, bytes.value_or(QByteArray()), nullptr, 0600);
    }

    bool usable() const { return usable_; }
    QString copy() const { return copy_; }

    // Puts the changed copy in the place of the user's file.
    bool save() const
    {
        const std::optional<QByteArray> bytes = readRegularFile(copy_, MaxSettingsBytes);
        return bytes && QDir().mkpath(QFileInfo(file_).absolutePath()) && writeFileReplacing(file_, *bytes, nullptr, 0600);
    }

private:
    QString file_;
    QTemporaryDir folder_;
    QString copy_;
    bool usable_ = false;
};

} // namespace

QVariant GetSetting(const QString &application, const QString &section, const QString &key,
                    const QVariant &defaultValue)
{
    const SettingsCopy stored(application);
    if (!stored.usable())
        return defaultValue;
    QSettings settings(stored.copy(), QSettings::IniFormat);
    settings.beginGroup(section);
    return settings.value(key, defaultValue);
}

void SaveSetting(const QString &application, const QString &section, const QString &key,
                 const QVariant &value)
{
    // A link, a FIFO or another user's file at the settings' name: nothing is saved.
    const SettingsCopy stored(application);
    if (!stored.usable())
        return;
    {
        QSettings settings(stored.copy(), QSettings::IniFormat);
        settings.beginGroup(section);
        settings.setValue(key, value);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return;
    }
    stored.save();   // on disk now: a crash later loses nothing
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name)
{
    const QByteArray folder = QFileInfo(applicationPath()).canonicalFilePath().toUtf8();
    const QByteArray scope = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    // Hashed as well, so any name fits the 107 bytes an abstract address may have.
    const QByteArray label = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    address_ = "pellinor-single-instance/" + label + '/' + scope;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

bool SingleInstanceGuard::tryAcquire()
{
    if (socket_ >= 0)
        return true;
    // Close-on-exec: a program this copy starts (the management program) must
    // not inherit the name and keep it after this copy has ended.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const qsizetype length = qMin<qsizetype>(address_.size(), qsizetype(sizeof address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, address_.constData(), size_t(length));   // sun_path[0] = 0: abstract
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(length));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) == 0) {
        socket_ = fd;
        return true;
    }
    const int why = errno;
    ::close(fd);
    if (why == EADDRINUSE)
        return false;
    std::fprintf(stderr, "pellinor: single-instance check unavailable (%s); starting anyway\n", std::strerror(why));
    return true;
}

void SingleInstanceGuard::release()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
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

namespace {
bool programEnding = false;   // the user-interface thread's alone
}

void MarkProgramEnding() { programEnding = true; }

bool ProgramEnding() { return programEnding; }

} // namespace platform
