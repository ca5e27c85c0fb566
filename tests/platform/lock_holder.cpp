// Test helper: takes the single-instance lock named on the command line, says
// "held" or "refused" on standard output, and keeps holding it until killed or
// until standard input closes.
//   lock_holder NAME [--folder F]     the lock as a copy installed in folder F takes it
//   lock_holder NAME --start-child    also starts a detached child (its pid on the
//                                     next line), as the menu starts the management program
#include "platform/Paths.h"
#include "platform/SystemServices.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return 2;
    const qsizetype folder = arguments.indexOf(QStringLiteral("--folder"));
    if (folder > 0 && folder + 1 < arguments.size())
        platform::setApplicationPathForTesting(arguments.at(folder + 1));
    platform::SingleInstanceGuard guard(arguments.at(1));
    const bool held = guard.tryAcquire();
    std::fputs(held ? "held\n" : "refused\n", stdout);
    if (held && arguments.contains(QStringLiteral("--start-child"))) {
        qint64 pid = 0;
        QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, {}, &pid);
        std::printf("%lld\n", static_cast<long long>(pid));
    }
    std::fflush(stdout);
    if (!held)
        return 1;
    // Hold until the test closes our input or kills us.
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
