#include "AssemblyPictures.h"

#include "AssemblyArt.h"
#include "AssemblyDescription.h"
#include "catalogue/ExerciseDefinition.h"
#include "PartViews.h"
#include "resources/Theme.h"
#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QPainterPath>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace art {

namespace {

using catalogue::ExerciseDefinition;
using namespace art::parts;

constexpr QSize WorkArea{800, 600};
// Where the end and three-quarter views are drawn: the middle of the work area,
// clear of the banner, the strip, the trays and the texts the window lays over it.
const QRectF ViewArea(206, 150, 428, 270);

enum class View { Section, End, ThreeQuarter, StartCard };

struct PictureState {
    const ExerciseDefinition *definition = nullptr;
    int step = 0;   // parts fitted
    View view = View::Section;
};

// A target rectangle of the catalogue in work-area pixels.
QRectF targetPixels(const catalogue::TwipsRect &t)
{
    return QRectF(platform::twipsRect(t.left, t.top, t.width, t.height));
}

// An exercise laid out in the work area: every part's model at the centre of its
// target (moved along the axis by the description's nudge), on one common axis.
struct Scene {
    const ExerciseDefinition *definition = nullptr;
    const AssemblyDescription *description = nullptr;
    std::optional<PartModel> base;
    double baseX = 0;
    std::vector<PartModel> models;
    std::vector<double> centreX;
    double axisY = 0;
    ViewSide side = ViewSide::Right;

