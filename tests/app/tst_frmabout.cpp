/*
 * Tests the about dialog against a registry file kept in a temporary folder. Each case writes a
 * registry-export text with one value line, builds a new dialog and reads its owner label, so the
 * owner text is checked for a string, a number, an empty value, raw bytes, a missing value and a
 * missing file. Other cases check that markup in the owner is shown as plain text, that each
 * opening reads the file again, that Escape and the button both finish the dialog as accepted, and
 * that the fixed design holds. initTestCase must redirect the registry before any dialog is built,
 * and cleanup deletes the file after each function.
 */
#include "platform/Helpers.h"
#include "app/frmAbout.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text in front of the owner; every case with no usable owner expects exactly this prefix with
// nothing after it.
const QString Prefix = QStringLiteral("本产品使用权属于：");

// Replaces the whole file with the export header, one key line and the given value line,
// CRLF-separated and UTF-8 encoded. A failed QVERIFY here only returns from this helper, so the
// calling test still runs on.
void writeRegistry(const QString &path, const QString &valueLine)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenmoor\\Tavrel\\3.0]\r\n%1\r\n")
                   .arg(valueLine)
                   .toUtf8());
}

// Builds a dialog, reads its owner label and destroys the dialog on return, so each call shows the
// file as it stands at that moment.
QString ownerShown(QWidget *parent = nullptr)
{
    frmAbout about(parent);
    return about.findChild<QLabel *>(QStringLiteral("lblCompanyName"))->text();
}

} // namespace

class TestFrmAbout : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    // Path of the registry file inside folder_; cleanup removes it after every test function.
    QString registry_;

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        registry_ = folder_.filePath(QStringLiteral("registry.reg"));
        // The platform registry reads must point at the temporary file before any dialog is
        // constructed.
        platform::setRegistryFileForTesting(registry_);
    }
    void cleanup() { QFile::remove(registry_); }
    // An empty path sends registry reads back to their normal source once this test object is
    // done.
    void cleanupTestCase() { platform::setRegistryFileForTesting(QString()); }

    void ownerLine_data()
    {
        QTest::addColumn<QString>("valueLine");   // empty: no registry file at all
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QStringLiteral("\"CompanyName\"=\"示范职业技术学院\"") << Prefix + QStringLiteral("示范职业技术学院");
        // dword 0x2a is 42: a number value is expected as decimal digits.
        QTest::newRow("number-as-digits") << QStringLiteral("\"CompanyName\"=dword:0000002a") << Prefix + QStringLiteral("42");
        QTest::newRow("empty-text") << QStringLiteral("\"CompanyName\"=\"\"") << Prefix;
        // A hex (binary) value gives no owner, so only the prefix is left.
        QTest::newRow("raw-bytes-give-nothing") << QStringLiteral("\"CompanyName\"=hex:41,42,43") << Prefix;
        QTest::newRow("missing-value") << QStringLiteral("\"Other\"=\"x\"") << Prefix;
        QTest::newRow("missing-file") << QString() << Prefix;
    }
    void ownerLine()
    {
        QFETCH(QString, valueLine);
        QFETCH(QString, shown);
        // The missing-file row writes nothing; cleanup has already deleted the previous row's
        // file.
        if (!valueLine.isEmpty())
            writeRegistry(registry_, valueLine);
        QCOMPARE(ownerShown(), shown);
    }

    // The owner comes from a file anyone with the rights may edit: markup in it is
    // shown as the characters it is, never run as HTML (no pictures, no links).
    void ownerLineIsPlainText()
    {
        const QString markup = QStringLiteral("<b>粗</b><img src=\"/etc/passwd\"><a href=\"http://x\">链接</a>");
        // Quotes inside the markup are backslash-escaped so the value line stays one quoted
        // registry string.
        writeRegistry(registry_, QStringLiteral("\"CompanyName\"=\"%1\"").arg(QString(markup).replace(QLatin1String("\""), QLatin1String("\\\""))));
        frmAbout about;
        const QLabel *owner = about.findChild<QLabel *>(QStringLiteral("lblCompanyName"));
        QCOMPARE(owner->text(), Prefix + markup);
        // The text matching alone is not enough: plain-text format keeps the label from reading
        // tags even if the text held them.
        QCOMPARE(owner->textFormat(), Qt::PlainText);
    }

    // Writes and removes the file between openings, so a dialog that kept the first owner would
    // fail the second or third comparison.
    void readAfreshAtEveryOpening()
    {
        writeRegistry(registry_, QStringLiteral("\"CompanyName\"=\"第一职校\""));
        QCOMPARE(ownerShown(), Prefix + QStringLiteral("第一职校"));
        writeRegistry(registry_, QStringLiteral("\"CompanyName\"=\"第二职校\""));
        QCOMPARE(ownerShown(), Prefix + QStringLiteral("第二职校"));
        QFile::remove(registry_);
        QCOMPARE(ownerShown(), Prefix);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("esc-closes-as-the-button") << true;
        QTest::newRow("button-closes") << false;
    }
    void closing()
    {
        QFETCH(bool, byEscape);
        frmAbout about;
        QSignalSpy finished(&about, &QDialog::finished);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *button = about.findChild<QPushButton *>(QStringLiteral("cmdExit"));
        QVERIFY(button);
        if (byEscape)
            QTest::keyClick(&about, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        // Escape, which a QDialog takes as reject by default, must give Accepted here, the same
        // code as the button.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!about.isVisible());
    }

    void design()
    {
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于软件"));
        QCOMPARE(about.size(), QSize(402, 290));
        // Equal minimum and maximum sizes make the dialog fixed in size.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        auto *button = about.findChild<QPushButton *>(QStringLiteral("cmdExit"));
        QCOMPARE(button->text(), QStringLiteral("确定(&S)"));
        QCOMPARE(button->geometry(), QRect(312, 200, 73, 25));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Pellinor3.0"));
        QVERIFY(!about.findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().isNull());
        // Every label fits its text: nothing cut off at the design size.
        for (const char *name : {"Label1", "lblCompanyName", "Label2", "Label6", "Label7"}) {
            const QLabel *label = about.findChild<QLabel *>(QString::fromLatin1(name));
            // A size hint no wider than the label means its single line is shown whole.
            QVERIFY2(label && label->sizeHint().width() <= label->width(), name);
        }
        const QLabel *legal = about.findChild<QLabel *>(QStringLiteral("Label5"));
        // Label5 wraps, so instead of width it checks the height needed at its own width against
        // the height it has.
        QVERIFY(legal->heightForWidth(legal->width()) <= legal->height());
    }
};

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
