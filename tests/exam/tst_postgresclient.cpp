// PostgreSQL's client library is loaded when a server is first used. Where it
// cannot be loaded, nothing ends the program: a server setting is reported as
// unusable, naming the library and why, and a connection is refused with that
// reason.
#include "exam/ExamLocation.h"
#include "platform/PostgresCalls.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot points the PQ* entry points at one PostgresLibrary with replacePostgresForTesting, and
// ends by passing nullptr. Later slots therefore start from the default again.
class tst_PostgresClient : public QObject {
    Q_OBJECT
private slots:
    void installedLibraryLoads();
    void unloadableLibrarySaysWhy_data();
    void unloadableLibrarySaysWhy();
    void serverSettingWithoutLibraryIsAProblem();

private:
    // Holds the fake client library files. It is shared by the data rows, so each row first
    // removes what the previous one wrote.
    QTemporaryDir folder_;
};

void tst_PostgresClient::installedLibraryLoads()
{
    // A default-constructed library loads the installed client library. If it cannot, the failure
    // message is the loader's own reason.
    const platform::PostgresLibrary library;
    QVERIFY2(library.isLoaded(), qPrintable(library.errorString()));
    QVERIFY(library.errorString().isEmpty());
    platform::replacePostgresForTesting(&library);
    char *message = nullptr;
    // With a real library, a valid connection string parses. An unknown keyword makes parsing
    // fail, with libpq's message returned in message.
    PQconninfoOption *options = PQconninfoParse("host=/tmp dbname=pellinor", &message);
    QVERIFY(options);
    PQconninfoFree(options);
    PQfreemem(message);
    QVERIFY(!PQconninfoParse("host=/tmp no_such_keyword=1", &message));
    QVERIFY(message);   // libpq's own complaint
    PQfreemem(message);
    platform::replacePostgresForTesting(nullptr);
}

void tst_PostgresClient::unloadableLibrarySaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::newRow("library-missing") << QByteArray();
    QTest::newRow("library-not-elf") << QByteArray("not a shared library");
}

void tst_PostgresClient::unloadableLibrarySaysWhy()
{
    QFETCH(QByteArray, content);
    const QString path = folder_.filePath(QStringLiteral("libpq.so.5"));
    // Removing any earlier file makes the library-missing row really find no file.
    QFile::remove(path);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const platform::PostgresLibrary library(path);
    QVERIFY(!library.isLoaded());
    // Only the fixed prefix naming the path is checked; the loader's reason after it varies by
    // cause.
    QVERIFY2(library.errorString().startsWith(QStringLiteral("PostgreSQL 客户端库 ") + path + QStringLiteral(" 无法载入：")),
             qPrintable(library.errorString()));

    // Every entry reachable without a connection answers, with the reason.
    platform::replacePostgresForTesting(&library);
    char *message = nullptr;
    // Calls that need no connection still return while the library is unloadable. Each one gives
    // the load error as its message instead of ending the program.
    QVERIFY(!PQconninfoParse("host=/tmp", &message));
    QVERIFY(message);
    QCOMPARE(QString::fromUtf8(message), library.errorString());
    PQfreemem(message);
    const char *keywords[] = {"dbname", nullptr};
    const char *values[] = {"pellinor", nullptr};
    // No connection object is made, yet PQstatus and PQerrorMessage still answer on the null
    // connection: CONNECTION_BAD and the load error. PQfinish accepts it too.
    PGconn *connection = PQconnectdbParams(keywords, values, 0);
    QVERIFY(!connection);
    QCOMPARE(PQstatus(connection), CONNECTION_BAD);
    QCOMPARE(QString::fromUtf8(PQerrorMessage(connection)), library.errorString());
    PQfinish(connection);
    platform::replacePostgresForTesting(nullptr);
}

void tst_PostgresClient::serverSettingWithoutLibraryIsAProblem()
{
    const platform::PostgresLibrary missing(folder_.filePath(QStringLiteral("no-libpq.so.5")));
    platform::replacePostgresForTesting(&missing);
    // The server setting is set only around examLocation and is removed at once, so no other test
    // sees it.
    qputenv(exam::ServerSettingVariable, "host=/tmp dbname=pellinor");
    const exam::ExamLocation location =
        exam::examLocation(folder_.path(), folder_.filePath(QStringLiteral("DataBase/KORVANE.mdb")), QStringLiteral("pw"));
    qunsetenv(exam::ServerSettingVariable);
    platform::replacePostgresForTesting(nullptr);
    // The setting is still recognised as a server. The problem text carries the library's load
    // error and also mentions libpq5.
    QVERIFY(location.server);
    QVERIFY2(location.problem.contains(missing.errorString()), qPrintable(location.problem));
    QVERIFY2(location.problem.contains(QLatin1String("libpq5")), qPrintable(location.problem));
}

QTEST_MAIN(tst_PostgresClient)
#include "tst_postgresclient.moc"
