#pragma once
// A fresh exam database with the program's tables, for the exam tests: an encrypted
// file, or, when the test runs with PELLINOR_TEST_BACKEND=server (its second CTest
// entry), a database of its own on a throw-away server, so the same tables of cases
// show the file and the server answer alike.
#include "exam/ExamConnection.h"
#include "exam/ExamSchema.h"
#include "exam/ExamStatements.h"
#include "exam/ResultJournal.h"
#include "PgTestCluster.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QTest>

inline const QString ExamPassword = QStringLiteral("prawdukelm");

inline bool testingServer()
{
    return qgetenv("PELLINOR_TEST_BACKEND") == "server";
}

// The cluster of this test process, started on first use and removed at its end.
inline PgTestCluster &testCluster()
{
    static PgTestCluster cluster;
    static const bool started = cluster.start();
    if (!started)
        qFatal("cannot start the test server: %s", qPrintable(cluster.error()));
    return cluster;
}

// A new, empty database on the test cluster; its connection string.
inline QString createServerTestDatabase()
{
    static int databases = 0;
    const QString name = QStringLiteral("exam%1").arg(++databases);
    QString error;
    std::unique_ptr<exam::ExamConnection> admin = exam::ExamConnection::connectServer(testCluster().connectionString(), &error);
    if (!admin || !admin->execute(QStringLiteral("create database %1").arg(name)).ok())
        qFatal("cannot create database %s: %s", qPrintable(name), qPrintable(error));
    return testCluster().connectionString(name);
}

// The test server's database standing in for the file at `path`.
inline QHash<QString, QString> &serverTestDatabases()
{
    static QHash<QString, QString> databases;
    return databases;
}

inline std::unique_ptr<exam::ExamConnection> createExamTestDb(const QString &path)
{
    QString error;
    std::unique_ptr<exam::ExamConnection> db;
    if (testingServer()) {
        const QString connection = createServerTestDatabase();
        serverTestDatabases().insert(path, connection);
        db = exam::ExamConnection::connectServer(connection, &error);
    } else {
        db = exam::ExamConnection::create(path, ExamPassword, &error);
    }
    if (!db)
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    if (!exam::createExamTables(*db, &error))
        qFatal("cannot create the tables: %s", qPrintable(error));
    // As a program that has had the database: its journal secret made and known here,
    // so results journaled without a connection are signed.
    if (!exam::loadJournalSecret(*db, &error))
        qFatal("cannot make the journal secret: %s", qPrintable(error));
    return db;
}

// Students of these numbers, so that results journaled for them are delivered (a
// delivery sets aside a result for a student the database does not know).
inline void addTestStudents(exam::ExamConnection &db, const QStringList &numbers)
{
    for (const QString &number : numbers)
        if (!db.execute(QStringLiteral("insert into tblStudent values(?, ?, 'pw')"), {number, QStringLiteral("考生 ") + number}).ok())
            qFatal("cannot add student %s", qPrintable(number));
}

// Another connection to a database made by createExamTestDb.
inline std::unique_ptr<exam::ExamConnection> reopenExamTestDb(const QString &path)
{
    if (testingServer())
        return exam::ExamConnection::connectServer(serverTestDatabases().value(path));
    return exam::ExamConnection::open(path, ExamPassword);
}

#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (testingServer())                                                                                 \
            QSKIP(why);                                                                                      \
    } while (false)

// Runs a statement that must succeed (fixture set-up).
inline void mustExecute(exam::ExamConnection &db, const QString &sql, const QVariantList &parameters = {})
{
    const exam::SqlOutcome outcome = db.execute(sql, parameters);
    if (!outcome.ok())
        qFatal("%s: %s", qPrintable(sql), qPrintable(outcome.message));
}

inline void mustExecute(exam::ExamConnection &db, const exam::Statement &statement)
{
    mustExecute(db, statement.text, statement.values);
}

inline qlonglong countRows(exam::ExamConnection &db, const QString &table)
{
    exam::ExamCursor cursor = db.openCursor(QStringLiteral("select count(*) as n from ") + table);
    return cursor.isOpen() ? cursor.value(QStringLiteral("n")).toLongLong() : -1;
}

// A database of several pages (`rows` students with long names) whose page in
// the middle of the file is overwritten with other bytes, as a failing disk or
// an interrupted copy leaves it. The first page is intact, so the file opens.
inline void makeDatabaseWithDamagedPage(const QString &path, int rows = 400)
{
    {
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(path);
        mustExecute(*db, QStringLiteral("begin"));
        for (int i = 0; i < rows; ++i)
            mustExecute(*db, QStringLiteral("insert into tblStudent values(?, ?, 'pw')"),
                        {QStringLiteral("S%1").arg(i), QString(60, QChar(u'名'))});
        mustExecute(*db, QStringLiteral("commit"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 4 * 4096)
        qFatal("cannot damage %s", qPrintable(path));
    const qint64 page = (file.size() / 4096 / 2) * 4096;
    file.seek(page + 512);
    file.write(QByteArray(256, '\x5a'));
}
