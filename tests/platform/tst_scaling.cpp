/*
 * Checks two scaling helpers. fittingScaleFactor maps a screen size to a scale factor, and
 * parseScaleOverride turns text into an optional factor. The rows show that the smaller fit of
 * width and height decides, that the factor never drops below 1, and that it stops at 8. For the
 * override, only a positive number of modest size is accepted.
 */
#include "platform/Scaling.h"

#include <QTest>

class TestScaling : public QObject {
    Q_OBJECT
private slots:
    void fittingFactor_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("factor");
        // Screens up to 1366 x 768 keep factor 1; rising sizes give 1.5, 2, 3 and 4, so results
        // here are whole or half steps.
        QTest::newRow("design-screen-never-below-one") << 800 << 600 << 1.0;
        QTest::newRow("xga") << 1024 << 768 << 1.0;
        QTest::newRow("laptop-1366") << 1366 << 768 << 1.0;
        QTest::newRow("full-hd-half-step") << 1920 << 1080 << 1.5;
        QTest::newRow("wqhd") << 2560 << 1440 << 2.0;
        QTest::newRow("4k") << 3840 << 2160 << 3.0;
        QTest::newRow("5k") << 5120 << 2880 << 4.0;
        // Two full-HD screens side by side are wide enough for 3, but their 1080-pixel height
        // limits the factor to 1.5, the same as one screen.
        QTest::newRow("two-screens-side-by-side-height-decides") << 3840 << 1080 << 1.5;
        QTest::newRow("portrait-width-decides") << 1080 << 1920 << 1.0;
        // Any size past the top step gives the cap of 8.
        QTest::newRow("huge-capped") << 20000 << 20000 << 8.0;
    }
    void fittingFactor()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, factor);
        QCOMPARE(platform::fittingScaleFactor(width, height), factor);
    }

    void scaleOverride_data()
    {
        QTest::addColumn<QByteArray>("text");
        // value_or maps a refused text to 0, and since "0" itself is refused, 0 can only mean
        // refusal.
        QTest::addColumn<double>("factor");   // 0: not accepted
        QTest::newRow("half-step") << QByteArray("1.5") << 1.5;
        QTest::newRow("whole") << QByteArray("2") << 2.0;
        QTest::newRow("spaces") << QByteArray(" 3 ") << 3.0;
        // An override may go below the design size, unlike the fitted factor.
        QTest::newRow("smaller-than-design") << QByteArray("0.5") << 0.5;
        QTest::newRow("empty") << QByteArray("") << 0.0;
        QTest::newRow("words") << QByteArray("big") << 0.0;
        QTest::newRow("zero") << QByteArray("0") << 0.0;
        QTest::newRow("negative") << QByteArray("-2") << 0.0;
        // Too large and non-numeric texts are refused, as are zero and negatives.
        QTest::newRow("too-large") << QByteArray("100") << 0.0;
        QTest::newRow("not-a-number") << QByteArray("nan") << 0.0;
    }
    void scaleOverride()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, factor);
        QCOMPARE(platform::parseScaleOverride(text).value_or(0.0), factor);
    }
};

QTEST_APPLESS_MAIN(TestScaling)
#include "tst_scaling.moc"
