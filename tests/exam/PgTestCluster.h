#pragma once
// A throw-away PostgreSQL cluster for the server tests: initdb and pg_ctl from
// Debian's packages (/usr/lib/postgresql/<version>/bin), a data folder and a socket
// folder in a temporary folder of their own, removed when the object goes. Reached
// through the Unix socket, where every role is trusted; on request (listenOnLoopback)
// also over TCP on the two loopback addresses, 127.0.0.1 and ::1, so that a test can
// call from two client addresses, where a role signs in only with its password. PostgreSQL refuses to run
// as root: under root the cluster runs as nobody, and its folder is handed to nobody.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

class PgTestCluster {
public:
    PgTestCluster() = default;
    PgTestCluster(const PgTestCluster &) = delete;
    PgTestCluster &operator=(const PgTestCluster &) = delete;
    ~PgTestCluster()
    {
        stop();
        if (!root_.isEmpty())
            QDir(root_).removeRecursively();
    }

    // The newest server binaries installed, or empty.
    static QString binFolder()
    {
        QString best;
        QVersionNumber bestVersion;
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString &entry : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QVersionNumber version = QVersionNumber::fromString(entry);
            if (QFileInfo(versions.filePath(entry + QStringLiteral("/bin/initdb"))).isExecutable()
                && version > bestVersion) {
                bestVersion = version;
                best = versions.filePath(entry + QStringLiteral("/bin"));
            }
        }
        return best;
    }

    // Makes and starts the cluster; false with the reason in error().
    bool start()
    {
        if (root_.isEmpty() && !initialize())
            return false;
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), root_ + QStringLiteral("/server.log"),
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                    QStringLiteral("-k %1 -c listen_addresses=%2 -p %3 -c max_connections=120")
                        .arg(socketFolder(), loopback_ ? QStringLiteral("'127.0.0.1,::1'") : QString())
                        .arg(port_),
                    QStringLiteral("start")})
               && (running_ = true);
    }

    // Stops the server as an administrator would (open connections are ended).
    bool stop()
    {
        if (!running_)
            return true;
        running_ = false;
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }

    // Restarts the cluster listening also on 127.0.0.1 and ::1 (where the machine has
    // IPv6), on a free port (the Unix socket moves to it too: connection strings made
    // before are stale). initdb's rules let both in with a password.
    bool listenOnLoopback()
    {
        if (loopback_)
            return true;
        if (root_.isEmpty() && !initialize())
            return false;
        const int port = freePort();
        if (port <= 0) {
            error_ = QStringLiteral("no free TCP port on 127.0.0.1");
            return false;
        }
        const bool wasRunning = running_;
        if (!stop())
            return false;
        loopback_ = true;
        port_ = port;
        return !wasRunning || start();
    }

    // A connection string over TCP to the loopback address `address` (which is then
    // also the client's address the server sees), signing in with a password.
    QString tcpConnectionString(const QString &address, const QString &database, const QString &user,
                                const QString &password) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(address)
            .arg(port_)
            .arg(database, user, password);
    }

    bool isRunning() const { return running_; }
    QString error() const { return error_; }

    // A libpq connection string for a database of the cluster, as its superuser.
    QString connectionString(const QString &database = QStringLiteral("postgres"),
                             const QString &user = QString::fromLatin1(Superuser)) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(socketFolder()).arg(port_).arg(database, user);
    }

    QString socketFolder() const { return root_ + QStringLiteral("/socket"); }

    // What the server has logged so far.
    QString logText() const
    {
        QFile log(root_ + QStringLiteral("/server.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    static constexpr int SocketPort = 5432;
    static constexpr char Superuser[] = "pellinor_test";

    QString dataFolder() const { return root_ + QStringLiteral("/data"); }

    // A TCP port nobody listens on at this moment.
    static int freePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        if (probe < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(probe);
        return port;
    }

    bool initialize()
    {
        if (binFolder().isEmpty()) {
            error_ = QStringLiteral("no PostgreSQL server below /usr/lib/postgresql (scripts/install-deps.sh installs it)");
            return false;
        }
        // Its own folder in /tmp, not below the build folder: that may lie in a folder
        // the unprivileged user cannot enter.
        QByteArray pattern = QByteArrayLiteral("/tmp/pellinor-pg-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            error_ = QStringLiteral("cannot make a temporary folder");
            return false;
        }
        root_ = QString::fromLocal8Bit(pattern);
        QDir().mkpath(socketFolder());
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody) {
                error_ = QStringLiteral("running as root, and there is no user nobody to run the server");
                return false;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            for (const QString &folder : {root_, socketFolder()}) {
                if (::chown(QFile::encodeName(folder).constData(), uid_, gid_) != 0) {
                    error_ = QStringLiteral("cannot hand %1 to nobody").arg(folder);
                    return false;
                }
            }
        }
        return run(QStringLiteral("initdb"),
                   {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QString::fromLatin1(Superuser),
                    QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                    QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    }

    // Runs one of the server's tools, as nobody when the tests run as root.
    bool run(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(root_);
        const QString program = binFolder() + QLatin1Char('/') + tool;
        if (::geteuid() == 0) {
            process.start(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=%1").arg(uid_), QStringLiteral("--regid=%1").arg(gid_),
                                      QStringLiteral("--clear-groups"), program}
                              + arguments);
        } else {
            process.start(program, arguments);
        }
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            error_ = QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAll()));
            QFile log(root_ + QStringLiteral("/server.log"));
            if (log.open(QIODevice::ReadOnly))
                error_ += QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(log.readAll().right(2000));
            return false;
        }
        return true;
    }

    QString root_;
    QString error_;
    bool running_ = false;
    bool loopback_ = false;
    int port_ = SocketPort;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};
