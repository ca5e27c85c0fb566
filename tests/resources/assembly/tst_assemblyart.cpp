// The assembly trainer's pictures: every number the exercises and the menu name
// draws a picture of its design size, a fitted part lands inside its target, the
// views change with the state, and every picture is crisp at twice the pixels.
#include "resources/assembly/AssemblyArt.h"
#include "resources/assembly/AssemblyDescription.h"
#include "resources/Bitmaps.h"
#include "catalogue/ExerciseDefinition.h"
#include "resources/assembly/PartViews.h"
#include "platform/Twips.h"
#include "resources/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <algorithm>

using catalogue::ExerciseDefinition;

namespace {

// The pictures of the assembly menu and the exercise windows' restart button,
// with their sizes in twips.
struct ButtonPicture {
    int number;
    int widthTwips, heightTwips;
};
const ButtonPicture MenuPictures[] = {
    {348, 2055, 360}, {349, 2055, 360}, {350, 2055, 360}, {351, 2055, 360}, {352, 2055, 360},
    {353, 2055, 360}, {354, 2055, 360}, {355, 2055, 360}, {356, 2055, 360}, {357, 2055, 360},
    {358, 2055, 360}, {359, 2055, 360}, {361, 2055, 360}, {362, 2055, 360}, {327, 2070, 360},
    {363, 2070, 360}, {604, 1230, 525}, {605, 1230, 525},
};

int distinctColours(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The one view of each triple that is also a fitted picture (A, B or C).
int mainView(const ExerciseDefinition &d)
{
    const auto &t = d.views.at(1);
    const int first = d.fittedPicture.at(0);
    return t.a == first ? 0 : t.b == first ? 1 : 2;
}

int viewNumber(const catalogue::ViewTriple &t, int which)
{
    return which == 0 ? t.a : which == 1 ? t.b : t.c;
}

// The section picture with `step` parts fitted.
int sectionPicture(const ExerciseDefinition &d, int step)
{
    if (step > 0)
        return d.fittedPicture.at(step - 1);
    return d.hasViews() ? viewNumber(d.views.at(0), mainView(d)) : d.initialPicture;
}

QImage render(int number, qreal ratio = 1.0)
{
    return art::renderBitmap(number, ratio).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestAssemblyArt : public QObject {
    Q_OBJECT

private slots:
    void descriptionForEveryExercise();
    void everyNumberDraws_data();
    void everyNumberDraws();
    void fittedPartLandsOnItsTarget_data();
    void fittedPartLandsOnItsTarget();
    void otherViewsFollowTheState_data();
    void otherViewsFollowTheState();
    void partPictures_data();
    void partPictures();
    void unknownPartHasNoPicture();
    void clipFramesMoveThePartIn();
    void clipCaptions_data();
    void clipCaptions();
    void explodedPartsStandClear_data();
    void explodedPartsStandClear();
    void finishedViewHidesTheseParts_data();
    void finishedViewHidesTheseParts();
    void threadedPartHidesTheShaftBehindIt_data();
    void threadedPartHidesTheShaftBehindIt();
    void explodedLabelsPointAtTheirParts_data();
    void explodedLabelsPointAtTheirParts();
    void partsWearMetalShades_data();
    void partsWearMetalShades();
    void longTagsBreakBetweenWords_data();
    void longTagsBreakBetweenWords();
    void menuBackgroundLeavesTheButtonsFree();
    void twiceThePixelsAtRatioTwo_data();
    void twiceThePixelsAtRatioTwo();
};

void TestAssemblyArt::descriptionForEveryExercise()
{
    // Without a matching description an exercise's pictures fall back to words.
    for (const ExerciseDefinition *d : catalogue::allExercises()) {
        const art::parts::AssemblyDescription *description = art::parts::assemblyDescription(d->window);
        QVERIFY2(description, qPrintable(d->window));
        QCOMPARE(int(description->parts.size()), d->partCount());
        for (const art::parts::PartShape &part : description->parts) {
            QVERIFY(!part.shortName.isEmpty());
            // One spelling of every name on the pictures: the 2/1 band with a slash.
            QVERIFY2(!part.shortName.contains(QLatin1Char('\\')), qPrintable(part.shortName));
        }
    }
}

void TestAssemblyArt::clipCaptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("fitted");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first-part") << "frmzpxgear" << 0 << "1/4  输入行星轮架";
    QTest::newRow("band-2-1-with-a-slash") << "frmzpassemble" << 10 << "11/12  2/1档制动带";
    QTest::newRow("all-fitted-names-the-assembly") << "frmzpassemble" << 12 << "变速器总成";
    QTest::newRow("snap-ring-number-is-no-second-count") << "frmzpc1c3" << 3 << "4/15  4号卡环";
    QTest::newRow("circlip-number-is-no-second-count") << "frmzpc1c3" << 14 << "15/15  1号卡簧";
    QTest::newRow("steel-plates-spelt-steel") << "frmzpc1c3" << 8 << "9/15  三档离合器钢片及摩擦片";
    QTest::newRow("steel-plates-count-kept") << "frmzpc1c3" << 12 << "13/15  输入离合器钢片（4）";
}

void TestAssemblyArt::explodedPartsStandClear_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("planetary-sets-nested") << "frmzpxgear";
    QTest::newRow("c1c3-many-parts") << "frmzpc1c3";
    QTest::newRow("complete-transaxle") << "frmzpassemble";
    QTest::newRow("converter-parts-out-of-the-cover") << "frmzpBianjuqi";
    QTest::newRow("c2-parts-out-of-the-drum") << "frmzpc2";
}

// A structure clip's closing draws every part apart: at full spread no part's
// picture overlaps another's, so nothing hides inside another; at none the
// assembly stands as built.
void TestAssemblyArt::explodedPartsStandClear()
{
    QFETCH(QString, window);
    using namespace art::parts;
    const AssemblyDescription *d = assemblyDescription(window);
    QVERIFY(d);
    std::vector<PartModel> models;
    for (const PartShape &shape : d->parts)
        models.push_back(buildModel(shape));
    std::vector<Placed> built;
    for (size_t k = 0; k < models.size(); ++k)
        built.push_back({&models[k], d->parts[k].nudge});   // nested: all about one place on the axis
    QCOMPARE(explodedAlongAxis(built, ViewSide::Right, 0, 14).front().axial, built.front().axial);
    const std::vector<Placed> apart = explodedAlongAxis(built, ViewSide::Right, 1, 14);
    for (size_t a = 0; a < apart.size(); ++a)
        for (size_t b = a + 1; b < apart.size(); ++b) {
            const QRectF boxA = threeQuarterBounds({apart[a]}, ViewSide::Right);
            const QRectF boxB = threeQuarterBounds({apart[b]}, ViewSide::Right);
            QVERIFY2(boxA.right() + 13 <= boxB.left() || boxB.right() + 13 <= boxA.left(),
                     qPrintable(d->parts[a].shortName + QLatin1Char('/') + d->parts[b].shortName));
        }
    // Apart, the parts stand in fitting order from the far end to the side they
    // came in from (the screen's left), so each leaves the way it went in and
    // none passes through what it was fitted into.
    for (size_t k = 1; k < apart.size(); ++k)
        QVERIFY2(threeQuarterBounds({apart[k]}, ViewSide::Right).right()
                     < threeQuarterBounds({apart[k - 1]}, ViewSide::Right).left(),
                 qPrintable(d->parts[k].shortName));
    // And a clip's base, the housing the parts go into, stands at the far end.
    const art::ClipAssembly clip = art::exerciseClipAssembly(window);
    const std::vector<Placed> clipApart = explodedAlongAxis(clip.parts, clip.side, 1, 14);
    for (size_t k = 1; k < clipApart.size(); ++k)
        QVERIFY2(threeQuarterBounds({clipApart[k]}, clip.side).right()
                     < threeQuarterBounds({clipApart[k - 1]}, clip.side).left(),
                 qPrintable(clip.names[k]));
}

void TestAssemblyArt::finishedViewHidesTheseParts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("planetary-carrier-inside-drum") << "frmzpxgear" << QStringList{QStringLiteral("反作用行星轮件总成")};
    QTest::newRow("c1c3-pistons-under-plates") << "frmzpc1c3"
                                               << QStringList{QStringLiteral("输入离合器活塞"), QStringLiteral("三档离合器活塞")};
    QTest::newRow("c4-piston-under-plates") << "frmzpc4" << QStringList{QStringLiteral("4档离合器活塞")};
    QTest::newRow("differential-gears-in-case") << "frmzpcsq" << QStringList{QStringLiteral("差速器行星齿轮")};
    QTest::newRow("c2-piston-under-plates") << "frmzpc2" << QStringList{QStringLiteral("分离活塞")};
    QTest::newRow("transaxle-case-lets-parts-show") << "frmzpassemble" << QStringList{};
    QTest::newRow("converter-turbine-under-cover") << "frmzpBianjuqi"
                                                   << QStringList{QStringLiteral("锁止离合器压盘"), QStringLiteral("涡轮")};
}

