// Runs a command with a throw-away PostgreSQL server of its own: starts the test
// cluster, makes an empty database, runs the command with PELLINOR_EXAM_SERVER
// naming it (so pellinor and ostrelin use the server) and PELLINOR_TEST_EXAM_ROLE_SERVER
// naming it with the exam computers' role, then removes the cluster.
// Exits with the command's exit code. Used to run the real-window exam against a
// server:  run_with_test_server <command> [arguments…]
// The command may stop and start the server as an administrator would: it creates the
// file "stop" (or "start") in the folder PELLINOR_TEST_SERVER_CONTROL names, and the
// file "stopped" (or "started") appears there once it is done.
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamServerRole.h"
#include "PgTestCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: run_with_test_server <command> [arguments...]\n");
        return 2;
    }
    PgTestCluster cluster;
    if (!cluster.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(cluster.error()));
        return 1;
    }
    QString error;
    std::unique_ptr<exam::ExamConnection> admin = exam::ExamConnection::connectServer(cluster.connectionString(), &error);
    if (!admin || !admin->execute(QStringLiteral("create database pellinor")).ok()) {
        std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(error));
        return 1;
    }
    admin.reset();
    QProcess command;
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(exam::ServerSettingVariable), cluster.connectionString(QStringLiteral("pellinor")));
    // The exam computers' role (made by ostrelin init): for a command that sits the
    // exam as the classroom's exam computers do.
    environment.insert(QStringLiteral("PELLINOR_TEST_EXAM_ROLE_SERVER"),
                       cluster.connectionString(QStringLiteral("pellinor"), QString::fromLatin1(exam::ExamRoleName)));
    QTemporaryDir control;
    environment.insert(QStringLiteral("PELLINOR_TEST_SERVER_CONTROL"), control.path());
    command.setProcessEnvironment(environment);
    command.start(arguments.first(), arguments.mid(1));
    if (!command.waitForStarted(30000)) {
        std::fprintf(stderr, "cannot run %s\n", qPrintable(arguments.first()));
        return 1;
    }
    // A request is a file of that name; the answer another, written once it is done.
    auto answer = [&](const QString &request, const QString &done, bool ok) {
        QFile::remove(QDir(control.path()).filePath(request));
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(cluster.error()));
        QFile file(QDir(control.path()).filePath(done));
        file.open(QIODevice::WriteOnly);
    };
    while (!command.waitForFinished(100)) {
        if (command.state() == QProcess::NotRunning)
            break;
        if (QFile::exists(QDir(control.path()).filePath(QStringLiteral("stop"))))
            answer(QStringLiteral("stop"), QStringLiteral("stopped"), cluster.stop());
        if (QFile::exists(QDir(control.path()).filePath(QStringLiteral("start"))))
            answer(QStringLiteral("start"), QStringLiteral("started"), cluster.start());
    }
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : 1;
}
