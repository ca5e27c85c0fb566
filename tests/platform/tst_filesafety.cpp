#include "platform/FileSafety.h"
#include "LinkAttacks.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

Q_DECLARE_METATYPE(platform::FileKind)

namespace {

constexpr qint64 Limit = 1024;

// Makes what `shape` names at dir/"target" and returns the path to read.
QString makeShape(const QTemporaryDir &dir, const QString &shape)
{
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QByteArray small(100, 'x');
    if (shape == QLatin1String("regular") || shape == QLatin1String("link-to-regular"))
        writeFile(target, small);
    else if (shape == QLatin1String("empty"))
        writeFile(target, {});
    else if (shape == QLatin1String("at-limit"))
        writeFile(target, QByteArray(Limit, 'x'));
    else if (shape == QLatin1String("over-limit") || shape == QLatin1String("sparse-huge")) {
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.resize(shape == QLatin1String("over-limit") ? Limit + 1 : qint64(8) << 30);   // 8 GB, no blocks
    } else if (shape == QLatin1String("directory"))
        QDir(dir.path()).mkdir(QStringLiteral("target"));
    else if (shape == QLatin1String("fifo") || shape == QLatin1String("link-to-fifo"))
        ::mkfifo(QFile::encodeName(target).constData(), 0600);
    if (shape == QLatin1String("link-to-regular") || shape == QLatin1String("link-to-fifo")
        || shape == QLatin1String("dangling-link"))
        QFile::link(target, link);
    if (shape == QLatin1String("link-to-zero-device"))
        QFile::link(QStringLiteral("/dev/zero"), link);
    if (shape.startsWith(QLatin1String("link")) || shape == QLatin1String("dangling-link"))
        return link;
    if (shape == QLatin1String("null-device"))
        return QStringLiteral("/dev/null");
    return target;
}

} // namespace