void TestAssemblyArt::finishedViewHidesTheseParts()
{
    QFETCH(QString, window);
    QFETCH(QStringList, hidden);
    const art::ClipAssembly a = art::exerciseClipAssembly(window);
    QStringList found;
    for (int k : art::hiddenWhenAssembled(a))
        found << a.names[size_t(k)];
    QCOMPARE(found, hidden);
}

void TestAssemblyArt::explodedLabelsPointAtTheirParts_data()
{
    QTest::addColumn<QString>("window");
    for (const ExerciseDefinition *d : catalogue::allExercises())
        if (!art::exerciseClipAssembly(d->window).parts.empty())
            QTest::newRow(qPrintable(d->window)) << d->window;
}

void TestAssemblyArt::explodedLabelsPointAtTheirParts()
{
    QFETCH(QString, window);
    const art::ClipAssembly a = art::exerciseClipAssembly(window);
    const std::vector<art::ClipLabel> labels = art::clipExplodedLabels(a);
    // Every part named once, each tag clear of the others and of the frame's edges.
    QCOMPARE(labels.size(), a.parts.size());
    QStringList names;
    for (const art::ClipLabel &l : labels)
        names << l.name;
    for (const QString &name : a.names)
        QCOMPARE(names.count(name), int(std::count(a.names.begin(), a.names.end(), name)));
    for (size_t i = 0; i < labels.size(); ++i) {
        const art::ClipLabel &l = labels[i];
        // 12.5 design pixels are the 10 of the 640-pixel clip: a player that crops
        // the picture a little cuts no name.
        QVERIFY2(QRectF(12.5, 64, 775, 436).contains(l.tag), qPrintable(l.name));
        // A long name on two lines, each inside its tag.
        const QStringList lines = l.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.join(QString()), l.name);
        QVERIFY(lines.size() <= 2);
        for (const QString &line : lines)
            QVERIFY2(lines.size() == 1 || line.size() >= 2, qPrintable(l.text));
        for (const QString &line : lines)
            QVERIFY2(QFontMetricsF(art::theme::font(13, true)).horizontalAdvance(line) <= l.tag.width() - 8,
                     qPrintable(line));
        for (size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!l.tag.intersects(labels[j].tag), qPrintable(l.name + QLatin1Char('/') + labels[j].name));
        // The leader ends on the edge of the body it names, facing its tag: on
        // the edge itself, or for an open ring whose gap is there, on the wall
        // beside the gap (a few pixels in).
        QVERIFY2(l.anchor.x() >= l.body.left() && l.anchor.x() <= l.body.right(), qPrintable(l.name));
        const bool above = l.tag.bottom() < l.anchor.y();
        const double fromEdge = above ? l.anchor.y() - l.body.top() : l.body.bottom() - l.anchor.y();
        QVERIFY2(fromEdge > -0.5 && fromEdge < 8, qPrintable(l.name + QStringLiteral(" %1").arg(fromEdge)));
    }
    // And it ends on metal, not in the air: a frame drawn apart without its names
    // shows the part at the leader's end.
    QImage apart(800, 600, QImage::Format_RGB32);
    {
        QPainter p(&apart);
        p.setRenderHint(QPainter::Antialiasing);
        art::paintClipExplodedFrame(p, a, 1, QString(), false);
    }
    const QColor paper = art::theme::Paper;
    for (const art::ClipLabel &l : labels) {
        int metal = 0;   // pixels of the 3 x 3 around the leader's end plainly not the paper
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = apart.pixelColor(qRound(l.anchor.x()) + dx, qRound(l.anchor.y()) + dy);
                metal += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                             + std::abs(c.blue() - paper.blue()) > 60;
            }
        QVERIFY2(metal >= 3, qPrintable(l.name + QStringLiteral(" %1").arg(metal)));
    }
    // A gear on a long shaft is named at its gear, not somewhere along the shaft;
    // pinions on a small hub at a pinion's end, not on the hub between them.
    for (const art::ClipLabel &l : labels) {
        if (l.name == QStringLiteral("终驱动太阳轮总成"))
            QVERIFY2(l.body.width() < l.part.width() / 2, qPrintable(QString::number(l.body.width())));
        if (l.name == QStringLiteral("差速器小齿轮")) {
            const bool above = l.tag.bottom() < l.anchor.y();
            QVERIFY2(std::abs(l.anchor.y() - (above ? l.part.top() : l.part.bottom())) < 3,
                     qPrintable(QStringLiteral("%1 in %2..%3").arg(l.anchor.y()).arg(l.part.top()).arg(l.part.bottom())));
        }
    }
}

