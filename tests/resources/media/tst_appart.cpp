// The start-up screens' pictures: every bitmap number at its design size, crisp
// at a higher device pixel ratio, plain and highlighted states distinct, Chinese
// words drawn with a face that has the glyphs, and the pictures stored with windows.
#include "resources/app/AppArt.h"
#include "resources/Bitmaps.h"
#include "resources/app/MakerSite.h"
#include "resources/Theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>

namespace {

// How many distinct colours an image uses, capped: a picture with a handful of
// colours is blank or a flat fill, not a drawing.
int distinctColours(const QImage &image, int cap = 64)
{
    QSet<QRgb> seen;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height() && seen.size() < cap; ++y)
        for (int x = 0; x < img.width() && seen.size() < cap; ++x)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

int differingPixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    return n;
}

} // namespace

class TestAppArt : public QObject {
    Q_OBJECT
private slots:
    void bitmapsHaveTheirDesignSize_data();
    void bitmapsHaveTheirDesignSize();
    void highlightedDiffersFromPlain_data();
    void highlightedDiffersFromPlain();
    void menuButtonsShowDifferentWords();
    void chineseFaceHasTheGlyphs();
    void storedPictures_data();
    void storedPictures();
    void handCursorPointsWithItsFingertip();
    void makerAddressOpensTheHostShown();
};

void TestAppArt::bitmapsHaveTheirDesignSize_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    const QSize menu(120, 31), round(35, 34), address(181, 26);
    const struct { const char *name; int number; QSize size; } rows[] = {
        {"menu-structure", 376, menu}, {"menu-principle", 377, menu}, {"menu-assembly", 378, menu},
        {"menu-exam-admin", 379, menu}, {"menu-exam", 380, menu},
        {"menu-structure-lit", 386, menu}, {"menu-principle-lit", 387, menu}, {"menu-assembly-lit", 388, menu},
        {"menu-exam-admin-lit", 389, menu}, {"menu-exam-lit", 390, menu},
        {"exit", 382, round}, {"exit-lit", 392, round}, {"play", 385, round}, {"play-lit", 394, round},
        {"about", 706, round}, {"about-lit", 707, round}, {"return", 326, round}, {"return-lit", 346, round},
        {"address", 900, address}, {"address-lit", 901, address},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.number << r.size;
}

void TestAppArt::bitmapsHaveTheirDesignSize()
{
    QFETCH(int, number);
    QFETCH(QSize, size);
    QVERIFY(art::hasBitmap(number));
    const std::vector<int> listed = art::appBitmapNumbers();
    QVERIFY(std::find(listed.begin(), listed.end(), number) != listed.end());

    const QImage plain = art::renderBitmap(number, 1.0);
    QCOMPARE(plain.size(), size);
    QVERIFY2(distinctColours(plain) > 16, "picture is blank or a flat fill");
    // At twice the ratio the picture keeps its design size in logical pixels and
    // carries twice the detail, rendered rather than scaled up.
    const QImage sharp = art::renderBitmap(number, 2.0);
    QCOMPARE(sharp.size(), size * 2);
    QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
}

void TestAppArt::highlightedDiffersFromPlain_data()
{
    QTest::addColumn<int>("plain");
    QTest::addColumn<int>("highlighted");
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QStringLiteral("menu-%1").arg(376 + i))) << 376 + i << 386 + i;
    QTest::newRow("exit") << 382 << 392;
    QTest::newRow("play") << 385 << 394;
    QTest::newRow("about") << 706 << 707;
    QTest::newRow("return") << 326 << 346;
    QTest::newRow("address") << 900 << 901;
}

void TestAppArt::highlightedDiffersFromPlain()
{
    QFETCH(int, plain);
    QFETCH(int, highlighted);
    const QImage a = art::renderBitmap(plain), b = art::renderBitmap(highlighted);
    QCOMPARE(a.size(), b.size());
    // Most of the face changes colour, not a pixel or two.
    QVERIFY2(differingPixels(a, b) > a.width() * a.height() / 3, "highlight is hard to see");
}

void TestAppArt::menuButtonsShowDifferentWords()
{
    // Same button face, different words: each pair of menu buttons must differ.
    for (int i = 376; i <= 380; ++i)
        for (int j = i + 1; j <= 380; ++j)
            QVERIFY2(differingPixels(art::renderBitmap(i), art::renderBitmap(j)) > 40,
                     qPrintable(QStringLiteral("%1 and %2 look alike").arg(i).arg(j)));
}

void TestAppArt::chineseFaceHasTheGlyphs()
{
    QVERIFY2(art::theme::ensureFont(), "the Chinese face is not installed");
    const QFontMetricsF metrics(art::theme::font(16, true));
    for (const QChar c : QStringLiteral("基本结构原理介绍总成装配考核管理"))
        QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("no glyph for %1").arg(c)));
}

void TestAppArt::storedPictures_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("size");
    QTest::newRow("splash") << art::renderSplashPicture(2.0) << QSize(445, 298);
    QTest::newRow("main-menu") << art::renderMainMenuBackground(2.0) << QSize(800, 600);
    QTest::newRow("about-banner") << art::renderAboutBanner(2.0) << QSize(402, 90);
}

void TestAppArt::storedPictures()
{
    QFETCH(QImage, image);
    QFETCH(QSize, size);
    QCOMPARE(image.deviceIndependentSize().toSize(), size);
    QCOMPARE(image.size(), size * 2);
    QVERIFY2(distinctColours(image) >= 64, "picture is blank or a flat fill");
    // Opaque everywhere: these are window backgrounds.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 0), QPoint(argb.width() - 1, argb.height() - 1)})
        QCOMPARE(qAlpha(argb.pixel(corner)), 255);
}

void TestAppArt::handCursorPointsWithItsFingertip()
{
    const QCursor hand = art::handCursor();
    const QImage image = hand.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    const qreal ratio = image.devicePixelRatio();
    const QPoint tip = (hand.hotSpot() * ratio);
    // The hot spot lies on the drawn finger (or its outline), not in empty space.
    bool onHand = false;
    for (int dy = -2; dy <= 2 && !onHand; ++dy)
        for (int dx = -2; dx <= 2 && !onHand; ++dx)
            onHand = image.rect().contains(tip + QPoint(dx, dy)) && qAlpha(image.pixel(tip + QPoint(dx, dy))) > 128;
    QVERIFY(onHand);
}

void TestAppArt::makerAddressOpensTheHostShown()
{
    const QUrl url(art::makerSiteAddress());
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), art::makerSiteHost());
}

QTEST_MAIN(TestAppArt)
#include "tst_appart.moc"
