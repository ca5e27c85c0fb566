/*
 * Tests the splash dialog: the timer rule that hands over to the main menu, its answers to keys
 * and clicks, and its fixed size and look. The timer test swaps the platform clock through the
 * seams for a local variable and calls the tick slot directly, so each row's times decide the
 * outcome without real waiting. The input test watches the showMainMenu and finished signals
 * together with the application's override cursor.
 */
#include "app/SplashRule.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "app/frmsplash.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Every time falls on one fixed date, so rows differ only in time of day and the date never
// affects the elapsed count.
QDateTime at(const char *time)
{
    return QDateTime(QDate(2026, 3, 14), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss.zzz")));
}

} // namespace

class TestFrmSplash : public QObject {
    Q_OBJECT
private slots:
    void timerRule_data()
    {
        QTest::addColumn<QDateTime>("shownAt");
        QTest::addColumn<QDateTime>("tickAt");
        QTest::addColumn<bool>("handsOver");
        QTest::newRow("elapsed-0-stays") << at("10:00:00.000") << at("10:00:00.000") << false;
        QTest::newRow("elapsed-1-stays") << at("10:00:00.000") << at("10:00:01.000") << false;
        QTest::newRow("elapsed-2-stays") << at("10:00:00.000") << at("10:00:02.000") << false;
        QTest::newRow("elapsed-3-closes") << at("10:00:00.000") << at("10:00:03.000") << true;
        QTest::newRow("wrap-across-a-minute-closes") << at("10:00:58.000") << at("10:01:01.000") << true;
        QTest::newRow("wrap-across-a-minute-2-stays") << at("10:00:59.000") << at("10:01:01.000") << false;
        QTest::newRow("whole-seconds-2.9-real-stays") << at("10:00:00.050") << at("10:00:02.950") << false;
        // Milliseconds are dropped before counting: 00.900 becomes 0 and 03.000 becomes 3, so 2.1
        // real seconds counts as 3 and closes, while the row above counts 2.950 minus 0.050 as 2
        // minus 0 and stays.
        QTest::newRow("whole-seconds-2.1-real-closes") << at("10:00:00.900") << at("10:00:03.000") << true;
        // Only the seconds-of-minute field is compared: 01 minus 00 is 1, so 61 real seconds
        // stays, while 01 after 58 wraps to 3 and closes.
        QTest::newRow("seconds-part-of-61-stays") << at("10:00:00.000") << at("10:01:01.000") << false;
    }
    void timerRule()
    {
        QFETCH(QDateTime, shownAt);
        QFETCH(QDateTime, tickAt);
        QFETCH(bool, handsOver);
        platform::ScopedSeams restore;
        QDateTime now = shownAt;
        // The lambda captures now by reference, so each later assignment to now is what the splash
        // reads as the current time.
        platform::seams().now = [&now] { return now; };

        frmsplash splash;
        // The constructor reads the clock once, and the recorded show time is already cut to whole
        // seconds.
        QCOMPARE(splash.splashShownAt(), app::wholeSeconds(shownAt));
        QSignalSpy handOver(&splash, &frmsplash::showMainMenu);
        splash.show();

        auto *timer = splash.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);

        now = tickAt;
        // Calling the slot directly stands in for one timer tick, with the clock set beforehand.
        splash.Timer1_Timer();
        QCOMPARE(handOver.count(), handsOver ? 1 : 0);
        QCOMPARE(splash.isVisible(), !handsOver);
        QCOMPARE(splash.outcome(), handsOver ? frmsplash::Outcome::HandedOver : frmsplash::Outcome::Showing);
        // Later ticks never hand over a second time.
        now = tickAt.addSecs(3);
        splash.Timer1_Timer();
        QVERIFY(handOver.count() <= 1);
    }

    void input_data()
    {
        QTest::addColumn<int>("key");   // 0: a click instead of a key
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("handOvers");
        QTest::newRow("esc-ends-without-menu") << int(Qt::Key_Escape) << int(frmsplash::Outcome::Terminated) << 0;
        QTest::newRow("space-shows-menu") << int(Qt::Key_Space) << int(frmsplash::Outcome::HandedOver) << 1;
        QTest::newRow("letter-shows-menu") << int(Qt::Key_A) << int(frmsplash::Outcome::HandedOver) << 1;
        QTest::newRow("enter-shows-menu") << int(Qt::Key_Return) << int(frmsplash::Outcome::HandedOver) << 1;
        QTest::newRow("shift-alone-waits") << int(Qt::Key_Shift) << int(frmsplash::Outcome::Showing) << 0;
        QTest::newRow("click-shows-menu") << 0 << int(frmsplash::Outcome::HandedOver) << 1;
    }
    void input()
    {
        QFETCH(int, key);
        QFETCH(int, outcome);
        QFETCH(int, handOvers);
        frmsplash splash;
        QSignalSpy handOver(&splash, &frmsplash::showMainMenu);
        QSignalSpy finished(&splash, &QDialog::finished);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // The hourglass comes once the splash has painted.
        QTRY_VERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // The click at (100, 100) lands inside the 445 by 298 window.
        if (key == 0)
            QTest::mouseClick(&splash, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        else
            QTest::keyClick(&splash, Qt::Key(key));

        QCOMPARE(int(splash.outcome()), outcome);
        QCOMPARE(handOver.count(), handOvers);
        // Terminated and HandedOver both close the dialog, so finished fires exactly once for
        // either; only Showing keeps it open with no signal.
        const bool closed = outcome != int(frmsplash::Outcome::Showing);
        QCOMPARE(finished.count(), closed ? 1 : 0);
        QCOMPARE(splash.isVisible(), !closed);
        // The hourglass lasts exactly as long as the splash.
        QCOMPARE(QApplication::overrideCursor() == nullptr, closed);
    }

    void design()
    {
        frmsplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.size(), QSize(445, 298));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Pellinor3.0"));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.isModal());
        auto *shape = splash.findChild<QWidget *>(QStringLiteral("Shape1"));
        QVERIFY(shape);
        QCOMPARE(shape->geometry(), splash.rect());
        // The outline is drawn over the picture along the window's edge.
        const QImage shot = splash.grab().toImage();
        // (0, 0) and (444, 297) are the two outermost corner pixels of the 445 by 298 window,
        // where the outline lies.
        QCOMPARE(shot.pixelColor(0, 0), art::theme::Navy);
        QCOMPARE(shot.pixelColor(444, 297), art::theme::Navy);
    }
};

// QTEST_MAIN builds the QApplication that the widgets, window exposure and override cursor need.
QTEST_MAIN(TestFrmSplash)
#include "tst_frmsplash.moc"
