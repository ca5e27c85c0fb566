/*
 * Checks the seams: replaceable functions for the clock, the random seed and the message box,
 * reached through seams(). Tests swap members of seams() inside a ScopedSeams, whose end puts the
 * originals back. realSeams() gives the real implementations directly. showMessage goes through
 * seams().messageBox, so replacing it captures every request without a window.
 */
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace platform;

class TestSeams : public QObject {
    Q_OBJECT
private slots:
    void scopedSeamsPutsEverythingBack()
    {
        const QDateTime fixed(QDate(2006, 5, 1), QTime(8, 0));
        {
            // Everything assigned to seams() inside this block is undone when restore goes out of
            // scope.
            ScopedSeams restore;
            seams().now = [&] { return fixed; };
            seams().randomSeed = [] { return 42u; };
            QCOMPARE(seams().now(), fixed);
            QCOMPARE(seams().randomSeed(), 42u);
        }
        // After the scope the clock is real again; a 5-second margin allows for slow runs instead
        // of demanding equality.
        QVERIFY(qAbs(seams().now().secsTo(QDateTime::currentDateTime())) < 5);   // the real clock again
    }

    void randomSeedCanBeFixedFromOutside()
    {
        // The real seed reads PELLINOR_RANDOM_SEED; it is unset again so later tests do not
        // inherit the fixed seed.
        qputenv("PELLINOR_RANDOM_SEED", "1234");
        QCOMPARE(realSeams().randomSeed(), 1234u);
        qunsetenv("PELLINOR_RANDOM_SEED");
    }

    void showMessageGoesThroughTheSeam()
    {
        ScopedSeams restore;
        QList<MessageRequest> shown;
        // The replacement records each request and answers Yes without showing anything, which
        // proves showMessage used the seam.
        seams().messageBox = [&](const MessageRequest &request) {
            shown << request;
            return MessageAnswer::Yes;
        };
        MessageRequest request;
        request.text = QStringLiteral("确定要交卷吗？");
        request.buttons = MessageButtons::YesNo;
        request.defaultButton = MessageAnswer::No;
        QCOMPARE(showMessage(request), MessageAnswer::Yes);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, request.text);
    }

    // The real box: caption, icon, and the default button that Enter presses.
    void realMessageBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("expectedAnswer");
        QTest::addColumn<QString>("expectedCaption");
        // An empty caption falls back to the application title.
        QTest::newRow("ok-without-caption") << int(MessageButtons::Ok) << int(MessageAnswer::Ok) << QString()
                                            << int(MessageAnswer::Ok) << QStringLiteral("Pellinor3.0");
        QTest::newRow("yes-no-default-no") << int(MessageButtons::YesNo) << int(MessageAnswer::No)
                                           << QStringLiteral("交卷") << int(MessageAnswer::No)
                                           << QStringLiteral("交卷");
        QTest::newRow("yes-no-default-yes") << int(MessageButtons::YesNo) << int(MessageAnswer::Yes) << QString()
                                            << int(MessageAnswer::Yes) << QStringLiteral("Pellinor3.0");
    }
    void realMessageBox()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QString, caption);
        QFETCH(int, expectedAnswer);
        QFETCH(QString, expectedCaption);
        MessageRequest request;
        request.text = QStringLiteral("程序已经在本台计算机上执行！");
        request.caption = caption;
        // MessageIcon::Exclamation shows as QMessageBox::Warning, the icon compared at the end.
        request.icon = MessageIcon::Exclamation;
        request.buttons = MessageButtons(buttons);
        request.defaultButton = MessageAnswer(defaultButton);

        QString seenCaption;
        QString seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // messageBox blocks in the dialog's own event loop, so this timer only fires once that
        // loop runs. QTRY waits until the box is the active modal widget, then records what it
        // shows and presses Return, which takes the default button, so the answer must equal
        // defaultButton.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), 5000);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            seenCaption = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const MessageAnswer answer = realSeams().messageBox(request);
        QCOMPARE(int(answer), expectedAnswer);
        QCOMPARE(seenCaption, expectedCaption);
        QCOMPARE(seenText, request.text);
        QCOMPARE(seenIcon, QMessageBox::Warning);
    }

    // The same title appears as the fallback caption in realMessageBox.
    void applicationTitle() { QCOMPARE(platform::applicationTitle(), QStringLiteral("Pellinor3.0")); }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
