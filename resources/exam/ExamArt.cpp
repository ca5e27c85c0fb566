/*
 * Paints the exam screens' pictures with QPainter: the numbered page buttons, the exam banner, the
 * two question-page backgrounds and the login picture. The page buttons come from one table of
 * plain and hovered numbers. examBitmapArt searches that table and returns a BitmapArt that draws
 * the button when it is painted, and examBitmapNumbers lists every number in the table. Each of
 * the other pictures has two functions. A render function paints it at a given pixel ratio through
 * renderArt, and a pixmap function hands that renderer to cachedPicture under a fixed key.
 */
#include "ExamArt.h"

#include "resources/Theme.h"
#include "resources/app/TransaxleSketch.h"
#include "platform/Twips.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <array>

namespace art {

namespace {

using namespace art::theme;

// The page buttons, 1230 x 525 twips each.
struct PageButton {
    // Picture number of the button in its normal state.
    int plain;
    // Picture number of the same button while hovered; examBitmapArt draws it with drawButton's
    // hovered flag set.
    int hovered;
    QString words;
};
// The table is built once, on the first call, and shared by examBitmapArt and examBitmapNumbers,
// so both always agree on the numbers.
const std::array<PageButton, 3> &pageButtons()
{
    static const std::array<PageButton, 3> buttons{{
        {700, 701, QStringLiteral("下一页")},
        {702, 703, QStringLiteral("上一页")},
        {704, 705, QStringLiteral("交卷")},
    }};
    return buttons;
}
// Kept in twips and turned into pixels by platform::twipsSize when a button is painted.
constexpr int PageButtonWidthTwips = 1230;
constexpr int PageButtonHeightTwips = 525;

constexpr QSize BannerSize{800, 61};     // 12000 x 915 twips, as the practice banner
constexpr QSize PageSize{800, 600};
constexpr qreal QuestionBannerHeight = 60;   // the grid starts at 900 twips
constexpr qreal QuestionStripTop = 552;      // the bottom band, 8280 twips

const QString ProductTitle = QStringLiteral("汽车自动变速器");
const QString ProductModel = QStringLiteral("别克4T65E");
const QString LoginHeading = QStringLiteral("考核登录");

// A banner in the program's look with a third word in an amber tag after the subtitle.
void drawTaggedBanner(QPainter &p, const QRectF &r, const QString &title, const QString &subtitle,
                      const QString &tag)
{
    // The plain banner goes down first and the tag is painted over it; save and restore keep the
    // font, pen and brush set here from reaching the caller.
    drawBanner(p, r, title, subtitle);
    p.save();
    p.setFont(font(r.height() * 0.42, true));
    const qreal titleWidth = p.fontMetrics().horizontalAdvance(title);
    p.setFont(font(r.height() * 0.26, false));
    const qreal subtitleWidth = p.fontMetrics().horizontalAdvance(subtitle);
    p.setFont(font(r.height() * 0.32, true));
    // The tag is as wide as its text plus 0.4 of the banner height, which gives 0.2 of the height
    // of padding on each side.
    const qreal tagWidth = p.fontMetrics().horizontalAdvance(tag) + r.height() * 0.4;
    // The box is placed after the title and subtitle, measured in the fonts at 0.42 and 0.26 of
    // the height, with 24, 14 and 14 pixels of spacing. For the 61-pixel exam banner the box is
    // about 13.4 pixels from the top and 30.5 high.
    const QRectF box(r.left() + 24 + titleWidth + 14 + subtitleWidth + 14, r.top() + r.height() * 0.22,
                     tagWidth, r.height() * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    // A corner radius of half the height rounds the ends into a pill.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(Ink);
    p.drawText(box, Qt::AlignCenter, tag);
    p.restore();
}

void paintExamBanner(QPainter &p)
{
    drawTaggedBanner(p, QRectF(QPointF(0, 0), BannerSize), QStringLiteral("测试"), QStringLiteral("Test"),
                     QStringLiteral("装配"));
}

// choice picks the tag: 选择题 when true, 是非题 when false; everything else on the page is the same.
void paintQuestionPage(QPainter &p, bool choice)
{
    const QRectF page(QPointF(0, 0), PageSize);
    QLinearGradient body(page.topLeft(), page.bottomLeft());
    body.setColorAt(0, Steel);
    body.setColorAt(1, Navy);
    p.fillRect(page, body);
    drawTaggedBanner(p, QRectF(0, 0, page.width(), QuestionBannerHeight), QStringLiteral("测 试"),
                     QStringLiteral("Test"), choice ? QStringLiteral("选择题") : QStringLiteral("是非题"));
    // The bottom band runs from 552 to the page's foot at 600, which makes it 48 pixels high. Its
    // gradient runs left to right, the reverse of the page body's top-to-bottom one.
    const QRectF strip(0, QuestionStripTop, page.width(), page.height() - QuestionStripTop);
    QLinearGradient band(strip.topLeft(), strip.topRight());
    band.setColorAt(0, Navy);
    band.setColorAt(1, Steel);
    p.fillRect(strip, band);
    // A 2-pixel amber rule marks the top edge of the bottom band.
    p.fillRect(QRectF(0, strip.top(), page.width(), 2), Amber);
}

void paintLoginPicture(QPainter &p)
{
    // LoginPictureSize (500 x 312) is the header's constant, so the painted area and the size
    // given to render match.
    const QRectF all(QPointF(0, 0), LoginPictureSize);
    p.fillRect(all, White);
    // The band ends where the instructions box begins (2640 twips = 176 pixels).
    const QRectF band(0, 0, 170, all.height());
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, Steel);
    g.setColorAt(1, Navy);
    p.fillRect(band, g);
    // A 3-pixel amber edge sits inside the band's right side, from 167 to 170.
    p.fillRect(QRectF(band.right() - 3, 0, 3, band.height()), Amber);

    p.setPen(AmberLight);
    p.setFont(font(13, true));
    // The three text lines stand at 14, 36 and 76 pixels down, inset 12 pixels from both sides of
    // the band.
    p.drawText(QRectF(12, 14, band.width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, ProductModel);
    p.setPen(White);
    p.setFont(font(17, true));
    p.drawText(QRectF(12, 36, band.width() - 24, 26), Qt::AlignLeft | Qt::AlignVCenter, ProductTitle);
    p.setFont(font(26, true));
    p.drawText(QRectF(12, 76, band.width() - 24, 40), Qt::AlignLeft | Qt::AlignVCenter, LoginHeading);
    p.setPen(QPen(AmberLight, 1));
    p.drawLine(QPointF(12, 120), QPointF(band.width() - 20, 120));

    p.save();
    // The save and restore around the sketch keep the painter state drawTransaxle leaves behind
    // from outlasting this call.
    sketch::drawTransaxle(p, QRectF(8, 150, band.width() - 18, 140), 15);
    p.restore();
}

BitmapArt pageButtonArt(const QString &words, bool hovered)
{
    const QSize size = platform::twipsSize(PageButtonWidthTwips, PageButtonHeightTwips);
    // The lambda holds its own copies of size, words and hovered, so the returned art stays usable
    // after this call returns.
    return {size, [size, words, hovered](QPainter &p) {
                drawButton(p, QRectF(QPointF(0, 0), size), words, hovered);
            }};
}

QImage render(QSize size, qreal ratio, const std::function<void(QPainter &)> &paint)
{
    return renderArt(BitmapArt{size, paint}, ratio);
}

} // namespace

std::optional<BitmapArt> examBitmapArt(int number)
{
    // Linear search over the three buttons; a match on either number picks that button's words.
    for (const PageButton &b : pageButtons()) {
        if (number == b.plain || number == b.hovered)
            return pageButtonArt(b.words, number == b.hovered);
    }
    // Numbers outside 700 to 705 are not exam pictures.
    return std::nullopt;
}

std::vector<int> examBitmapNumbers()
{
    std::vector<int> numbers;
    for (const PageButton &b : pageButtons()) {
        // Numbers come out in table order, plain before hovered: 700, 701, 702, 703, 704, 705.
        numbers.push_back(b.plain);
        numbers.push_back(b.hovered);
    }
    return numbers;
}

QImage renderExamBanner(qreal ratio) { return render(BannerSize, ratio, paintExamBanner); }
QPixmap examBanner() { return cachedPicture(QStringLiteral("examBanner"), [](qreal r) { return renderExamBanner(r); }); }

QImage renderQuestionPageBackground(bool choice, qreal ratio)
{
    return render(PageSize, ratio, [choice](QPainter &p) { paintQuestionPage(p, choice); });
}
QPixmap questionPageBackground(bool choice)
{
    // The two page variants get separate cache keys, so neither can be served for the other.
    return cachedPicture(choice ? QStringLiteral("choicePage") : QStringLiteral("judgePage"),
                  [choice](qreal r) { return renderQuestionPageBackground(choice, r); });
}

QImage renderLoginPicture(qreal ratio) { return render(LoginPictureSize, ratio, paintLoginPicture); }
QPixmap loginPicture() { return cachedPicture(QStringLiteral("login"), [](qreal r) { return renderLoginPicture(r); }); }

} // namespace art
