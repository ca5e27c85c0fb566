// The main menu's introductory animation (507 x 338, the menu's player area):
// the title, the transaxle's main parts appearing one by one and turning, each
// with its name and what it does, the four sections of the program, and a clean
// title card on which the movie stops.
#include "MovieKit.h"
#include "Scenes.h"
#include "resources/Theme.h"
#include "resources/app/TransaxleSketch.h"

#include <QPainter>

namespace media {

namespace {

using namespace art::theme;
using kit::easeOut;
using kit::progress;

constexpr int Width = 507;
constexpr int Height = 338;
constexpr int Rate = 12;

// Timeline, in frames at 12 a second.
constexpr int TitleEnd = 36;          // 0-35: title, fading out over its last 8 frames
constexpr int PartsStart = 36;        // parts appear every PartStep frames
constexpr int PartStep = 13;
constexpr int SectionsStart = 108;    // the program's four sections
constexpr int CardStart = 138;        // cross-fade to the closing title card
constexpr int CardFade = 8;
constexpr int Frames = 156;           // 13 s; the last 10 frames hold the card

struct Part {
    const char *name;
    const char *role;
};
// In the order they appear; each is drawn by the matching case in drawPart().
const Part Parts[] = {
    {"液力变矩器", "利用油液传递发动机动力，起步时增大转矩"},
    {"行星齿轮组", "改变传动比，组合出四个前进档和倒档"},
    {"离合器组", "钢片与摩擦片结合，接通或断开动力"},
    {"链传动", "把变矩器的动力传到并排的齿轮轴上"},
    {"差速器", "把动力分给左右车轮，转弯时允许转速不同"},
};
constexpr int PartCount = int(std::size(Parts));

// Where each part sits on the stage: its centre, and where its name tag goes.
const QPointF PartCentre[] = {{96, 136}, {238, 128}, {380, 118}, {160, 246}, {392, 242}};
const QPointF TagCentre[] = {{96, 212}, {238, 200}, {380, 176}, {160, 288}, {392, 292}};

void drawPart(QPainter &p, int index, qreal angle, qreal clutchEngaged)
{
    const QPointF c = PartCentre[index];
    switch (index) {
    case 0: art::sketch::drawTorqueConverter(p, c, 62, angle); break;
    case 1: art::sketch::drawPlanetarySet(p, c, 60, angle * 1.6); break;
    case 2: {
        // Drum outline around the pack so it reads as a clutch, not a stack of bars.
        const QRectF pack(c.x() - 50, c.y() - 36, 100, 60);
        p.save();
        p.setPen(QPen(SteelPart, 2));
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(pack.adjusted(-8, -8, 8, 8), 6, 6);
        p.restore();
        art::sketch::drawClutchPack(p, pack, clutchEngaged);
        break;
    }
    case 3: art::sketch::drawChainDrive(p, c - QPointF(52, 0), 26, c + QPointF(52, 2), 30, angle); break;
    case 4: art::sketch::drawDifferential(p, c, 44, -angle * 0.5); break;
    }
}

void drawTitle(QPainter &p, int f, qreal opacity)
{
    p.save();
    p.setOpacity(opacity);
    const qreal gearIn = easeOut(progress(f, 0, 10));
    p.save();
    p.translate(Width / 2.0, 92);
    p.scale(0.4 + 0.6 * gearIn, 0.4 + 0.6 * gearIn);
    p.setOpacity(opacity * gearIn);
    art::sketch::drawGear(p, QPointF(0, 0), 44, 14, f * 3.0, Amber);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    p.drawEllipse(QPointF(0, 0), 12, 12);
    p.restore();

    const qreal line1 = easeOut(progress(f, 6, 8));
    p.setOpacity(opacity * line1);
    p.setFont(font(22, true));
    kit::drawShadowText(p, QRectF(0, 150 + 10 * (1 - line1), Width, 32), QStringLiteral("汽车自动变速器"), AmberLight);
    const qreal line2 = easeOut(progress(f, 10, 10));
    p.setOpacity(opacity * line2);
    p.setFont(font(32, true));
    kit::drawShadowText(p, QRectF(0, 186 + 14 * (1 - line2), Width, 46), QStringLiteral("多媒体教学与考核系统"), White);
    const qreal line3 = easeOut(progress(f, 16, 8));
    p.setOpacity(opacity * line3);
    p.setFont(font(15));
    kit::drawShadowText(p, QRectF(0, 246, Width, 24), QStringLiteral("别克 4T65E 四速自动变速驱动桥"), SteelLight.lighter(140));
    p.restore();
}

void drawParts(QPainter &p, int f, qreal opacity)
{
    p.save();
    p.setOpacity(opacity);
    p.setFont(font(17, true));
    kit::drawShadowText(p, QRectF(16, 8, Width - 32, 28), QStringLiteral("自动变速驱动桥的主要部件"), White,
                        Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(Amber, 2));
    p.drawLine(QPointF(16, 38), QPointF(16 + 120 * easeOut(progress(f, PartsStart, 10)), 38));

    const qreal angle = (f - PartsStart) * 9.0;
    // The clutch closes and opens again once a second and a half, like a shift.
    const qreal clutch = 0.5 - 0.5 * std::cos((f - PartsStart) * 2 * M_PI / 18.0);
    int newest = -1;
    for (int i = 0; i < PartCount; ++i) {
        const int start = PartsStart + i * PartStep;
        if (f < start)
            break;
        newest = i;
        const qreal in = easeOut(progress(f, start, 8));
        p.save();
        p.setOpacity(opacity * in);
        const QPointF c = PartCentre[i];
        p.translate(c);
        p.scale(0.5 + 0.5 * in, 0.5 + 0.5 * in);
        p.translate(-c);
        drawPart(p, i, angle, clutch);
        p.restore();
        p.save();
        p.setOpacity(opacity * progress(f, start + 4, 6));
        kit::drawTag(p, TagCentre[i], QString::fromUtf8(Parts[i].name));
        p.restore();
    }
    // Caption band: what the newest part does.
    if (newest >= 0) {
        const QRectF band(0, Height - 34, Width, 34);
        p.fillRect(band, QColor(0, 0, 0, 150));
        p.fillRect(QRectF(0, band.top(), Width, 2), Amber);
        p.setOpacity(opacity * progress(f, PartsStart + newest * PartStep + 2, 6));
        p.setFont(font(14, true));
        kit::drawShadowText(p, band.adjusted(14, 2, -14, 0),
                            QString::fromUtf8(Parts[newest].name) + QStringLiteral("：")
                                + QString::fromUtf8(Parts[newest].role),
                            White, Qt::AlignLeft | Qt::AlignVCenter);
    }
    p.restore();
}

struct Section {
    const char *name;
    const char *detail;
};
const Section Sections[] = {
    {"基本结构", "部件与结构"},
    {"原理介绍", "传动与油路"},
    {"总成装配", "拖放装配练习"},
    {"考核", "装配与理论考试"},
};

void drawSectionIcon(QPainter &p, int index, QPointF c, int f)
{
    switch (index) {
    case 0: art::sketch::drawGear(p, c, 24, 12, f * 4.0, SteelPart); break;
    case 1: art::sketch::drawPlanetarySet(p, c, 26, f * 6.0); break;
    case 2: art::sketch::drawClutchPack(p, QRectF(c.x() - 26, c.y() - 20, 52, 40), 0.5 + 0.5 * std::sin(f * 0.4)); break;
    case 3: {
        p.save();
        p.setPen(QPen(SteelPart, 2));
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(c.x() - 20, c.y() - 25, 40, 50), 3, 3);
        p.setPen(QPen(QColor(40, 150, 70), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{c + QPointF(-10, 0), c + QPointF(-3, 8), c + QPointF(11, -10)});
        p.restore();
        break;
    }
    }
}

void drawSections(QPainter &p, int f, qreal opacity)
{
    p.save();
    p.setOpacity(opacity * progress(f, SectionsStart, 6));
    p.setFont(font(17, true));
    kit::drawShadowText(p, QRectF(16, 8, Width - 32, 28), QStringLiteral("本系统的四个部分"), White,
                        Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(Amber, 2));
    p.drawLine(QPointF(16, 38), QPointF(136, 38));
    p.restore();

    constexpr qreal tileW = 108, tileH = 150, gap = 14;
    const qreal left = (Width - (4 * tileW + 3 * gap)) / 2.0;
    for (int i = 0; i < 4; ++i) {
        const int start = SectionsStart + 2 + i * 6;
        if (f < start)
            continue;
        const qreal in = easeOut(progress(f, start, 7));
        const QRectF tile(left + i * (tileW + gap), 90 + 30 * (1 - in), tileW, tileH);
        p.save();
        p.setOpacity(opacity * in);
        drawPanel(p, tile);
        drawSectionIcon(p, i, QPointF(tile.center().x(), tile.top() + 46), f);
        p.setFont(font(18, true));
        kit::drawShadowText(p, QRectF(tile.left(), tile.top() + 84, tileW, 28), QString::fromUtf8(Sections[i].name), White);
        p.setFont(font(12));
        kit::drawShadowText(p, QRectF(tile.left(), tile.top() + 114, tileW, 22), QString::fromUtf8(Sections[i].detail),
                            AmberLight);
        p.restore();
    }
}

void drawCard(QPainter &p, qreal opacity)
{
    p.save();
    p.setOpacity(opacity);
    art::sketch::drawGear(p, QPointF(Width / 2.0, 88), 44, 14, 0, Amber);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    p.drawEllipse(QPointF(Width / 2.0, 88), 12, 12);
    p.setFont(font(22, true));
    kit::drawShadowText(p, QRectF(0, 148, Width, 32), QStringLiteral("汽车自动变速器"), AmberLight);
    p.setFont(font(32, true));
    kit::drawShadowText(p, QRectF(0, 184, Width, 46), QStringLiteral("多媒体教学与考核系统"), White);
    p.setPen(QPen(Amber, 2));
    p.drawLine(QPointF(Width / 2.0 - 90, 242), QPointF(Width / 2.0 + 90, 242));
    p.setFont(font(16, true));
    kit::drawShadowText(p, QRectF(0, 252, Width, 26), QStringLiteral("Pellinor 3.0"), SteelLight.lighter(140));
    p.setFont(font(13));
    kit::drawShadowText(p, QRectF(0, 290, Width, 22), QStringLiteral("请在左侧选择学习内容"), White);
    p.restore();
}

void paintIntro(QPainter &p, int f)
{
    kit::drawStage(p, QRectF(0, 0, Width, Height));
    if (f < TitleEnd)
        drawTitle(p, f, 1.0 - progress(f, TitleEnd - 8, 7));
    if (f >= PartsStart && f < SectionsStart + 6)
        drawParts(p, f, 1.0 - progress(f, SectionsStart, 6));
    // The sections fade out first, then the card fades in on a clear stage.
    if (f >= SectionsStart && f < CardStart + CardFade / 2)
        drawSections(p, f, 1.0 - progress(f, CardStart, CardFade / 2));
    if (f >= CardStart + CardFade / 2 - 1)
        drawCard(p, progress(f, CardStart + CardFade / 2 - 1, CardFade / 2 + 1));
}

} // namespace

MovieScene introMovie()
{
    MovieScene intro{QStringLiteral("intro"), QSize(Width, Height), Rate, Frames, paintIntro};
    // The main menu plays it at every start: as pictures, the start loads no video decoder.
    intro.pictures = true;
    return intro;
}

} // namespace media
