#include "SystemServices.h"

#include "Paths.h"
#include "Seams.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>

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