void TestAssemblyArt::partsWearMetalShades_data() { explodedLabelsPointAtTheirParts_data(); }

// The structure clips draw from these parts right after the gear clips, whose
// orange means driven and red held: no part wears a hue a student could read so.
// Steel, aluminium and rubber are near grey; only friction linings are brown.
void TestAssemblyArt::partsWearMetalShades()
{
    QFETCH(QString, window);
    const art::ClipAssembly a = art::exerciseClipAssembly(window);
    QVERIFY(!a.parts.empty());
    auto metal = [](const QColor &c) { return c.hsvSaturationF() < 0.3; };
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const art::parts::PartModel &m = *a.parts[i].model;
        for (const art::parts::Body &b : m.bodies)
            QVERIFY2(b.finish == art::parts::Finish::Lined || metal(b.colour), qPrintable(a.names[i] + b.colour.name()));
        for (const art::parts::Satellite &s : m.satellites)
            QVERIFY2(metal(s.colour), qPrintable(a.names[i] + s.colour.name()));
        for (const art::parts::Spoke &s : m.spokes)
            QVERIFY2(metal(s.colour), qPrintable(a.names[i] + s.colour.name()));
    }
}

void TestAssemblyArt::longTagsBreakBetweenWords_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // 反作用 begins 反作用太阳轮及鼓总成 too; 件 stays with 行星轮.
    QTest::newRow("shared-beginning-not-suffix") << "frmzpxgear" << QStringLiteral("反作用行星轮件总成")
                                                 << QStringLiteral("反作用\n行星轮件总成");
    // After 反作用 the second line would not fit a tag's line.
    QTest::newRow("word-end-where-lines-fit") << "frmzpxgear" << QStringLiteral("反作用太阳轮及鼓总成")
                                              << QStringLiteral("反作用太阳轮\n及鼓总成");
    QTest::newRow("three-characters-over-two") << "frmzpcsq" << QStringLiteral("差速器小齿轮轴")
                                               << QStringLiteral("差速器\n小齿轮轴");
    // Every other break splits a word: the whole word 压盘 on its own line.
    QTest::newRow("whole-word-rather-than-split") << "frmzpc1c3" << QStringLiteral("输入离合器压盘")
                                                  << QStringLiteral("输入离合器\n压盘");
    QTest::newRow("name-named-elsewhere") << "frmzpc4" << QStringLiteral("4档离合器活塞回位弹簧总成")
                                          << QStringLiteral("4档离合器活塞\n回位弹簧总成");
    QTest::newRow("no-line-starts-with-dash") << "frmzpassemble" << QStringLiteral("一档--三档离合器")
                                              << QStringLiteral("一档--三档\n离合器");
}

