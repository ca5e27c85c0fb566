// Benchmark, not part of CI: 1,000 hand-ins from 50 clients at once (threads, each
// with its own connection, 20 hand-ins each, all of one day), first against a
// PostgreSQL server, then against the encrypted file. Prints, for each, the 99th
// percentile of one hand-in (key of the day and insert, committed) and the
// throughput. The server is a throw-away cluster started here, or the one named by a
// connection string given as the argument: an empty database, in which the exam
// tables are made and left.
//
//   build/tests/bin/bench_exam_server ["host=… dbname=… user=…"]
#include "exam/ExamConnection.h"
#include "exam/ExamResults.h"
#include "exam/ExamSchema.h"
#include "PgTestCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

using namespace exam;

namespace {

constexpr int Clients = 50;
constexpr int HandInsPerClient = 20;

struct Figures {
    int stored = 0;
    QString firstError;   // why a hand-in was not stored, the first time it happened
    double p99Ms = 0;
    double seconds = 0;
};

// Runs the clients, each on a connection of its own made before the clock starts.
Figures handIns(const std::function<std::unique_ptr<ExamConnection>()> &connect)
{
    std::vector<std::unique_ptr<ExamConnection>> connections;
    for (int c = 0; c < Clients; ++c) {
        connections.push_back(connect());
        if (!connections.back()) {
            std::fprintf(stderr, "cannot connect client %d\n", c);
            return {};
        }
    }
    std::vector<std::vector<qint64>> times(Clients);
    std::vector<int> stored(Clients, 0);
    std::vector<QString> errors(Clients);
    std::latch ready(Clients + 1);
    std::vector<std::thread> threads;
    const QDate day = QDate::currentDate();
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&, c] {
            ready.arrive_and_wait();
            for (int i = 0; i < HandInsPerClient; ++i) {
                QElapsedTimer clock;
                clock.start();
                const RecordedResult result = RecordExamResult(*connections[size_t(c)], day,
                                                               QStringLiteral("S%1-%2").arg(c).arg(i), 842.5,
                                                               QStringLiteral("判断题（47.5分/50分）"));
                times[size_t(c)].push_back(clock.nsecsElapsed());
                if (result.stored)
                    ++stored[size_t(c)];
                else if (errors[size_t(c)].isEmpty())
                    errors[size_t(c)] = result.error;
            }
        });
    }
    QElapsedTimer wall;
    ready.arrive_and_wait();
    wall.start();
    for (std::thread &thread : threads)
        thread.join();
    Figures figures;
    figures.seconds = double(wall.nsecsElapsed()) / 1e9;
    std::vector<qint64> all;
    for (int c = 0; c < Clients; ++c) {
        all.insert(all.end(), times[size_t(c)].begin(), times[size_t(c)].end());
        figures.stored += stored[size_t(c)];
        if (figures.firstError.isEmpty())
            figures.firstError = errors[size_t(c)];
    }
    std::sort(all.begin(), all.end());
    if (!all.empty())
        figures.p99Ms = double(all[(all.size() * 99 + 99) / 100 - 1]) / 1e6;
    return figures;
}

void print(const char *engine, const Figures &figures)
{
    std::printf("%-7s %4d of %d stored  p99 %8.1f ms  %7.1f hand-ins/s  (%.2f s)\n", engine, figures.stored,
                Clients * HandInsPerClient, figures.p99Ms, figures.seconds > 0 ? figures.stored / figures.seconds : 0,
                figures.seconds);
    if (!figures.firstError.isEmpty())
        std::printf("        not stored (the program would journal these): %s\n", qPrintable(figures.firstError));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    PgTestCluster cluster;
    QString connection = application.arguments().value(1);
    if (connection.isEmpty()) {
        if (!cluster.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(cluster.error()));
            return 1;
        }
        connection = cluster.connectionString();
    }
    QString error;
    {
        std::unique_ptr<ExamConnection> db = ExamConnection::connectServer(connection, &error);
        if (!db || !createExamTables(*db, &error)) {
            std::fprintf(stderr, "server: %s\n", qPrintable(error));
            return 1;
        }
    }
    print("server", handIns([&] { return ExamConnection::connectServer(connection); }));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("KORVANE.mdb"));
    {
        std::unique_ptr<ExamConnection> db = ExamConnection::create(file, QStringLiteral("prawdukelm"), &error);
        if (!db || !createExamTables(*db, &error)) {
            std::fprintf(stderr, "file: %s\n", qPrintable(error));
            return 1;
        }
    }
    print("file", handIns([&] { return ExamConnection::open(file, QStringLiteral("prawdukelm")); }));
    return 0;
}
