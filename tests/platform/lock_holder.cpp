// Test helper: takes the single-instance lock named on the command line, says
// "held" or "refused" on standard output, and keeps holding it until killed or
// until standard input closes.
#include "SystemServices.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    platform::SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool held = guard.tryAcquire();
    std::fputs(held ? "held\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (!held)
        return 1;
    // Hold until the test closes our input or kills us.
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
