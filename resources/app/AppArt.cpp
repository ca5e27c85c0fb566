// Pictures of the start-up screens: the main-menu buttons and small round buttons
// by number, the web-address picture, the shared return arrow, and the pictures
// stored with the splash, the main menu and the about box.
#include "AppArt.h"

#include "resources/Bitmaps.h"
#include "resources/ReturnArrow.h"
#include "MainMenuLayout.h"
#include "MakerSite.h"
#include "resources/Theme.h"
#include "TransaxleSketch.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace art {

namespace {

using namespace art::theme;

constexpr int MenuPlain = MainMenuButtonPlainBitmap;
constexpr int MenuHighlighted = MainMenuButtonHighlightedBitmap;
// The menu button bitmaps are 120 x 31 as designed, 4 pixels wider than their
// 116-pixel places: a picture control takes its picture's size, so on screen the
// button is the picture's width.
constexpr QSize MenuButtonSize{120, 31};
constexpr QSize RoundButtonSize{35, 34};
constexpr QSize AddressSize{181, 26};

struct RoundButton {
    int plain;
    int highlighted;
    const char *symbol;
};
const RoundButton RoundButtons[] = {
    {382, 392, "cross"},   // exit
    {385, 394, "play"},    // replay the introduction
    {706, 707, "A"},       // about
    {ReturnArrowBitmap, ReturnArrowHighlightedBitmap, "return"},  // back to the previous screen
};

void drawAddress(QPainter &p, bool highlighted)
{
    const QRectF r(0.5, 0.5, AddressSize.width() - 1, AddressSize.height() - 1);
    p.setPen(QPen(highlighted ? Amber : SteelLight, 1));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, highlighted ? QColor(60, 60, 40) : Navy.lighter(125));
    g.setColorAt(1, highlighted ? QColor(36, 36, 24) : Navy);
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    // A small globe in front of the address.
    const QPointF c(14, r.center().y());
    p.setPen(QPen(highlighted ? AmberLight : SteelLight, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7, 7);
    p.drawEllipse(c, 3.2, 7);
    p.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    p.setFont(font(14, true));
    p.setPen(highlighted ? AmberLight : White);
    const QRectF textBox = r.adjusted(26, 0, -6, -1);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, makerSiteHost());
    if (highlighted) {
        const qreal w = p.fontMetrics().horizontalAdvance(makerSiteHost());
        p.setPen(QPen(AmberLight, 1));
        p.drawLine(QPointF(textBox.left(), r.bottom() - 5), QPointF(textBox.left() + w, r.bottom() - 5));
    }
}

// A small gear used as a motif on banners.
void drawEmblem(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    sketch::drawGear(p, c, radius, 14, angle, Amber);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    p.drawEllipse(c, radius * 0.22, radius * 0.22);
}

// The program's two-line title as the splash, the main menu and the about box show
// it on their banners: the line above in amber, the system's name in white, both
// left-aligned in their boxes (pixels) at their point sizes.
struct BannerTitle {
    QRectF overline;
    int overlineSize;
    QRectF name;
    int nameSize;
};

void drawBannerTitle(QPainter &p, const BannerTitle &title)
{
    p.setPen(AmberLight);
    p.setFont(font(title.overlineSize, true));
    p.drawText(title.overline, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("汽车自动变速器"));
    p.setPen(White);
    p.setFont(font(title.nameSize, true));
    p.drawText(title.name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("多媒体教学与考核系统"));
}

