// Runs a command with a throw-away PostgreSQL server of its own: starts the test
// cluster, makes an empty database, runs the command with PELLINOR_EXAM_SERVER
// naming it (so pellinor and ostrelin use the server), then removes the cluster.
// Exits with the command's exit code. Used to run the real-window exam against a
// server:  run_with_test_server <command> [arguments…]
#include "ExamConnection.h"
#include "ExamLocation.h"
#include "PgTestCluster.h"

#include <QCoreApplication>
#include <QProcess>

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
    environment.insert(QString::fromLatin1(exam::kServerSettingVariable), cluster.connectionString(QStringLiteral("pellinor")));
    command.setProcessEnvironment(environment);
    command.start(arguments.first(), arguments.mid(1));
    if (!command.waitForStarted(30000) || !command.waitForFinished(-1)) {
        std::fprintf(stderr, "cannot run %s\n", qPrintable(arguments.first()));
        return 1;
    }
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : 1;
}