class TestFileSafety : public QObject {
    Q_OBJECT
private slots:
    // Each row is one kind of thing a name can stand for, and what a reader gets.
    void readsOnlyBoundedRegularFiles_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<platform::FileKind>("kind");
        QTest::addColumn<qsizetype>("bytesRead");   // -1: refused
        QTest::newRow("regular") << "regular" << FileKind::Regular << qsizetype(100);
        QTest::newRow("empty") << "empty" << FileKind::Regular << qsizetype(0);
        QTest::newRow("exactly-at-limit") << "at-limit" << FileKind::Regular << qsizetype(Limit);
        QTest::newRow("one-byte-over-limit") << "over-limit" << FileKind::TooLarge << qsizetype(-1);
        QTest::newRow("sparse-8gb") << "sparse-huge" << FileKind::TooLarge << qsizetype(-1);
        QTest::newRow("link-to-regular") << "link-to-regular" << FileKind::Regular << qsizetype(100);
        QTest::newRow("missing") << "missing" << FileKind::Missing << qsizetype(-1);
        QTest::newRow("dangling-link") << "dangling-link" << FileKind::Missing << qsizetype(-1);
        QTest::newRow("directory") << "directory" << FileKind::Directory << qsizetype(-1);
        QTest::newRow("fifo") << "fifo" << FileKind::Fifo << qsizetype(-1);
        QTest::newRow("link-to-fifo") << "link-to-fifo" << FileKind::Fifo << qsizetype(-1);
        QTest::newRow("null-device") << "null-device" << FileKind::Device << qsizetype(-1);
        QTest::newRow("link-to-zero-device") << "link-to-zero-device" << FileKind::Device << qsizetype(-1);
    }
    void readsOnlyBoundedRegularFiles()
    {
        QFETCH(QString, shape);
        QFETCH(platform::FileKind, kind);
        QFETCH(qsizetype, bytesRead);
        QTemporaryDir dir;
        const QString path = makeShape(dir, shape);

        QCOMPARE(checkFile(path, Limit).kind, kind);
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        FileCheck why;
        const std::optional<QByteArray> bytes = readRegularFile(path, Limit, &why);
        QCOMPARE(why.kind, kind);
        QCOMPARE(bytes.has_value(), bytesRead >= 0);
        if (bytes)
            QCOMPARE(bytes->size(), bytesRead);
        if (kind != FileKind::Regular)
            QVERIFY(!describeFileKind(kind).isEmpty());
    }

    // Every way the program writes, renames or deletes a file, against everything
    // someone else can put at the name: each is refused, nothing outside is written
    // or created, nothing waits on a FIFO, and no temporary file is left behind.
    void writersNeverFollowNames_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("attack");
        for (const char *operation : {"replace", "remove", "append", "move-over", "move-aside", "read-own"}) {
            for (const QString &attack : linkattacks::kinds())
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(operation), attack)))
                    << QString::fromLatin1(operation) << attack;
        }
    }
    void writersNeverFollowNames()
    {
        QFETCH(QString, operation);
        QFETCH(QString, attack);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program/flash"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/main.swf");
        const QString outside = dir.filePath(QStringLiteral("outside"));
        const QString built = dir.filePath(QStringLiteral("program/built.swf"));
        QVERIFY(writeFile(built, "new bytes"));
        const QString planted = linkattacks::plant(attack, name, outside);
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));

        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        QString error;
        bool done = false;
        if (operation == QLatin1String("replace")) {
            done = writeFileReplacing(name, "new bytes", &error);
        } else if (operation == QLatin1String("remove")) {
            done = removeOwnFile(name, &error);
        } else if (operation == QLatin1String("append")) {
            const int fd = openForAppend(name, 0600);
            done = fd >= 0;
            error = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) {
                (void)::write(fd, "new bytes", 9);
                ::close(fd);
            }
        } else if (operation == QLatin1String("move-over")) {
            done = moveFile(built, name, ExistingFile::ReplaceOwn, &error);
        } else if (operation == QLatin1String("move-aside")) {
            done = moveFile(name, name + QStringLiteral(".bak"), ExistingFile::Refuse, &error);
        } else {
            FileCheck check;
            done = readOwnFile(name, Limit, &check).has_value();
            error = describeFileKind(check.kind);
        }
        QVERIFY2(!done, "an attacked name must be refused");
        QVERIFY(!error.isEmpty());
        const QString changed = linkattacks::untouched(attack, name, outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        if (attack != QLatin1String("folder-is-link"))
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("main.swf")});
        QCOMPARE(readFile(built), QByteArray("new bytes"));
    }

    // The same operations on a name that is free or holds our own file do their work.
    void writersDoTheirWork()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("results.csv"));
        auto permissions = [&name] {
            struct stat status {};
            return ::lstat(QFile::encodeName(name).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
        };
        const mode_t mask = ::umask(022);
        QVERIFY(writeFileReplacing(name, QByteArray(4096, 'x'), nullptr, 0600));
        QCOMPARE(permissions(), 0600);
        QVERIFY(writeFileReplacing(name, "short"));
        QCOMPARE(readFile(name), QByteArray("short"));   // no tail of the longer file
        QCOMPARE(permissions(), 0644);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);   // no temporary left

        // An append creates a private file, and takes what an older file allowed others away.
        const QString journal = dir.filePath(QStringLiteral("journal.jsonl"));
        int fd = openForAppend(journal, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "a\n", 2), 2);
        ::close(fd);
        QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0644) == 0);
        fd = openForAppend(journal, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "b\n", 2), 2);
        ::close(fd);
        QCOMPARE(readFile(journal), QByteArray("a\nb\n"));
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(journal).constData(), &status) == 0);
        QCOMPARE(int(status.st_mode & 0777), 0600);
        ::umask(mask);

        // Moves: a taken name is refused unless replacing our own file is asked for.
        const QString built = dir.filePath(QStringLiteral("built"));
        QVERIFY(writeFile(built, "built"));
        QVERIFY(!moveFile(built, name, ExistingFile::Refuse));
        QVERIFY(moveFile(built, name, ExistingFile::ReplaceOwn));
        QCOMPARE(readFile(name), QByteArray("built"));
        QVERIFY(moveFile(name, name + QStringLiteral(".bak"), ExistingFile::Refuse));
        QVERIFY(!QFile::exists(name));

        // Deleting: our own file goes, nothing there is fine.
        QVERIFY(removeOwnFile(name + QStringLiteral(".bak")));
        QVERIFY(!QFile::exists(name + QStringLiteral(".bak")));
        QVERIFY(removeOwnFile(name));

        // A private folder for a library that writes by name: mode 0700, gone with its object.
        QString inside;
        {
            const BuildFolder building(name);
            QVERIFY(building.isValid());
            inside = building.filePath(QStringLiteral("KORVANE.mdb"));
            QVERIFY(::stat(QFile::encodeName(QFileInfo(inside).absolutePath()).constData(), &status) == 0);
            QCOMPARE(int(status.st_mode & 0777), 0700);
            QVERIFY(writeFile(inside, "db"));
        }
        QVERIFY(!QFileInfo::exists(QFileInfo(inside).absolutePath()));
    }

    void noLimitReadsAnySize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big"));
        QVERIFY(writeFile(path, QByteArray(5000, 'y')));
        QCOMPARE(readRegularFile(path, -1).value_or(QByteArray()).size(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
