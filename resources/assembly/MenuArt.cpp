/*
 * Supplies the assembly menu's bitmaps by number, and paints the menu background, the exercise
 * banner and the bottom strip at design pixels. menuBitmapArt searches the eight menu buttons
 * first, then the restart pair. It returns art whose size comes from twips and whose painter
 * closure draws a list entry or a button, highlighted according to which number matched.
 * menuBitmapNumbers lists exactly the numbers menuBitmapArt accepts. The instruction strings are
 * shared by paintAssemblyMenuBackground and assemblyMenuInstructions, so the painted and
 * plain-text instructions always carry the same words.
 */
#include "MenuArt.h"
#include "AssemblyArt.h"

#include "resources/Theme.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QStringList>
#include <QTextOption>
#include <array>

namespace art {

namespace {

// The assembly menu's buttons: plain and highlighted bitmap, the words on them and
// their size in twips.
struct MenuButton {
    int plain;
    int highlighted;
    QString words;
    QSize twips;
};

// Built once, on the first call, as a function-local static. Each of the 8 entries owns two bitmap
// numbers, and all but one are 2055 x 360 twips.
const std::array<MenuButton, 8> &menuButtons()
{
    static const std::array<MenuButton, 8> buttons{{
    {348, 355, QStringLiteral("行星齿轮总成"), {2055, 360}},
    {351, 358, QStringLiteral("C2总成"), {2055, 360}},
    {349, 356, QStringLiteral("差速器总成"), {2055, 360}},
    {352, 359, QStringLiteral("C4总成"), {2055, 360}},
    {350, 357, QStringLiteral("C1_C3总成"), {2055, 360}},
    {353, 361, QStringLiteral("总体结构"), {2055, 360}},
    {327, 363, QStringLiteral("变矩器总成"), {2070, 360}},
    {354, 362, QStringLiteral("总成装配(壳)"), {2055, 360}},
    }};
    return buttons;
}

// The restart button of the exercise windows (imgReset), 1230 x 525 twips.
constexpr int ResetPlain = 604;
constexpr int ResetHighlighted = 605;
const QString ResetWords = QStringLiteral("重装");
constexpr QSize ResetTwips{1230, 525};

// The instructions on the menu's background.
const QString InstructionsHeading = QStringLiteral("装配说明");
const QString BasicsHeading = QStringLiteral("1. 基本操作");
const std::array<QString, 3> BasicsLines{
    QStringLiteral("鼠标左键单击零件图片,按住鼠标左键将零件拖动至相应装配位置释放即可。"),
    QStringLiteral("鼠标左键单击装配桌面任何地方，可以切换装配视角。"),
    QStringLiteral("鼠标左键单击“重新开始”按钮，装配操作将回到初始状态。"),
};
const QString RequirementsHeading = QStringLiteral("2. 装配要求");
const QString RequirementsParagraph = QStringLiteral("装配顺序和装配方向错误均会导致零件无法正确安装，如果一个零件尝试三次仍无法正确安装，系统将会自动安装该零件，您可以继续进行下一个零件的安装。");

const QString BannerTitle = QStringLiteral("总成装配");
const QString BannerSubtitle = QStringLiteral("Assembly");

BitmapArt buttonArt(const QSize &twips, const QString &words, bool highlighted)
{
    const QSize size = platform::twipsSize(twips.width(), twips.height());
    // The closure captures size, words and the flag by value, so the returned art stays usable
    // after this call returns.
    return {size, [size, words, highlighted](QPainter &p) {
                theme::drawButton(p, QRectF(QPointF(0, 0), size), words, highlighted);
            }};
}

// A menu entry in the list look of the lessons' hotspots (the structure lesson
// shows 327/363 as well, in its column of hotspots).
BitmapArt menuEntryArt(const QSize &twips, const QString &words, bool highlighted)
{
    const QSize size = platform::twipsSize(twips.width(), twips.height());
    return {size, [size, words, highlighted](QPainter &p) {
                theme::drawListEntry(p, QRectF(QPointF(0, 0), size), words, highlighted);
            }};
}

} // namespace

std::optional<BitmapArt> menuBitmapArt(int number)
{
    // A number can match either field, and which field it matched decides the highlighted look.
    // Unknown numbers fall through to nullopt.
    for (const MenuButton &b : menuButtons()) {
        if (number == b.plain || number == b.highlighted)
            return menuEntryArt(b.twips, b.words, number == b.highlighted);
    }
    if (number == ResetPlain || number == ResetHighlighted)
        return buttonArt(ResetTwips, ResetWords, number == ResetHighlighted);
    return std::nullopt;
}

std::vector<int> menuBitmapNumbers()
{
    // Order is each button's plain then highlighted number, then the restart pair: 8 * 2 + 2 = 18
    // numbers.
    std::vector<int> numbers;
    for (const MenuButton &b : menuButtons()) {
        numbers.push_back(b.plain);
        numbers.push_back(b.highlighted);
    }
    numbers.push_back(ResetPlain);
    numbers.push_back(ResetHighlighted);
    return numbers;
}

void paintAssemblyMenuBackground(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 800, 600), theme::White);
    theme::drawBanner(p, QRectF(0, 0, 800, ExerciseBannerSize.height()), BannerTitle, BannerSubtitle);

    // The panel keeps clear of the button column (x 658 and beyond).
    // Its top and bottom line up with the first and last menu button.
    const QRectF panel(28, 146, 612, 346);
    theme::drawPanel(p, panel);
    const QRectF inside = panel.adjusted(26, 34, -22, -24);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    p.setPen(theme::White);
    p.setFont(theme::font(26, true));
    QRectF line(inside.left(), inside.top(), inside.width(), 40);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, InstructionsHeading);
    p.setPen(QPen(theme::AmberLight, 1));
    // The amber rule sits 4 pixels under the 40-pixel heading line, at y 224, inset 150 on each
    // side: from x 204 to 468.
    p.drawLine(QPointF(inside.left() + 150, line.bottom() + 4), QPointF(inside.right() - 150, line.bottom() + 4));

    // y is the running cursor that heading and paragraph both advance. The first section heading
    // starts at 242.
    double y = line.bottom() + 22;
    auto heading = [&](const QString &text) {
        p.setPen(theme::AmberLight);
        p.setFont(theme::font(19, true));
        p.drawText(QRectF(inside.left(), y, inside.width(), 28), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += 34;
    };
    auto paragraph = [&](const QString &text, bool bullet) {
        p.setPen(theme::White);
        p.setFont(theme::font(15));
        const double indent = 26;
        const QRectF box(inside.left() + indent, y, inside.width() - indent, 200);
        // The wrapped text's measured height moves y past the paragraph, so paragraphs never
        // overlap. Each box is capped at 200 pixels high.
        const QRectF used = p.boundingRect(box, text, wrap);
        p.drawText(box, text, wrap);
        if (bullet) {
            p.setBrush(theme::AmberLight);
            p.setPen(Qt::NoPen);
            // The bullet is drawn after the text, at x 68, level with the first line's middle. The
            // pen is reset on the next call, so NoPen does not leak into later text.
            p.drawEllipse(QPointF(inside.left() + 14, y + 11), 3.5, 3.5);
        }
        y += used.height() + 10;
    };
    heading(BasicsHeading);
    for (const QString &text : BasicsLines)
        paragraph(text, true);
    y += 10;
    heading(RequirementsHeading);
    paragraph(RequirementsParagraph, false);
}

QString assemblyMenuInstructions()
{
    // Seven lines, in the order they are painted: title, first heading, the three basics, second
    // heading, paragraph.
    QStringList lines{InstructionsHeading, BasicsHeading};
    for (const QString &text : BasicsLines)
        lines << text;
    lines << RequirementsHeading << RequirementsParagraph;
    return lines.join(QLatin1Char('\n'));
}

void paintExerciseBanner(QPainter &p)
{
    theme::drawBanner(p, QRectF(QPointF(0, 0), ExerciseBannerSize), BannerTitle, BannerSubtitle);
}

void paintExerciseStrip(QPainter &p)
{
    const QRectF r(QPointF(0, 0), ExerciseStripSize);
    // A left-to-right gradient from navy to steel, with a 2-pixel amber line along the top edge.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, theme::Navy);
    g.setColorAt(1, theme::Steel);
    p.fillRect(r, g);
    p.fillRect(QRectF(0, 0, r.width(), 2), theme::Amber);
}

} // namespace art