void TestAssemblyArt::longTagsBreakBetweenWords()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QString found;
    for (const art::ClipLabel &l : art::clipExplodedLabels(art::exerciseClipAssembly(window)))
        if (l.name == name)
            found = l.text;
    QCOMPARE(found, text);
}

void TestAssemblyArt::threadedPartHidesTheShaftBehindIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("planetary-carrier-on-input-shaft") << "frmzpxgear";
    QTest::newRow("transaxle-fourth-clutch-on-main-shaft") << "frmzpassemble";
}

// A part fitted on the base's shaft covers the shaft behind its face: with the
// shaft or without it, the face beside its bore on the far side (the shaft runs
// away from the viewer there, behind the face) looks the same. The shaft in front
// of the face may show; the shaft behind it, drawn across the face, may not.
void TestAssemblyArt::threadedPartHidesTheShaftBehindIt()
{
    QFETCH(QString, window);
    const art::ClipAssembly a = art::exerciseClipAssembly(window);
    QCOMPARE(a.base, 1);
    QVERIFY(a.parts.size() > 1);
    constexpr double Scale = 2;
    const QPointF origin(400, 300);
    auto render = [&](const std::vector<art::parts::Placed> &shown) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        art::parts::drawThreeQuarter(p, shown, origin, Scale, a.side);
        return image;
    };
    const art::parts::Placed &shaft = a.parts[0], &part = a.parts[1];
    const QImage with = render({shaft, part}), without = render({part});
    // The widest of its bodies that is a face with a bore rather than a shell.
    std::vector<art::parts::Body> faces;
    for (const art::parts::Body &b : part.model->bodies)
        if (2 * b.rIn < b.rOut)
            faces.push_back(b);
    QVERIFY(!faces.empty());
    const art::parts::Body &widest = *std::max_element(
        faces.begin(), faces.end(), [](const auto &x, const auto &y) { return x.rOut < y.rOut; });
    const double nearEnd = part.axial + (a.side == art::parts::ViewSide::Left ? widest.a0 : widest.a1);
    auto onScreen = [&](double r) {
        const QRectF disc = art::parts::threeQuarterDisc(nearEnd, r, a.side);
        return QRectF(origin + disc.topLeft() * Scale, disc.size() * Scale);
    };
    const QRectF face = onScreen(widest.rOut), bore = onScreen(widest.rIn);
    QVERIFY(bore.right() + 6 < face.right() - 6);
    int differing = 0, looked = 0;
    for (int x = int(bore.right()) + 3; x < int(face.right()) - 3; ++x, ++looked)
        differing += with.pixel(x, int(face.center().y())) != without.pixel(x, int(face.center().y()));
    QVERIFY(looked > 5);
    QCOMPARE(differing, 0);
}