    // The base and the first `fitted` parts, placed for the end and three-quarter views.
    std::vector<Placed> placed(int fitted) const
    {
        std::vector<Placed> list;
        if (base)
            list.push_back({&*base, baseX});
        for (int k = 0; k < fitted && k < int(models.size()); ++k)
            list.push_back({&models[k], centreX[k]});
        return list;
    }
};

std::unique_ptr<Scene> makeScene(const ExerciseDefinition *definition)
{
    const AssemblyDescription *description = assemblyDescription(definition->window);
    if (!description || description->parts.size() != definition->parts.size())
        return nullptr;
    auto scene = std::make_unique<Scene>();
    scene->definition = definition;
    scene->description = description;
    scene->side = definition->approachSide == catalogue::ApproachSide::FromRight ? ViewSide::Right : ViewSide::Left;
    // The common axis: the middle of most targets (they differ by a few pixels).
    std::vector<double> middles;
    for (const auto &part : definition->parts)
        middles.push_back(targetPixels(part.target).center().y());
    std::sort(middles.begin(), middles.end());
    scene->axisY = middles[middles.size() / 2];
    for (int k = 0; k < definition->partCount(); ++k) {
        scene->models.push_back(buildModel(description->parts[k]));
        scene->centreX.push_back(targetPixels(definition->parts[k].target).center().x() + description->parts[k].nudge);
    }
    if (description->base) {
        scene->base = buildModel(*description->base);
        scene->baseX = targetPixels(definition->parts[0].target).center().x() + description->base->nudge;
    }
    return scene;
}

// The scene of an exercise, or nullptr when no description matches its parts.
// All scenes are built at once on first use, so rendering may run on any thread.
const Scene *sceneOf(const ExerciseDefinition *definition)
{
    static const std::map<const ExerciseDefinition *, std::unique_ptr<Scene>> scenes = [] {
        std::map<const ExerciseDefinition *, std::unique_ptr<Scene>> map;
        for (const ExerciseDefinition *d : catalogue::allExercises())
            map.emplace(d, makeScene(d));
        return map;
    }();
    const auto it = scenes.find(definition);
    return it == scenes.end() ? nullptr : it->second.get();
}

// ---- which number shows what ----

const std::map<int, PictureState> &pictureStates()
{
    static const std::map<int, PictureState> states = [] {
        std::map<int, PictureState> map;
        for (const ExerciseDefinition *d : catalogue::allExercises()) {
            const int n = d->partCount();
            if (d->hasViews() && n > 0) {
                // The main view of a triple is the one that is also a fitted picture.
                const auto &first = d->views.size() > 1 ? d->views[1] : d->views[0];
                const std::array<int, 3> firstTriple{first.a, first.b, first.c};
                int main = 2;
                for (int i = 0; i < 3; ++i)
                    if (!d->fittedPicture.empty() && firstTriple[i] == d->fittedPicture[0])
                        main = i;
                for (int v = 0; v < int(d->views.size()); ++v) {
                    const std::array<int, 3> triple{d->views[v].a, d->views[v].b, d->views[v].c};
                    int other = 0;
                    for (int i = 0; i < 3; ++i) {
                        View view = View::Section;
                        if (i != main)
                            view = other++ == 0 ? View::End : View::ThreeQuarter;
                        map.emplace(triple[i], PictureState{d, v, view});
                    }
                }
            }
            for (int k = 0; k < int(d->fittedPicture.size()); ++k)
                map.emplace(d->fittedPicture[k], PictureState{d, k + 1, View::Section});
            // A start picture outside every triple is the title card of the exercise.
            map.emplace(d->initialPicture, PictureState{d, 0, d->hasViews() ? View::StartCard : View::Section});
        }
        return map;
    }();
    return states;
}

struct PartRef {
    const ExerciseDefinition *definition;
    int part;
};

// Part pictures some exercises load by number at each start.
const std::map<int, PartRef> &partPictureNumbers()
{
    static const std::map<int, PartRef> numbers = [] {
        std::map<int, PartRef> map;
        for (const ExerciseDefinition *d : catalogue::allExercises())
            if (d->partPictureBase > 0)
                for (int k = 0; k < d->partCount(); ++k)
                    map.emplace(d->partPictureBase + k, PartRef{d, k});
        return map;
    }();
    return numbers;
}

// ---- drawing ----

void paintWorkArea(QPainter &p, const ExerciseDefinition &d)
{
    p.fillRect(QRectF(QPointF(0, 0), WorkArea), theme::Paper);
    // A faint drafting grid inside the assembly frame only; the trays stay plain.
    const QRectF frame(platform::twipsRect(d.shape2.left, d.shape2.top, d.shape2.width, d.shape2.height));
    p.save();
    p.setClipRect(frame.adjusted(1, 1, -1, -1));
    p.fillRect(frame, QColor(252, 252, 253));
    p.setPen(QPen(QColor(226, 230, 237), 0.6));
    for (double x = frame.left() + 20; x < frame.right(); x += 20)
        p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    for (double y = frame.top() + 20; y < frame.bottom(); y += 20)
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    p.restore();
}

// The name of the view and how far the assembly has come, top left in the frame.
void paintCaption(QPainter &p, const ExerciseDefinition &d, const QString &viewName, int step)
{
    const QRectF frame(platform::twipsRect(d.shape2.left, d.shape2.top, d.shape2.width, d.shape2.height));
    const QRectF tag(frame.left() + 6, frame.top() + 6, 74, 38);
    p.save();
    p.setPen(QPen(theme::SteelLight, 1));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(tag, 4, 4);
    p.setPen(theme::Navy);
    p.setFont(theme::font(12, true));
    p.drawText(tag.adjusted(0, 2, 0, -18), Qt::AlignCenter, viewName);
    p.setPen(theme::Ink);
    p.setFont(theme::font(11));
    p.drawText(tag.adjusted(0, 19, 0, -1), Qt::AlignCenter,
               QStringLiteral("已装 %1/%2").arg(step).arg(d.partCount()));
    p.restore();
}

struct Label {
    int part = -1;    // the part it names, where that matters
    QString text;
    QPointF anchor;   // point on the part the leader line reaches
    double width = 0;
    double x = 0;     // centre of the label once spread
};

// Spreads the labels of one row along [left, right] so they do not overlap,
// keeping each as near its part as the others allow.
void spread(std::vector<Label> &row, double left, double right)
{
    std::sort(row.begin(), row.end(), [](const Label &a, const Label &b) { return a.anchor.x() < b.anchor.x(); });
    constexpr double Gap = 6;
    for (size_t i = 0; i < row.size(); ++i) {
        row[i].x = std::max(row[i].anchor.x(), left + row[i].width / 2);
        if (i > 0)
            row[i].x = std::max(row[i].x, row[i - 1].x + (row[i - 1].width + row[i].width) / 2 + Gap);
    }
    for (size_t i = row.size(); i-- > 0;) {
        row[i].x = std::min(row[i].x, right - row[i].width / 2);
        if (i + 1 < row.size())
            row[i].x = std::min(row[i].x, row[i + 1].x - (row[i + 1].width + row[i].width) / 2 - Gap);
    }
}

void paintLabels(QPainter &p, const Scene &s, int fitted)
{
    const ExerciseDefinition &d = *s.definition;
    const QRectF frame(platform::twipsRect(d.shape2.left, d.shape2.top, d.shape2.width, d.shape2.height));
    const QFont font = theme::font(11);
    const QFontMetricsF metrics(font);
    std::vector<Label> top, bottom;
    for (int k = 0; k < fitted; ++k) {
        const PartModel &m = s.models[k];
        Label label;
        label.text = s.description->parts[k].shortName;
        label.width = metrics.horizontalAdvance(label.text) + 8;
        // Alternate rows in fitting order so neighbours rarely share one.
        if (k % 2 == 0) {
            label.anchor = QPointF(s.centreX[k], s.axisY + m.top() + 2);
            top.push_back(label);
        } else {
            label.anchor = QPointF(s.centreX[k], s.axisY + m.bottom() - 2);
            bottom.push_back(label);
        }
    }
    const double left = frame.left() + 90, right = frame.right() - 6;
    p.save();
    p.setFont(font);
    auto draw = [&](std::vector<Label> row, double y, double step) {
        // A row too long for the frame is staggered over two lines.
        double total = 0;
        for (const Label &l : row)
            total += l.width + 6;
        std::vector<Label> lines[2];
        std::sort(row.begin(), row.end(), [](const Label &a, const Label &b) { return a.anchor.x() < b.anchor.x(); });
        for (size_t i = 0; i < row.size(); ++i)
            lines[total > right - left ? i % 2 : 0].push_back(row[i]);
        for (int line = 0; line < 2; ++line) {
            spread(lines[line], left, right);
            const double top = y + line * step;
            for (const Label &l : lines[line]) {
                const QRectF box(l.x - l.width / 2, top, l.width, 16);
                const QPointF from(l.x, top < s.axisY ? box.bottom() : box.top());
                p.setPen(QPen(QColor(60, 70, 90, 170), 0.7));
                p.drawLine(from, l.anchor);
                p.setBrush(theme::Ink);
                p.drawEllipse(l.anchor, 1.6, 1.6);
                p.setBrush(QColor(255, 255, 255, 235));
                p.setPen(QPen(theme::SteelLight, 0.8));
                p.drawRoundedRect(box, 3, 3);
                p.setPen(theme::Ink);
                p.drawText(box, Qt::AlignCenter, l.text);
            }
        }
    };
    draw(top, frame.top() + 8, 20);
    draw(bottom, frame.bottom() - 24, -19);
    p.restore();
}

void paintAxis(QPainter &p, const Scene &s)
{
    double left = 1e9, right = -1e9;
    auto extend = [&](const PartModel &m, double x) {
        left = std::min(left, x + m.minA());
        right = std::max(right, x + m.maxA());
    };
    if (s.base)
        extend(*s.base, s.baseX);
    for (size_t k = 0; k < s.models.size(); ++k)
        extend(s.models[k], s.centreX[k]);
    p.save();
    p.setPen(QPen(QColor(200, 60, 60, 160), 0.8, Qt::DashDotLine));
    p.drawLine(QPointF(left - 14, s.axisY), QPointF(right + 14, s.axisY));
    p.restore();
}

void paintSection(QPainter &p, const Scene &s, int fitted)
{
    paintWorkArea(p, *s.definition);
    paintAxis(p, s);
    if (s.base)
        drawSection(p, *s.base, QPointF(s.baseX, s.axisY));
    for (int k = 0; k < fitted; ++k)
        drawSection(p, s.models[k], QPointF(s.centreX[k], s.axisY));
    paintLabels(p, s, fitted);
    paintCaption(p, *s.definition, QStringLiteral("剖视图"), fitted);
}

// The scale and placement that fit the whole assembly into `area`, so every state
// of an exercise is drawn at the same size.
struct Fit {
    double scale;
    QPointF origin;
};

Fit fitInto(const QRectF &bounds, const QRectF &area, double maxScale)
{
    const double scale = std::min({maxScale, area.width() / bounds.width(), area.height() / bounds.height()});
    return {scale, area.center() - bounds.center() * scale};
}

// The end and three-quarter views measure positions along the axis from the middle
// of the complete assembly.
double axialMiddle(const Scene &s)
{
    double left = 1e9, right = -1e9;
    for (const Placed &pl : s.placed(int(s.models.size()))) {
        left = std::min(left, pl.axial + pl.model->minA());
        right = std::max(right, pl.axial + pl.model->maxA());
    }
    return (left + right) / 2;
}

std::vector<Placed> centred(const Scene &s, int fitted)
{
    std::vector<Placed> list = s.placed(fitted);
    const double middle = axialMiddle(s);
    for (Placed &pl : list)
        pl.axial -= middle;
    return list;
}

void paintEnd(QPainter &p, const Scene &s, int fitted)
{
    paintWorkArea(p, *s.definition);
    const Fit fit = fitInto(endBounds(centred(s, int(s.models.size()))), ViewArea, 1.4);
    drawEnd(p, centred(s, fitted), fit.origin, fit.scale, s.side);
    paintCaption(p, *s.definition, QStringLiteral("端视图"), fitted);
}

void paintThreeQuarter(QPainter &p, const Scene &s, int fitted)
{
    paintWorkArea(p, *s.definition);
    const Fit fit = fitInto(threeQuarterBounds(centred(s, int(s.models.size())), s.side), ViewArea, 1.3);
    drawThreeQuarter(p, centred(s, fitted), fit.origin, fit.scale, s.side);
    paintCaption(p, *s.definition, QStringLiteral("轴测图"), fitted);
}

// The start picture of an exercise whose first view comes only with the first
// press: the part everything is fitted into, and what to do.
void paintStartCard(QPainter &p, const Scene &s)
{
    paintWorkArea(p, *s.definition);
    const QRectF card(ViewArea.left() + 20, ViewArea.top() - 6, ViewArea.width() - 40, 40);
    if (s.base) {
        const std::vector<Placed> base{{&*s.base, 0}};
        const QRectF area(ViewArea.left(), card.bottom() + 10, ViewArea.width(), ViewArea.bottom() - card.bottom() - 4);
        const Fit fit = fitInto(threeQuarterBounds(base, s.side), area, 1.3);
        drawThreeQuarter(p, base, fit.origin, fit.scale, s.side);
    }
    p.save();
    theme::drawPanel(p, card);
    p.setPen(theme::White);
    p.setFont(theme::font(17, true));
    p.drawText(card, Qt::AlignCenter, s.description->name + QStringLiteral(" — 按住零件拖动装配"));
    p.restore();
}

// When a number has no scene (a window without a description), the work area
// still shows the state in words rather than nothing.
void paintPlain(QPainter &p, const ExerciseDefinition &d, int step)
{
    paintWorkArea(p, d);
    p.setPen(theme::Ink);
    p.setFont(theme::font(16, true));
    p.drawText(ViewArea, Qt::AlignCenter, QStringLiteral("%1  %2/%3").arg(d.title).arg(step).arg(d.partCount()));
}

// A tray picture looks into a part's open end: drums and housings are closed on
// their left, the case and the sun gear's drum on their right (unless mirrored).
ViewSide traySide(const PartShape &shape)
{
    const bool openLeft = shape.kind == Kind::Case || shape.kind == Kind::SunDrum;
    return openLeft != shape.flip ? ViewSide::Left : ViewSide::Right;
}

void paintPartPicture(QPainter &p, const Scene &s, int k, QSizeF size)
{
    const QRectF whole(QPointF(0, 0), size);
    QLinearGradient g(whole.topLeft(), whole.bottomLeft());
    g.setColorAt(0, theme::White);
    g.setColorAt(1, QColor(232, 236, 242));
    p.setPen(QPen(theme::Frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    const double nameHeight = 14;
    const QRectF drawing = whole.adjusted(4, 4, -4, -nameHeight - 2);
    const std::vector<Placed> part{{&s.models[k], 0}};
    const ViewSide side = traySide(s.description->parts[k]);
    const Fit fit = fitInto(threeQuarterBounds(part, side), drawing, 3.0);
    drawThreeQuarter(p, part, fit.origin, fit.scale, side);

    QFont font = theme::font(11, true);
    const QString name = s.description->parts[k].shortName;
    // The longest names get a smaller type rather than an ellipsis.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(name) > size.width() - 4)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(theme::Ink);
    p.drawText(QRectF(1, size.height() - nameHeight - 2, size.width() - 2, nameHeight), Qt::AlignCenter,
               QFontMetricsF(font).elidedText(name, Qt::ElideRight, size.width() - 2));
}

BitmapArt partArt(const ExerciseDefinition &d, int k)
{
    const auto &part = d.parts[k];
    const QSize size = platform::twipsSize(part.width, part.height);
    const Scene *scene = sceneOf(&d);
    return {size, [scene, k, size, &d](QPainter &p) {
                if (scene) {
                    paintPartPicture(p, *scene, k, size);
                } else {
                    p.fillRect(QRectF(QPointF(0, 0), size), theme::Tray);
                    p.setPen(theme::Ink);
                    p.setFont(theme::font(10));
                    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, d.parts[k].partName);
                }
            }};
}

} // namespace

std::optional<BitmapArt> exerciseBitmapArt(int number)
{
    if (const auto it = partPictureNumbers().find(number); it != partPictureNumbers().end())
        return partArt(*it->second.definition, it->second.part);
    const auto it = pictureStates().find(number);
    if (it == pictureStates().end())
        return std::nullopt;
    const PictureState state = it->second;
    return BitmapArt{WorkArea, [state](QPainter &p) {
                         const Scene *scene = sceneOf(state.definition);
                         if (!scene) {
                             paintPlain(p, *state.definition, state.step);
                             return;
                         }
                         switch (state.view) {
                         case View::Section:
                             paintSection(p, *scene, state.step);
                             break;
                         case View::End:
                             paintEnd(p, *scene, state.step);
                             break;
                         case View::ThreeQuarter:
                             paintThreeQuarter(p, *scene, state.step);
                             break;
                         case View::StartCard:
                             paintStartCard(p, *scene);
                             break;
                         }
                     }};
}

std::vector<int> exerciseBitmapNumbers()
{
    std::vector<int> numbers;
    for (const auto &[number, state] : pictureStates())
        numbers.push_back(number);
    for (const auto &[number, ref] : partPictureNumbers())
        numbers.push_back(number);
    return numbers;
}

namespace {

// A part's name in a structure clip, under the build and on the exploded view
// alike: the exercise's progress name in the clip's own words. The 2/1 band is
// spelt with a slash as on every picture; a steel plate is a 钢片, as the clutch
// principle clip says, where the exercise's text writes 刚片; and a snap ring's
// number is part of its name, "4号卡环" for the exercise's "4——卡环": after the
// build's count ("4/15  4——卡环") a leading number would read as a second count.
// The exercise's own texts keep their words.
QString clipPartName(const ExerciseDefinition &d, int k)
{
    static const QRegularExpression numberedRing(QStringLiteral("^(\\d+)——(卡环|卡簧)$"));
    QString name = d.parts[size_t(k)].progressName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name.replace(QStringLiteral("刚片"), QStringLiteral("钢片"));
    name.replace(numberedRing, QStringLiteral("\\1号\\2"));
    return name;
}

} // namespace

ClipAssembly exerciseClipAssembly(const QString &window)
{
    const ExerciseDefinition *d = catalogue::exerciseDefinition(window);
    const Scene *s = d ? sceneOf(d) : nullptr;
    if (!s)
        return {};
    ClipAssembly a;
    a.title = s->description->name;
    a.subtitle = d->title;
    a.side = s->side;
    a.parts = centred(*s, d->partCount());
    a.base = s->base ? 1 : 0;
    // The base has no progress name: the build names it first by its short name.
    if (s->description->base)
        a.names.push_back(s->description->base->shortName);
    for (int k = 0; k < d->partCount(); ++k)
        a.names.push_back(clipPartName(*d, k));
    return a;
}

namespace {

// Where a structure clip draws its assembly while it is built, and its row of parts apart.
const QRectF ClipBuildArea(150, 130, 500, 340);
const QRectF ClipApartArea(40, 150, 720, 294);
const QRectF ClipCaption(150, 500, 500, 40);
constexpr double ClipMaxScale = 1.6;
constexpr double ClipIncoming = 160;   // how far out a part starts its way in, design pixels
constexpr double ClipPartGap = 14;
// The exploded view's name tags: a line of text, the widest line before a name
// is set on two, and how far the tags keep from the picture's sides (design
// pixels; 14 of them are 11 of the 640-pixel clip's).
constexpr double ClipTagLine = 18;
constexpr double ClipTagLineWidth = 84;
constexpr double ClipTagMargin = 14;

// A name as its tag shows it: on one line, or when wider than a tag's line on
// two. The break comes between words: after a word's last character (离合器 |
// 压盘, 太阳轮 | 及鼓总成) or after a beginning the name shares with another name
// of the clip, or that is another name (反作用 | 行星轮件总成 beside
// 反作用太阳轮及鼓总成; 4档离合器活塞 | 回位弹簧总成), never before a
// closing mark, a dash or a suffix that belongs to the word before it (件 of
// 行星轮件). Among those, one whose lines both fit a tag's line; then one that
// leaves no line shorter than three characters; then a shared beginning; then
// the most even. A line of one character never. With no break between words,
// the most even break.
QString tagText(const QString &name, const std::vector<QString> &clipNames, const QFontMetricsF &metrics)
{
    if (metrics.horizontalAdvance(name) <= ClipTagLineWidth)
        return name;
    static const QString noLineStart = QStringLiteral("，、）)-—件");
    static const QString wordEnds = QStringLiteral("器轮架件档盘片簧环塞");
    const int n = int(name.size());
    auto widthAt = [&](int i) {
        return std::max(metrics.horizontalAdvance(name.left(i)), metrics.horizontalAdvance(name.mid(i)));
    };
    auto sharedBeginning = [&](int i) {
        for (const QString &other : clipNames)
            if (other != name && i >= 2 && other.size() >= i && other.left(i) == name.left(i)
                && (other.size() == i || other[i] != name[i]))
                return true;
        return false;
    };
    int even = -1;
    for (int i = 1; i < n; ++i)
        if (!noLineStart.contains(name[i]) && (even < 0 || widthAt(i) < widthAt(even)))
            even = i;
    if (even < 0)
        return name;
    // A break between words may be a little less even than the most even one,
    // by up to two characters, when its lines do not fit a tag's line anyway.
    const double tolerance = 2 * metrics.horizontalAdvance(QChar(0x4e00));
    auto rank = [&](int i) {
        const bool shared = sharedBeginning(i);
        return std::tuple(widthAt(i) <= ClipTagLineWidth, wordEnds.contains(name[i - 1]) || shared,
                          std::min(i, n - i) >= 3, shared, -widthAt(i));
    };
    int at = -1;
    for (int i = 2; i <= n - 2; ++i)
        if (!noLineStart.contains(name[i]) && (widthAt(i) <= ClipTagLineWidth || widthAt(i) <= widthAt(even) + tolerance)
            && (at < 0 || rank(i) > rank(at)))
            at = i;
    if (at < 0 || !std::get<1>(rank(at)))
        at = even;
    return name.left(at) + QLatin1Char('\n') + name.mid(at);
}

void paintClipFrameAround(QPainter &p, const ClipAssembly &a, const QString &caption)
{
    p.fillRect(QRectF(QPointF(0, 0), WorkArea), theme::Paper);
    theme::drawBanner(p, QRectF(0, 0, WorkArea.width(), 64), a.title, a.subtitle);
    theme::drawPanel(p, ClipCaption);
    p.setPen(theme::White);
    p.setFont(theme::font(18, true));
    p.drawText(ClipCaption, Qt::AlignCenter, caption);
}

// A model of only the part's widest body: the body a name points at.
PartModel prominentBody(const PartModel &m)
{
    PartModel widest;
    if (m.bodies.empty())
        return m;
    widest.bodies.push_back(*std::max_element(m.bodies.begin(), m.bodies.end(),
                                              [](const Body &x, const Body &y) { return x.rOut < y.rOut; }));
    return widest;
}

} // namespace

void paintClipBuildFrame(QPainter &p, const ClipAssembly &a, int fitted, double progress, const QString &caption,
                         bool nextInSight)
{
    const int n = int(a.parts.size()) - a.base;
    fitted = std::clamp(fitted, 0, n);
    progress = std::clamp(progress, 0.0, 1.0);
    p.save();
    paintClipFrameAround(p, a, caption);
    // The base and the parts in place, and the next one travelling in along the
    // axis from the side it is fitted from.
    std::vector<Placed> shown(a.parts.begin(), a.parts.begin() + a.base + fitted);
    const Fit fit = fitInto(threeQuarterBounds(a.parts, a.side), ClipBuildArea, ClipMaxScale);
    if (fitted < n && nextInSight) {
        Placed next = a.parts[size_t(a.base + fitted)];
        next.axial += (a.side == ViewSide::Right ? 1 : -1) * (1 - progress) * ClipIncoming;
        shown.push_back(next);
    }
    drawThreeQuarter(p, shown, fit.origin, fit.scale, a.side);
    p.restore();
}

std::vector<ClipLabel> clipExplodedLabels(const ClipAssembly &a)
{
    const std::vector<Placed> parts = explodedAlongAxis(a.parts, a.side, 1, ClipPartGap);
    const Fit fit = fitInto(threeQuarterBounds(parts, a.side), ClipApartArea, ClipMaxScale);
    const QFontMetricsF metrics(theme::font(13, true));
    // Above and below by turns, spread along their row so that none covers another;
    // a long name on two lines, so that a row of long names still fits.
    std::vector<Label> rows[2];
    std::vector<QRectF> bodies(parts.size()), wholes(parts.size());
    auto onScreen = [&](const QRectF &box) { return QRectF(fit.origin + box.topLeft() * fit.scale, box.size() * fit.scale); };
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartModel body = prominentBody(*parts[i].model);
        bodies[i] = onScreen(threeQuarterBounds({{&body, parts[i].axial}}, a.side));
        wholes[i] = onScreen(threeQuarterBounds({parts[i]}, a.side));
        Label label;
        label.part = int(i);
        label.text = tagText(a.names[i], a.names, metrics);
        double widest = 0;
        for (const QString &line : label.text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        label.width = widest + 12;
        label.anchor = QPointF(bodies[i].center().x(), i % 2 == 0 ? bodies[i].top() : bodies[i].bottom());
        // Pinions standing out from a small hub (差速器小齿轮) are what the name
        // means: the leader ends on the end of a pinion, not on the hub between them.
        for (const Spoke &spoke : parts[i].model->spokes)
            if (spoke.toothed && spoke.bothSides && !body.bodies.empty() && spoke.r1 > body.bodies.front().rOut) {
                PartModel pinion;
                pinion.spokes.push_back(spoke);
                bodies[i] = onScreen(threeQuarterBounds({{&pinion, parts[i].axial}}, a.side));
                label.anchor = QPointF(bodies[i].center().x(), i % 2 == 0 ? bodies[i].top() : bodies[i].bottom());
            }
        // An open ring's top is its gap: a leader from above ends on the wall beside
        // it, unless something stands over the gap (a band's apply lugs) to end on.
        if (i % 2 == 0 && !body.bodies.empty() && body.bodies.front().gap && parts[i].model->spokes.empty())
            label.anchor = fit.origin + threeQuarterBesideGap(body.bodies.front(), parts[i].axial, a.side) * fit.scale;
        rows[i % 2].push_back(label);
    }
    std::vector<ClipLabel> labels;
    for (int r = 0; r < 2; ++r) {
        spread(rows[r], ClipTagMargin, WorkArea.width() - ClipTagMargin);
        for (const Label &l : rows[r]) {
            const double height = l.text.contains(QLatin1Char('\n')) ? 2 * ClipTagLine : ClipTagLine;
            // Above the row of parts the tags hang from one line, below it they stand on one.
            const double top = r == 0 ? ClipApartArea.top() - 18 - height : ClipApartArea.bottom() + 8;
            labels.push_back({a.names[size_t(l.part)], l.anchor, QRectF(l.x - l.width / 2, top, l.width, height + 4),
                              bodies[size_t(l.part)], wholes[size_t(l.part)], l.text});
        }
    }
    return labels;
}

void paintClipExplodedFrame(QPainter &p, const ClipAssembly &a, double apart, const QString &caption, bool named)
{
    apart = std::clamp(apart, 0.0, 1.0);
    p.save();
    paintClipFrameAround(p, a, caption);
    // Each frame fits what it shows: the row of parts apart is longer than the assembly.
    const std::vector<Placed> parts = explodedAlongAxis(a.parts, a.side, apart, ClipPartGap);
    const Fit fit = fitInto(threeQuarterBounds(parts, a.side), ClipApartArea, ClipMaxScale);
    drawThreeQuarter(p, parts, fit.origin, fit.scale, a.side);
    // Names, once the parts stand clear, each on a line to its part.
    if (named && apart > 0.98) {
        p.setFont(theme::font(13, true));
        for (const ClipLabel &l : clipExplodedLabels(a)) {
            const bool above = l.tag.bottom() < l.anchor.y();
            p.setPen(QPen(theme::Steel, 1));
            p.drawLine(l.anchor, QPointF(l.tag.center().x(), above ? l.tag.bottom() : l.tag.top()));
            p.setBrush(theme::White);
            p.drawRoundedRect(l.tag, 4, 4);
            p.setPen(theme::Navy);
            p.drawText(l.tag, Qt::AlignCenter, l.text);
        }
    }
    p.restore();
}

std::vector<int> hiddenWhenAssembled(const ClipAssembly &a)
{
    const Fit fit = fitInto(threeQuarterBounds(a.parts, a.side), ClipBuildArea, ClipMaxScale);
    auto render = [&](const std::vector<Placed> &shown) {
        QImage image(WorkArea, QImage::Format_RGB32);
        image.fill(theme::Paper);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawThreeQuarter(p, shown, fit.origin, fit.scale, a.side);
        return image;
    };
    auto differing = [](const QImage &x, const QImage &y) {
        int count = 0;
        for (int row = 0; row < x.height(); ++row) {
            const QRgb *px = reinterpret_cast<const QRgb *>(x.constScanLine(row));
            const QRgb *py = reinterpret_cast<const QRgb *>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col)
                count += px[col] != py[col];
        }
        return count;
    };
    const QImage empty = render({});
    const QImage whole = render(a.parts);
    std::vector<int> area, showing;
    for (size_t k = 0; k < a.parts.size(); ++k) {
        std::vector<Placed> others = a.parts;
        others.erase(others.begin() + std::ptrdiff_t(k));
        area.push_back(differing(render({a.parts[k]}), empty));
        showing.push_back(differing(render(others), whole));
    }
    // A part counts when its picture is at least a quarter of the largest one's
    // (seals and snap rings may hide behind the plates), and it is hidden when
    // less than a twentieth of it shows.
    const int largest = area.empty() ? 0 : *std::max_element(area.begin(), area.end());
    std::vector<int> hidden;
    for (size_t k = 0; k < a.parts.size(); ++k)
        if (area[k] * 4 >= largest && showing[k] * 20 < area[k])
            hidden.push_back(int(k));
    return hidden;
}

bool paintAssemblyClipFrame(QPainter &p, const QString &window, int fitted, double progress)
{
    const ClipAssembly a = exerciseClipAssembly(window);
    if (a.parts.empty())
        return false;
    paintClipBuildFrame(p, a, fitted, progress, assemblyClipCaption(window, fitted));
    return true;
}

QString assemblyClipCaption(const QString &window, int fitted)
{
    const ExerciseDefinition *d = catalogue::exerciseDefinition(window);
    const Scene *s = d ? sceneOf(d) : nullptr;
    if (!s)
        return {};
    const int n = d->partCount();
    if (fitted >= n)
        return s->description->name;
    return QStringLiteral("%1/%2  %3").arg(std::max(0, fitted) + 1).arg(n).arg(clipPartName(*d, std::max(0, fitted)));
}

std::optional<BitmapArt> partPictureArt(const QString &window, int k)
{
    const ExerciseDefinition *d = catalogue::exerciseDefinition(window);
    if (!d || k < 0 || k >= d->partCount())
        return std::nullopt;
    return partArt(*d, k);
}

} // namespace art
