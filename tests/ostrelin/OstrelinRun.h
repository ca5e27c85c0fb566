#pragma once
// Runs the real ostrelin executable (OSTRELIN_EXECUTABLE, set by the test's build) and
// collects what it printed.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A test that runs as an ordinary user by changing only its effective user (to make
// permissions bite) starts a program wholly as that user: Qt refuses to run with real
// and effective users that differ.
inline void runAsEffectiveUser(QProcess &process)
{
    process.setChildProcessModifier([] {
        if (::getuid() != ::geteuid()) {
            if (::setregid(::getegid(), ::getegid()) != 0 || ::setreuid(::geteuid(), ::geteuid()) != 0)
                ::_exit(126);
        }
    });
}

// The teacher password the tests' databases are made with, and a file holding it
// (as scripts give it) in `folder`, readable by the ordinary user tests run as.
inline const QString TeacherPassword = QStringLiteral("lehrer-2026");
inline QString teacherPasswordFile(const QString &folder, const QString &password = TeacherPassword)
{
    const QString path = folder + QStringLiteral("/teacher-password-") + QString::number(qHash(password)) + QStringLiteral(".txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(password.toUtf8() + "\n") < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return path;
}

inline CliRun runOstrelin(const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    runAsEffectiveUser(process);
    process.start(QStringLiteral(OSTRELIN_EXECUTABLE), arguments);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("ostrelin did not finish");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
