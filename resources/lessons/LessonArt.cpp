/*
 * Paints the lesson screens' pictures: the numbered hotspot and title bitmaps, each screen's 800 x
 * 600 background, and the fixed titles of the clutch and brake principle screens. One constant
 * table pairs each picture number with a look and its words. lessonBitmapArt finds the number
 * there and returns a BitmapArt of that look's design size, whose painter draws a plain or lit
 * list entry or a title plate. lessonBitmapNumbers lists the table's numbers in table order. A
 * background takes its banner words, and whether it gets a video frame, from screenLook.
 * Backgrounds and fixed titles both go to cachedPicture under keys built from the screen's enum
 * value.
 */
#include "LessonArt.h"

#include "resources/Theme.h"

#include <QPainter>
#include <array>

namespace art {

namespace {

using namespace art::theme;

// The look decides both the picture's size (LessonHotspotSize for the two hotspot looks,
// LessonTitleSize for titles) and which painter draws it.
enum class Look { Hotspot, HotspotLit, Title };

// One row of the picture table; the table holds 60 rows, each with a different number, and a
// lookup takes the first row whose number matches.
struct LessonPicture {
    int number;
    Look look;
    // A UTF-16 literal; lessonBitmapArt turns it into a QString with QString::fromUtf16 before
    // capturing it.
    const char16_t *words;
};

// Every numbered picture of the lesson screens and the words it carries. The
// structure lesson's 变矩器总成 (327, lit 363) is the assembly menu's entry of
// the same name, drawn by the assembly art in the same list look.
constexpr std::array<LessonPicture, 60> Pictures{{
    // Structure lesson: sub-assemblies.
    {319, Look::Hotspot, u"行星齿轮总成"}, {364, Look::HotspotLit, u"行星齿轮总成"},
    {320, Look::Hotspot, u"C1_C3总成"}, {365, Look::HotspotLit, u"C1_C3总成"},
    {321, Look::Hotspot, u"C4总成"}, {366, Look::HotspotLit, u"C4总成"},
    {322, Look::Hotspot, u"差速器总成"}, {367, Look::HotspotLit, u"差速器总成"},
    {323, Look::Hotspot, u"C2总成"}, {368, Look::HotspotLit, u"C2总成"},
    {324, Look::Hotspot, u"总体结构"}, {369, Look::HotspotLit, u"总体结构"},
    {325, Look::Hotspot, u"制动器总成"}, {370, Look::HotspotLit, u"制动器总成"},
    // Gear lesson.
    {328, Look::Hotspot, u"第一档"}, {371, Look::HotspotLit, u"第一档"},
    {329, Look::Hotspot, u"第二档"}, {372, Look::HotspotLit, u"第二档"},
    {330, Look::Hotspot, u"第三档"}, {373, Look::HotspotLit, u"第三档"},
    {331, Look::Hotspot, u"第四档"}, {374, Look::HotspotLit, u"第四档"},
    {332, Look::Hotspot, u"倒档"}, {375, Look::HotspotLit, u"倒档"},
    // Principle menu.
    {334, Look::Hotspot, u"各挡原理"}, {340, Look::HotspotLit, u"各挡原理"},
    {335, Look::Hotspot, u"液压原理"}, {341, Look::HotspotLit, u"液压原理"},
    {336, Look::Hotspot, u"电路原理"}, {342, Look::HotspotLit, u"电路原理"},
    {337, Look::Hotspot, u"离合器原理"}, {343, Look::HotspotLit, u"离合器原理"},
    {338, Look::Hotspot, u"制动器原理"}, {344, Look::HotspotLit, u"制动器原理"},
    {339, Look::Hotspot, u"传动原理"}, {345, Look::HotspotLit, u"传动原理"},
    {333, Look::Hotspot, u"单向离合器"}, {347, Look::HotspotLit, u"单向离合器"},
    // One-way clutch lesson.
    {402, Look::Hotspot, u"锁止"}, {405, Look::HotspotLit, u"锁止"},
    {403, Look::Hotspot, u"自由"}, {406, Look::HotspotLit, u"自由"},
    {404, Look::Hotspot, u"超越"}, {407, Look::HotspotLit, u"超越"},
    // Titles of the clip shown.
    {501, Look::Title, u"行星齿轮总成结构"},
    {502, Look::Title, u"差速器总成结构"},
    {503, Look::Title, u"一档和三档离合器总成结构"},
    {504, Look::Title, u"二档离合器总成结构"},
    {505, Look::Title, u"四档离合器总成结构"},
    {506, Look::Title, u"制动器总成结构"},
    {507, Look::Title, u"液力变矩器总成结构"},
    {508, Look::Title, u"自动变速器总体结构"},
    {800, Look::Title, u"一档原理"},
    {801, Look::Title, u"二档原理"},
    {802, Look::Title, u"三档原理"},
    {803, Look::Title, u"四档原理"},
    {804, Look::Title, u"倒档原理"},
    {805, Look::Title, u"单向离合器锁止原理"},
    {806, Look::Title, u"单向离合器自由原理"},
    {807, Look::Title, u"单向离合器超越原理"},
}};

// A hotspot: a triangle pointing at the name, on a Steel plate; lit, on Amber.
void paintHotspot(QPainter &p, const QString &words, bool lit)
{
    // The entry fills the whole hotspot picture from its origin; lit selects drawListEntry's
    // highlighted form.
    drawListEntry(p, QRectF(QPointF(0, 0), QSizeF(LessonHotspotSize)), words, lit);
}

// A title: AmberLight words on a dark plate with an amber bar at its left.
void paintTitle(QPainter &p, const QString &words)
{
    const QRectF r(QPointF(0, 0), QSizeF(LessonTitleSize));
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(Navy.darker(120));
    // A half-pixel inset puts the 1-pixel border on whole pixels, so it stays sharp inside the 247
    // x 24 plate.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    // The bar is 4 pixels wide at x 4 and inset 4 pixels top and bottom, so it is 16 pixels high
    // on a 24-pixel plate.
    p.drawRect(QRectF(4, 4, 4, r.height() - 8));
    p.setPen(AmberLight);
    p.setFont(font(14, true));
    // The words start 14 pixels in, clear of the bar, which ends at 8.
    p.drawText(r.adjusted(14, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, words);
}

struct ScreenLook {
    const char16_t *title;
    const char *subtitle;
    // When true, paintBackground draws the framed video area and the seat for the transport bar
    // beneath it.
    bool video;
};

ScreenLook screenLook(LessonScreen screen)
{
    switch (screen) {
    case LessonScreen::Structure: return {u"基本结构", "Structure", true};
    case LessonScreen::PrincipleMenu: return {u"原理介绍", "Principles", false};
    case LessonScreen::Gears: return {u"各挡原理", "Gear ratios", true};
    case LessonScreen::OneWayClutch: return {u"单向离合器", "One-way clutch", true};
    case LessonScreen::ClutchPrinciple: return {u"离合器原理", "Clutch", true};
    case LessonScreen::BrakePrinciple: return {u"制动器原理", "Brake", true};
    }
    // Reached only for a value outside the enum's six cases: empty banner words and no video
    // frame.
    return {u"", "", false};
}

// Where things stand on every lesson screen, pixels.
constexpr QRectF VideoArea(8, 67, 635, 480);      // the video window
// Spans x 650 to 796 and y 66 to 596, to the right of the video area, which ends at 643.
constexpr QRectF Column(650, 66, 146, 530);       // hotspots and explanation
// Used for both the screen background and the banner, so the banner covers the background's top
// exactly.
constexpr qreal BannerHeight = 58;

void paintBackground(QPainter &p, LessonScreen screen)
{
    const QRectF whole(0, 0, 800, 600);
    const ScreenLook look = screenLook(screen);
    // The order matters: ground first, then the banner, the optional video frame, and last the
    // right column, which paints over the ground.
    drawScreenBackground(p, whole, BannerHeight);
    drawBanner(p, QRectF(0, 0, 800, BannerHeight), QString::fromUtf16(look.title), QLatin1String(look.subtitle));
    if (look.video) {
        drawScreenFrame(p, VideoArea);
        // The transport bar's seat below the video.
        p.setPen(QPen(SteelLight, 1));
        p.setBrush(Paper);
        // 214 to 447 across and 556 to 593 down, just under the video area, which ends at 547.
        p.drawRoundedRect(QRectF(214, 556, 233, 37), 6, 6);
    }
    if (screen == LessonScreen::OneWayClutch) {
        // Cut the column out: the window's back colour is the column's ground.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // Clear mode replaces the column's pixels with full transparency instead of painting over
        // them. SourceOver is restored straight after, so the outline is drawn normally.
        p.fillRect(Column, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QPen(SteelLight, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Column.adjusted(0.5, 0.5, -0.5, -0.5));
        // Returning here keeps drawPanel from filling the cleared column again.
        return;
    }
    if (screen == LessonScreen::PrincipleMenu) {
        // The menu's own picture: the transaxle's two planetary sets in outline.
        drawPanel(p, QRectF(24, 90, 600, 480));
        p.setPen(AmberLight);
        p.setFont(font(30, true));
        p.drawText(QRectF(24, 110, 600, 50), Qt::AlignCenter, QStringLiteral("别克4T65E自动变速箱"));
        p.setPen(White);
        p.setFont(font(16));
        p.drawText(QRectF(60, 170, 530, 380), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("请在右侧选择要学习的原理：\n\n各挡原理 — 各挡位的动力传递路线与传动比\n"
                                  "液压原理 — 各挡位的油路\n电路原理 — 电控系统电路\n"
                                  "离合器原理 — 离合器的接合与分离\n制动器原理 — 制动带与制动器\n"
                                  "传动原理 — 动力传递\n单向离合器 — 锁止、自由与超越"));
    }
    drawPanel(p, Column);
}

} // namespace

std::optional<BitmapArt> lessonBitmapArt(int number)
{
    // A number that appears in no row gives nullopt; 327 and 363 are not in this table.
    for (const LessonPicture &picture : Pictures) {
        if (picture.number != number)
            continue;
        const QString words = QString::fromUtf16(picture.words);
        switch (picture.look) {
        case Look::Hotspot:
            return BitmapArt{LessonHotspotSize, [words](QPainter &p) { paintHotspot(p, words, false); }};
        case Look::HotspotLit:
            return BitmapArt{LessonHotspotSize, [words](QPainter &p) { paintHotspot(p, words, true); }};
        case Look::Title:
            return BitmapArt{LessonTitleSize, [words](QPainter &p) { paintTitle(p, words); }};
        }
    }
    return std::nullopt;
}

std::vector<int> lessonBitmapNumbers()
{
    std::vector<int> numbers;
    for (const LessonPicture &picture : Pictures)
        numbers.push_back(picture.number);
    return numbers;
}

QImage renderLessonBackground(LessonScreen screen, qreal devicePixelRatio)
{
    // The background is always 800 x 600 design pixels; only the device pixel ratio changes the
    // rendered size.
    return renderArt(BitmapArt{QSize(800, 600), [screen](QPainter &p) { paintBackground(p, screen); }},
                     devicePixelRatio);
}

QPixmap lessonBackground(LessonScreen screen)
{
    // The key holds the enum's integer value, so each screen has its own cached background.
    return cachedPicture(QStringLiteral("lesson-background-%1").arg(int(screen)),
                         [screen](qreal ratio) { return renderLessonBackground(screen, ratio); });
}

QPixmap lessonFixedTitle(LessonScreen screen)
{
    // Only BrakePrinciple gets the brake words; every other screen value gets the clutch words.
    const QString words = screen == LessonScreen::BrakePrinciple ? QStringLiteral("制动器工作原理")
                                                                  : QStringLiteral("离合器工作原理");
    // Keyed by screen rather than by words, so screens sharing the clutch words still get separate
    // cache entries.
    return cachedPicture(QStringLiteral("lesson-title-%1").arg(int(screen)), [words](qreal ratio) {
        return renderArt(BitmapArt{LessonTitleSize, [words](QPainter &p) { paintTitle(p, words); }}, ratio);
    });
}

} // namespace art
