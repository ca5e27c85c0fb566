// SQLCipher is loaded when the exam database is first opened. Where it cannot be
// loaded, nothing ends the program: opening or making a database fails with a
// sentence naming the file, the library and why.
#include "exam/ExamConnection.h"
#include "platform/SqlcipherLibrary.h"

#include <QFile>
#include <memory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes sqlcipher() answer with `library` while it lives, whatever the test does.
class ReplacedSqlcipher {
public:
    explicit ReplacedSqlcipher(const platform::SqlcipherLibrary &library) { platform::replaceSqlcipherForTesting(&library); }
    ~ReplacedSqlcipher() { platform::replaceSqlcipherForTesting(nullptr); }
    ReplacedSqlcipher(const ReplacedSqlcipher &) = delete;
    ReplacedSqlcipher &operator=(const ReplacedSqlcipher &) = delete;
};

// A database made with the library sqlcipher() answers with: one table, so the file is not empty.
bool makeDatabase(const QString &file)
{
    std::unique_ptr<exam::ExamConnection> made = exam::ExamConnection::create(file, QStringLiteral("pw"));
    return made && made->execute(QStringLiteral("create table t(x)")).ok();
}

} // namespace

class tst_SqlcipherClient : public QObject {
    Q_OBJECT
private slots:
    void installedLibraryLoads();
    void unloadableLibrarySaysWhy_data();
    void unloadableLibrarySaysWhy();

private:
    QTemporaryDir folder_;
};

void tst_SqlcipherClient::installedLibraryLoads()
{
    const platform::SqlcipherLibrary library;
    QVERIFY2(library.isLoaded(), qPrintable(library.errorString()));
    QVERIFY(library.errorString().isEmpty());
    const ReplacedSqlcipher replaced(library);
    const QString file = folder_.filePath(QStringLiteral("loaded.mdb"));
    QVERIFY(makeDatabase(file));
    QString error;
    QVERIFY2(exam::ExamConnection::open(file, QStringLiteral("pw"), &error), qPrintable(error));
}

void tst_SqlcipherClient::unloadableLibrarySaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::newRow("library-missing") << QByteArray();
    QTest::newRow("library-not-elf") << QByteArray("not a shared library");
}

void tst_SqlcipherClient::unloadableLibrarySaysWhy()
{
    QFETCH(QByteArray, content);
    const QString path = folder_.filePath(QStringLiteral("libsqlcipher.so.0"));
    QFile::remove(path);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString database = folder_.filePath(QStringLiteral("KORVANE.mdb"));
    if (!QFile::exists(database))
        QVERIFY(makeDatabase(database));   // with the installed library

    const platform::SqlcipherLibrary library(path);
    QVERIFY(!library.isLoaded());
    QVERIFY2(library.errorString().startsWith(QStringLiteral("数据库引擎 SQLCipher 的库 ") + path + QStringLiteral(" 无法载入：")),
             qPrintable(library.errorString()));

    const ReplacedSqlcipher replaced(library);
    QString openError;
    exam::OpenProblem problem = exam::OpenProblem::None;
    const bool opened = exam::ExamConnection::open(database, QStringLiteral("pw"), &openError, &problem) != nullptr;
    QString createError;
    const bool created =
        exam::ExamConnection::create(folder_.filePath(QStringLiteral("new.mdb")), QStringLiteral("pw"), &createError) != nullptr;

    QVERIFY(!opened);
    QCOMPARE(problem, exam::OpenProblem::Unreadable);
    QVERIFY2(openError.contains(database) && openError.contains(library.errorString()), qPrintable(openError));
    QVERIFY(!created);
    QVERIFY2(createError.contains(library.errorString()), qPrintable(createError));
}

QTEST_MAIN(tst_SqlcipherClient)
#include "tst_sqlcipherclient.moc"
