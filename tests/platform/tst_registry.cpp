/*
 * Checks the reader of registry values kept in a .reg text file. Each test writes a file, points
 * setRegistryFileForTesting at it, and calls ReadRegistryValue with a root, a key path and a value
 * name. Text comes back as QString and dword data as qint32. A missing value, key or file gives an
 * empty QString, while a value of a type the reader does not turn into text or a number gives an
 * invalid QVariant. cleanup passes an empty path after every test function so no test reads the
 * file an earlier one chose.
 */
#include "platform/Helpers.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

namespace {

// The key path without its hive; ownerFile writes it under HKEY_LOCAL_MACHINE, so every read of it
// here uses RegistryRoot::LocalMachine.
const QString OwnerKey = QStringLiteral("SOFTWARE\\Brenmoor\\Tavrel\\3.0");

// FF FE is the UTF-16 little-endian byte order mark, followed by the text in that encoding, which
// is the form of a UTF-16 export.
QByteArray utf16WithBom(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
}

// valueLines go in verbatim between the section header and a final CRLF, so a caller can pass
// several lines, or later sections, joined by \r\n; the whole file is encoded as UTF-8.
QByteArray ownerFile(const QString &valueLines)
{
    return (QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\r\n")
            + valueLines + QStringLiteral("\r\n"))
        .toUtf8();
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    // An empty path undoes the override, so the next test function starts from the path
    // defaultFileIsMachineWide expects.
    void cleanup() { setRegistryFileForTesting({}); }

    void defaultFileIsMachineWide()
    {
        // With no override set, the reader looks at this single system-wide file.
        QCOMPARE(registryFilePath(), QStringLiteral("/etc/pellinor/registry.reg"));
    }

    void readValue_data()
    {
        QTest::addColumn<QByteArray>("file");   // registry file contents
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected"); // invalid: the empty value (neither text nor number)

        // A valid QString with no characters: the answer for anything not found, kept apart from
        // the invalid QVariant() used for types the reader does not convert.
        const QVariant emptyText = QStringLiteral("");
        QTest::newRow("text") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\"")) << OwnerKey << "CompanyName"
                              << QVariant(QStringLiteral("ABC"));
        QTest::newRow("dword-5") << ownerFile(QStringLiteral("\"CompanyName\"=dword:00000005")) << OwnerKey
                                 << "CompanyName" << QVariant(qint32(5));
        // The 32 bits are read as a signed qint32, so all bits set gives -1 rather than
        // 4294967295.
        QTest::newRow("dword-all-bits") << ownerFile(QStringLiteral("\"CompanyName\"=dword:ffffffff")) << OwnerKey
                                        << "CompanyName" << QVariant(qint32(-1));
        // Raw binary and expandable-string data are not converted, so these rows expect an invalid
        // QVariant, not empty text.
        QTest::newRow("hex-raw-bytes") << ownerFile(QStringLiteral("\"CompanyName\"=hex:41,42,43")) << OwnerKey
                                       << "CompanyName" << QVariant();
        QTest::newRow("hex-expandable-text")
            << ownerFile(QStringLiteral("\"CompanyName\"=hex(2):41,00,00,00")) << OwnerKey << "CompanyName"
            << QVariant();
        // hex(1) data is UTF-16 little-endian text; the closing pair of zero bytes ends the string
        // and does not appear in the result.
        QTest::newRow("hex1-is-text") << ownerFile(QStringLiteral("\"CompanyName\"=hex(1):41,00,42,00,00,00"))
                                      << OwnerKey << "CompanyName" << QVariant(QStringLiteral("AB"));
        // hex(4) bytes are a little-endian dword: 0x07 + 0x01 * 256 = 263.
        QTest::newRow("hex4-is-dword") << ownerFile(QStringLiteral("\"CompanyName\"=hex(4):07,01,00,00"))
                                       << OwnerKey << "CompanyName" << QVariant(qint32(263));
        // An unrecognised type keyword is treated like unconverted binary data: invalid QVariant.
        QTest::newRow("unknown-type") << ownerFile(QStringLiteral("\"CompanyName\"=qword:1")) << OwnerKey
                                      << "CompanyName" << QVariant();
        QTest::newRow("escapes") << ownerFile(QStringLiteral("\"CompanyName\"=\"C:\\\\Brenmoor \\\"Tavrel\\\"\""))
                                 << OwnerKey << "CompanyName" << QVariant(QStringLiteral("C:\\Brenmoor \"Tavrel\""));
        QTest::newRow("chinese-text") << ownerFile(QStringLiteral("\"CompanyName\"=\"北京某职业学校\"")) << OwnerKey
                                      << "CompanyName" << QVariant(QStringLiteral("北京某职业学校"));
        // The @ name is the key's default value, read by asking for an empty name.
        QTest::newRow("default-value") << ownerFile(QStringLiteral("@=\"Default\"")) << OwnerKey << ""
                                       << QVariant(QStringLiteral("Default"));
        // Key paths match without regard to case, and a trailing backslash on the requested key is
        // ignored.
        QTest::newRow("key-case-differs") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\""))
                                          << "software\\BRENMOOR\\tavrel\\3.0\\" << "CompanyName"
                                          << QVariant(QStringLiteral("ABC"));
        QTest::newRow("name-case-differs") << ownerFile(QStringLiteral("\"companyname\"=\"ABC\"")) << OwnerKey
                                           << "CompanyName" << QVariant(QStringLiteral("ABC"));
        QTest::newRow("absent-value") << ownerFile(QStringLiteral("\"Other\"=\"ABC\"")) << OwnerKey << "CompanyName"
                                      << emptyText;
        // Only the exact key matches: a sibling version or a parent of the written key finds
        // nothing and gives empty text.
        QTest::newRow("absent-key") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\""))
                                    << "SOFTWARE\\Brenmoor\\Tavrel\\2.0" << "CompanyName" << emptyText;
        QTest::newRow("subkey-is-not-key") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\""))
                                           << "SOFTWARE\\Brenmoor\\Tavrel" << "CompanyName" << emptyText;
        // A value under another hive is not found when reading LocalMachine, even at the same key
        // path.
        QTest::newRow("current-user-section-ignored")
            << QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\n\"CompanyName\"=\"ABC\"\n")
            << OwnerKey << "CompanyName" << emptyText;
        // Neither the version header nor CRLF line ends are required.
        QTest::newRow("no-header-lf-lines")
            << QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\n\"CompanyName\"=\"ABC\"\n")
            << OwnerKey << "CompanyName" << QVariant(QStringLiteral("ABC"));
        QTest::newRow("utf16-export")
            << utf16WithBom(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\r\n"
                                           "\"CompanyName\"=\"汽车学院\"\r\n"))
            << OwnerKey << "CompanyName" << QVariant(QStringLiteral("汽车学院"));
        // Bytes that are not UTF-8 under a REGEDIT4 header are read as GB18030 here, so the legacy
        // encoding still gives the right Chinese text.
        QTest::newRow("ansi-chinese-regedit4")
            << QByteArray("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\r\n\"CompanyName\"=\"")
                   + QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("汽车学院"))) + QByteArray("\"\r\n")
            << OwnerKey << "CompanyName" << QVariant(QStringLiteral("汽车学院"));
        // A UTF-8 byte order mark before the header is skipped.
        QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF") + ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\""))
                                  << OwnerKey << "CompanyName" << QVariant(QStringLiteral("ABC"));
        // Lines ending in a backslash continue Blob's hex data; the reader must join them rather
        // than parse "04,05," as lines of their own, or the following value would be lost.
        QTest::newRow("hex-continuation-then-value")
            << ownerFile(QStringLiteral("\"Blob\"=hex:01,02,03,\\\r\n  04,05,\\\r\n  06\r\n\"CompanyName\"=\"ABC\""))
            << OwnerKey << "CompanyName" << QVariant(QStringLiteral("ABC"));
        // Values are applied in file order, so a repeated name keeps its last definition.
        QTest::newRow("later-definition-wins")
            << ownerFile(QStringLiteral("\"CompanyName\"=\"Old\"\r\n\"CompanyName\"=\"New\"")) << OwnerKey
            << "CompanyName" << QVariant(QStringLiteral("New"));
        // "=-" removes a value set earlier in the file, leaving nothing to find.
        QTest::newRow("deleted-value") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\"\r\n\"CompanyName\"=-"))
                                       << OwnerKey << "CompanyName" << emptyText;
        // A [-...] section removes that key and everything below it, including the key read here.
        QTest::newRow("deleted-key")
            << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\"\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor]"))
            << OwnerKey << "CompanyName" << emptyText;
        QTest::newRow("unterminated-text") << ownerFile(QStringLiteral("\"CompanyName\"=\"ABC")) << OwnerKey
                                           << "CompanyName" << emptyText;
        // Each malformed line is skipped on its own; the second copy of the section header reopens
        // the key after "[unclosed", and spaces around = are accepted.
        QTest::newRow("malformed-lines-skipped")
            << ownerFile(QStringLiteral("garbage\r\n=\"x\"\r\n\"Broken=\"y\"\r\n\"CompanyName\"=dword:zz\r\n"
                                        "[unclosed\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\r\n"
                                        "\"CompanyName\" = \"ABC\""))
            << OwnerKey << "CompanyName" << QVariant(QStringLiteral("ABC"));
        // The length is given because the data holds NUL bytes, which would end a plain C string
        // at the first byte.
        QTest::newRow("binary-garbage") << QByteArray("\x00\x01[\xff\xfe\"=\"\\\n\x80\x81]", 14) << OwnerKey
                                        << "CompanyName" << emptyText;
        QTest::newRow("empty-file") << QByteArray() << OwnerKey << "CompanyName" << emptyText;
    }
    void readValue()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Comparing the written count with the size makes a short write fail here instead of
        // showing up as a wrong value.
        QCOMPARE(out.write(file), file.size());
        out.close();
        setRegistryFileForTesting(path);

        const QVariant value = ReadRegistryValue(RegistryRoot::LocalMachine, key, name);
        // Validity and type are checked before the value, so an empty string and an invalid value,
        // or a number and its text, cannot pass for one another.
        QCOMPARE(value.isValid(), expected.isValid());
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    // A missing file reads like a missing value: a QString with no text, not an invalid QVariant.
    void missingFileGivesEmptyText()
    {
        QTemporaryDir dir;
        setRegistryFileForTesting(dir.filePath(QStringLiteral("absent.reg")));
        const QVariant value = ReadRegistryValue(RegistryRoot::LocalMachine, OwnerKey, QStringLiteral("CompanyName"));
        QCOMPARE(value.metaType(), QMetaType::fromType<QString>());
        QCOMPARE(value.toString(), QString());
    }

    // A registry file that is not a plain file, or far too large to be one,
    // reads as a missing file at once: no hang, no endless read.
    void hostileRegistryFileGivesEmptyText_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link-to-fifo") << "link-to-fifo";
        QTest::newRow("link-to-zero-device") << "link-to-zero-device";
        QTest::newRow("directory") << "directory";
        QTest::newRow("sparse-file-over-limit") << "sparse-huge";
    }
    void hostileRegistryFileGivesEmptyText()
    {
        QFETCH(QString, shape);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target.reg"));
        const QString link = dir.filePath(QStringLiteral("registry.reg"));
        // contains() makes a FIFO for both "fifo" and "link-to-fifo"; the latter then gets a link
        // to it below.
        if (shape.contains(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (shape == QLatin1String("directory"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target.reg")));
        else if (shape == QLatin1String("sparse-huge")) {
            QFile big(target);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write(ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\""))) > 0);
            // 2 << 30 is 2 GiB. The valid owner lines stay at the start, so only the size can turn
            // the answer into empty text, and resize reaches that size without 2 GiB being
            // written.
            QVERIFY(big.resize(qint64(2) << 30));
        }
        const bool linked = shape.startsWith(QLatin1String("link"));
        // /dev/zero never ends, so this link points the reader at a device it could read forever;
        // target.reg is never created in this case.
        if (shape == QLatin1String("link-to-zero-device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
        else if (linked)
            QVERIFY(QFile::link(target, link));
        // Link shapes read through registry.reg, the others through target.reg directly.
        setRegistryFileForTesting(linked ? link : target);

        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        const QVariant value = ReadRegistryValue(RegistryRoot::LocalMachine, OwnerKey, QStringLiteral("CompanyName"));
        QCOMPARE(value, QVariant(QStringLiteral("")));
    }

    // The file holds only local-machine values, so reading the same key and name under CurrentUser
    // gives empty text.
    void currentUserGivesEmptyText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ownerFile(QStringLiteral("\"CompanyName\"=\"ABC\"")));
        out.close();
        setRegistryFileForTesting(path);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, OwnerKey, QStringLiteral("CompanyName")),
                 QVariant(QStringLiteral("")));
    }

    // The file is rewritten between two reads, so each read must see the file as it is now, not
    // content kept from an earlier read.
    void editShowsAtNextRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        setRegistryFileForTesting(path);
        for (const QString &owner : {QStringLiteral("First"), QStringLiteral("Second")}) {
            QFile out(path);
            // Truncate drops the old content, so only the newly written owner remains in the file.
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(ownerFile(QStringLiteral("\"CompanyName\"=\"%1\"").arg(owner)));
            out.close();
            QCOMPARE(ReadRegistryValue(RegistryRoot::LocalMachine, OwnerKey, QStringLiteral("CompanyName")),
                     QVariant(owner));
        }
    }
};

// Runs with a QCoreApplication only; no widgets are needed to read the file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
