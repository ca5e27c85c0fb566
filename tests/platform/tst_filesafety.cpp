#include "FileSafety.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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
        QElapsedTimer clock;
        clock.start();
        FileCheck why;
        const std::optional<QByteArray> bytes = readRegularFile(path, Limit, &why);
        QVERIFY2(clock.elapsed() < 2000, "a read must never wait on a pipe or a device");
        QCOMPARE(why.kind, kind);
        QCOMPARE(bytes.has_value(), bytesRead >= 0);
        if (bytes)
            QCOMPARE(bytes->size(), bytesRead);
        if (kind != FileKind::Regular)
            QVERIFY(!describeFileKind(kind).isEmpty());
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