void TestAssemblyArt::clipCaptions()
{
    QFETCH(QString, window);
    QFETCH(int, fitted);
    QFETCH(QString, caption);
    QCOMPARE(art::assemblyClipCaption(window, fitted), caption);
}

void TestAssemblyArt::everyNumberDraws_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    QSet<int> seen;
    for (const ExerciseDefinition *d : catalogue::allExercises()) {
        auto add = [&](int number, const QString &role, QSize size) {
            if (seen.contains(number))
                return;
            seen.insert(number);
            QTest::addRow("%s-%s-%d", qPrintable(d->window), qPrintable(role), number) << number << size;
        };
        const QSize workArea(800, 600);
        add(d->initialPicture, QStringLiteral("start"), workArea);
        for (int number : d->fittedPicture)
            add(number, QStringLiteral("fitted"), workArea);
        for (const auto &t : d->views)
            for (int number : {t.a, t.b, t.c})
                add(number, QStringLiteral("view"), workArea);
        if (d->partPictureBase > 0)
            for (int k = 0; k < d->partCount(); ++k)
                add(d->partPictureBase + k, QStringLiteral("part"),
                    platform::twipsSize(d->parts[k].width, d->parts[k].height));
    }
    for (const ButtonPicture &b : MenuPictures)
        QTest::addRow("button-%d", b.number) << b.number << platform::twipsSize(b.widthTwips, b.heightTwips);
}

void TestAssemblyArt::everyNumberDraws()
{
    QFETCH(int, number);
    QFETCH(QSize, size);
    const std::vector<int> listed = art::assemblyBitmapNumbers();
    QVERIFY(std::find(listed.begin(), listed.end(), number) != listed.end());
    const QImage image = render(number);
    QCOMPARE(image.size(), size);
    // Drawn, not blank: a picture of parts or words has many tones.
    QVERIFY2(distinctColours(image, image.rect()) >= 16, "the picture is (nearly) blank");
}

void TestAssemblyArt::fittedPartLandsOnItsTarget_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("part");
    for (const ExerciseDefinition *d : catalogue::allExercises())
        for (int k = 0; k < d->partCount(); ++k)
            QTest::addRow("%s-part%d", qPrintable(d->window), k) << d->window << k;
}

void TestAssemblyArt::fittedPartLandsOnItsTarget()
{
    QFETCH(QString, window);
    QFETCH(int, part);
    const ExerciseDefinition &d = *catalogue::exerciseDefinition(window);
    const auto &t = d.parts[part].target;
    const QRect target = platform::twipsRect(t.left, t.top, t.width, t.height);
    const QImage before = render(sectionPicture(d, part));
    const QImage after = render(sectionPicture(d, part + 1));
    // The part shows inside its target, not only somewhere in the picture.
    QVERIFY2(differingPixels(before, after, target) >= 30, "nothing new inside the target rectangle");
}

void TestAssemblyArt::otherViewsFollowTheState_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("step");
    for (const ExerciseDefinition *d : catalogue::allExercises())
        for (int v = 1; v < int(d->views.size()); ++v)
            QTest::addRow("%s-step%d", qPrintable(d->window), v) << d->window << v;
}