void paintSplash(QPainter &p)
{
    const QRectF all(QPointF(0, 0), SplashSize);
    // Background: light paper with a deep band at the top for the title.
    QLinearGradient paper(all.topLeft(), all.bottomLeft());
    paper.setColorAt(0, QColor(236, 240, 246));
    paper.setColorAt(1, QColor(206, 214, 226));
    p.fillRect(all, paper);
    const QRectF band(0, 0, all.width(), 86);
    QLinearGradient bandGrad(band.topLeft(), band.topRight());
    bandGrad.setColorAt(0, Navy);
    bandGrad.setColorAt(1, Steel);
    p.fillRect(band, bandGrad);
    p.fillRect(QRectF(0, band.bottom(), all.width(), 3), Amber);
    drawEmblem(p, QPointF(40, 43), 24, 8);

    drawBannerTitle(p, {QRectF(76, 10, 360, 26), 15, QRectF(76, 36, 360, 38), 24});

    // The machine, turning a little so its parts read as parts.
    sketch::drawTransaxle(p, QRectF(12, 100, 270, 178), 12);

    // Right column: product name and version.
    p.setPen(Navy);
    p.setFont(font(30, true));
    p.drawText(QRectF(282, 118, 156, 40), Qt::AlignCenter, QStringLiteral("Pellinor"));
    p.setPen(Amber.darker(115));
    p.setFont(font(34, true));
    p.drawText(QRectF(282, 156, 156, 44), Qt::AlignCenter, QStringLiteral("3.0"));
    p.setPen(QPen(SteelLight, 1));
    p.drawLine(QPointF(300, 210), QPointF(420, 210));
    p.setPen(Ink);
    p.setFont(font(12));
    p.drawText(QRectF(282, 216, 156, 20), Qt::AlignCenter, QStringLiteral("四速自动变速驱动桥"));
    p.drawText(QRectF(282, 236, 156, 20), Qt::AlignCenter, QStringLiteral("结构 · 原理 · 装配 · 考核"));

    p.setPen(SteelDark);
    p.setFont(font(11));
    p.drawText(QRectF(0, 272, all.width() - 12, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候…"));
}

// A main-menu control's place as the window puts it: the background leaves these
// places calm and frames them.
QRectF pixels(const MainMenuPlace &b) { return platform::twipsRect(b.left, b.top, b.width, b.height); }

void paintMainMenu(QPainter &p)
{
    drawScreenBackground(p, QRectF(QPointF(0, 0), MainMenuSize), 120);

    // Banner: emblem, product title and name; the exit and about buttons sit at its right.
    const QRectF banner(0, 0, 800, 120);
    QLinearGradient bannerGrad(banner.topLeft(), banner.topRight());
    bannerGrad.setColorAt(0, Navy);
    bannerGrad.setColorAt(0.7, Steel);
    bannerGrad.setColorAt(1, Steel.lighter(110));
    p.fillRect(banner, bannerGrad);
    p.fillRect(QRectF(0, banner.bottom(), 800, 4), Amber);
    drawEmblem(p, QPointF(62, 60), 36, 4);
    drawBannerTitle(p, {QRectF(116, 16, 520, 30), 20, QRectF(116, 46, 520, 50), 34});
    p.setPen(SteelLight.lighter(130));
    p.setFont(font(16, true));
    p.drawText(QRectF(560, 76, 224, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pellinor 3.0"));

    // Left column: a calm panel around the menu buttons, in two groups with a
    // heading above each: the lessons (buttons 0-2) and the exam (4, then 3).
    QRectF buttons;
    for (const MainMenuPlace &b : MainMenuButtonPlaces)
        buttons |= pixels(b);
    const QRectF column = buttons.adjusted(-16, -34, 16, 16);
    drawPanel(p, column);
    const QRectF firstLesson = pixels(MainMenuButtonPlaces[0]);
    const QRectF lastLesson = pixels(MainMenuButtonPlaces[2]);
    const QRectF firstExam = pixels(MainMenuButtonPlaces[4]);
    p.setFont(font(13, true));
    p.setPen(AmberLight);
    p.drawText(QRectF(column.left() + 12, firstLesson.top() - 28, column.width() - 24, 24),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("教学内容"));
    p.drawText(QRectF(column.left() + 12, firstExam.top() - 28, column.width() - 24, 24),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("考核"));
    const qreal divider = qRound((lastLesson.bottom() + firstExam.top() - 28) / 2.0) + 0.5;
    p.setPen(QPen(SteelLight, 1));
    p.drawLine(QPointF(column.left() + 12, divider), QPointF(column.right() - 12, divider));
    p.setPen(SteelDark);
    p.setFont(font(12));
    p.drawText(QRectF(column.left(), column.bottom() + 10, column.width(), 40), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("别克 4T65E\n四速自动变速驱动桥"));

    // The animation area: a dark screen with a bevelled frame around it.
    const QRectF movie = pixels(MainMenuMoviePlace);
    drawScreenFrame(p, movie);
    const QRectF frame = movie.adjusted(-6, -6, 6, 6);
    p.setPen(Ink);
    p.setFont(font(13, true));
    p.drawText(QRectF(frame.left() + 2, frame.top() - 26, 300, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("课程导引"));

    // Footer: the replay button at the left under the screen, the web address at the right.
    const QRectF replay = pixels(MainMenuReplayPlace);
    p.setPen(Ink);
    p.setFont(font(13));
    p.drawText(QRectF(replay.right() + 8, replay.top(), 200, replay.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("重新播放"));
    const QRectF address = pixels(MainMenuAddressPlace);
    p.setPen(SteelDark);
    p.setFont(font(12));
    p.drawText(QRectF(address.left() - 200, address.top(), 192, address.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("访问我们的网站"));
}

void paintAboutBanner(QPainter &p)
{
    const QRectF all(QPointF(0, 0), AboutBannerSize);
    QLinearGradient g(all.topLeft(), all.topRight());
    g.setColorAt(0, Navy);
    g.setColorAt(1, Steel);
    p.fillRect(all, g);
    p.fillRect(QRectF(0, all.bottom() - 3, all.width(), 3), Amber);
    // A large faint gear bleeding off the right edge, the small emblem at the left.
    p.setOpacity(0.18);
    sketch::drawGear(p, QPointF(372, 40), 70, 20, 6, SteelLight);
    p.setOpacity(1);
    drawEmblem(p, QPointF(44, 43), 26, 10);
    drawBannerTitle(p, {QRectF(84, 12, 300, 22), 14, QRectF(84, 34, 310, 32), 21});
    p.setPen(SteelLight.lighter(130));
    p.setFont(font(12, true));
    p.drawText(QRectF(84, 64, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pellinor 3.0"));
}

void paintHand(QPainter &p)
{
    // 32 x 32 design, fingertip of the raised index finger at (11, 2).
    QPainterPath hand;
    hand.moveTo(9, 14);
    hand.lineTo(9, 4);
    hand.cubicTo(9, 1.5, 13, 1.5, 13, 4);
    hand.lineTo(13, 12);
    hand.cubicTo(13, 10, 17, 10, 17, 12.5);
    hand.cubicTo(17, 11, 21, 11, 21, 13.5);
    hand.cubicTo(21, 12, 25, 12, 25, 14.5);
    hand.lineTo(25, 21);
    hand.cubicTo(25, 25, 23, 27, 22, 29);
    hand.lineTo(11, 29);
    hand.cubicTo(9, 26, 5, 22, 3.5, 19);
    hand.cubicTo(2.5, 17, 5, 15, 7, 17);
    hand.lineTo(9, 19);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 1));
    for (qreal x : {13.0, 17.0, 21.0})
        p.drawLine(QPointF(x, 14), QPointF(x, 19));
}

QImage render(QSize size, qreal ratio, void (*paint)(QPainter &))
{
    return renderArt(BitmapArt{size, paint}, ratio);
}

QPixmap cached(const char *name, QSize size, void (*paint)(QPainter &))
{
    return cachedPicture(QString::fromLatin1(name), [size, paint](qreal ratio) { return render(size, ratio, paint); });
}

} // namespace

std::optional<BitmapArt> appBitmapArt(int number)
{
    for (int i = 0; i < 5; ++i) {
        if (number == MenuPlain + i || number == MenuHighlighted + i) {
            const bool lit = number >= MenuHighlighted;
            return BitmapArt{MenuButtonSize, [i, lit](QPainter &p) {
                                 drawButton(p, QRectF(QPointF(0, 0), MenuButtonSize),
                                            QString::fromUtf16(MainMenuButtonWords[size_t(i)]), lit);
                             }};
        }
    }
    for (const RoundButton &b : RoundButtons) {
        if (number == b.plain || number == b.highlighted) {
            const bool lit = number == b.highlighted;
            const QString symbol = QString::fromLatin1(b.symbol);
            return BitmapArt{RoundButtonSize, [symbol, lit](QPainter &p) {
                                 drawRoundButton(p, QRectF(QPointF(0, 0), RoundButtonSize), symbol, lit);
                             }};
        }
    }
    if (number == 900 || number == 901) {
        const bool lit = number == 901;
        return BitmapArt{AddressSize, [lit](QPainter &p) { drawAddress(p, lit); }};
    }
    return std::nullopt;
}

std::vector<int> appBitmapNumbers()
{
    std::vector<int> numbers;
    for (int i = 0; i < 5; ++i) {
        numbers.push_back(MenuPlain + i);
        numbers.push_back(MenuHighlighted + i);
    }
    for (const RoundButton &b : RoundButtons) {
        numbers.push_back(b.plain);
        numbers.push_back(b.highlighted);
    }
    numbers.push_back(900);
    numbers.push_back(901);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QImage renderSplashPicture(qreal ratio) { return render(SplashSize, ratio, paintSplash); }
QImage renderMainMenuBackground(qreal ratio) { return render(MainMenuSize, ratio, paintMainMenu); }
QImage renderAboutBanner(qreal ratio) { return render(AboutBannerSize, ratio, paintAboutBanner); }

QPixmap splashPicture()
{
    return diskCachedPicture(QStringLiteral("splash"), [](qreal ratio) { return render(SplashSize, ratio, paintSplash); });
}
QPixmap mainMenuBackground() { return cached("mainmenu", MainMenuSize, paintMainMenu); }
QPixmap aboutBanner() { return cached("about", AboutBannerSize, paintAboutBanner); }

QCursor handCursor()
{
    // Drawn at one image pixel per design pixel: window systems disagree on
    // whether a cursor's hot spot counts image or logical pixels, and at ratio 1
    // both readings put it on the fingertip.
    const QPixmap hand = QPixmap::fromImage(render(QSize(32, 32), 1.0, paintHand));
    return QCursor(hand, 11, 2);
}

} // namespace art