void TestAssemblyArt::otherViewsFollowTheState()
{
    QFETCH(QString, window);
    QFETCH(int, step);
    const ExerciseDefinition &d = *catalogue::exerciseDefinition(window);
    const int main = mainView(d);
    for (int which = 0; which < 3; ++which) {
        if (which == main)
            continue;
        const QImage before = render(viewNumber(d.views[step - 1], which));
        const QImage after = render(viewNumber(d.views[step], which));
        QVERIFY2(differingPixels(before, after, before.rect()) >= 30,
                 qPrintable(QStringLiteral("view %1 does not show part %2").arg(QChar('A' + which)).arg(step - 1)));
    }
}

void TestAssemblyArt::partPictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("part");
    for (const ExerciseDefinition *d : catalogue::allExercises())
        for (int k = 0; k < d->partCount(); ++k)
            QTest::addRow("%s-part%d", qPrintable(d->window), k) << d->window << k;
}

void TestAssemblyArt::partPictures()
{
    QFETCH(QString, window);
    QFETCH(int, part);
    const ExerciseDefinition &d = *catalogue::exerciseDefinition(window);
    const QImage image = art::renderPartPicture(window, part).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), platform::twipsSize(d.parts[part].width, d.parts[part].height));
    QVERIFY2(distinctColours(image, image.rect()) >= 16, "the part picture is (nearly) blank");
    // A part loaded by number at each start shows the same drawing as the stored one.
    if (d.partPictureBase > 0)
        QCOMPARE(render(d.partPictureBase + part), image);
}

void TestAssemblyArt::unknownPartHasNoPicture()
{
    QVERIFY(art::renderPartPicture(QStringLiteral("frmnothing"), 0).isNull());
    QVERIFY(art::renderPartPicture(QStringLiteral("frmzpxgear"), 4).isNull());
    QVERIFY(art::renderPartPicture(QStringLiteral("frmzpxgear"), -1).isNull());
}

namespace {
QImage clipFrame(const QString &window, int fitted, double progress, bool *drawn = nullptr)
{
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const bool ok = art::paintAssemblyClipFrame(p, window, fitted, progress);
    if (drawn)
        *drawn = ok;
    return image;
}
} // namespace

void TestAssemblyArt::clipFramesMoveThePartIn()
{
    bool drawn = true;
    const QImage nothing = clipFrame(QStringLiteral("frmnothing"), 0, 0.5, &drawn);
    QVERIFY(!drawn);
    QCOMPARE(distinctColours(nothing, nothing.rect()), 1);
    const QString window = QStringLiteral("frmzpc2");
    const QImage arriving = clipFrame(window, 3, 0.0);
    const QImage inPlace = clipFrame(window, 3, 1.0);
    QVERIFY(differingPixels(arriving, inPlace, arriving.rect()) >= 200);
    // Part 3 in place is the state with four parts fitted and part 4 on its way.
    const QImage next = clipFrame(window, 4, 0.0);
    QVERIFY(differingPixels(inPlace, next, QRect(150, 130, 500, 340)) >= 200);
}

void TestAssemblyArt::menuBackgroundLeavesTheButtonsFree()
{
    const QImage image = art::renderAssemblyMenuBackground().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(800, 600));
    // The button column stays plain white so the buttons lie on a clean ground.
    const QRect column(658, 150, 137, 340);
    QCOMPARE(distinctColours(image, column), 1);
    QCOMPARE(image.pixel(column.center()), qRgb(255, 255, 255));
    // The instructions panel carries text.
    QVERIFY(distinctColours(image, QRect(60, 120, 560, 300)) >= 16);
}

void TestAssemblyArt::twiceThePixelsAtRatioTwo_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("planetary-section") << 117;
    QTest::newRow("c1c3-start") << 184;
    QTest::newRow("differential-part") << 251;
    QTest::newRow("menu-button") << 348;
    QTest::newRow("restart-highlighted") << 605;
}

void TestAssemblyArt::twiceThePixelsAtRatioTwo()
{
    QFETCH(int, number);
    const QImage single = render(number, 1.0);
    const QImage twice = render(number, 2.0);
    QVERIFY(!single.isNull());
    QCOMPARE(twice.size(), single.size() * 2);
    QCOMPARE(twice.devicePixelRatio(), 2.0);
    QCOMPARE(art::renderPartPicture(QStringLiteral("frmzpc1c3"), 3, 2.0).size(),
             art::renderPartPicture(QStringLiteral("frmzpc1c3"), 3, 1.0).size() * 2);
    QCOMPARE(art::renderAssemblyMenuBackground(2.0).size(), QSize(1600, 1200));
}

QTEST_MAIN(TestAssemblyArt)
#include "tst_assemblyart.moc"
