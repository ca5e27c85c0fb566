// The eight exercise definitions: their consistency (geometry inside the screen, the
// tray shape, one entry per part in every per-part table, views for 0 … N parts) and
// every design value, part by part.
#include "ExerciseDefinition.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QTest>

using namespace assembly;

namespace {
const QRect workArea(0, 0, 12000, 9000);   // twips
QRect rect(const TwipsRect &r) { return QRect(r.left, r.top, r.width, r.height); }

// One line of an exercise's parts table.
struct Part {
    QString name;       // tool tip
    QString progress;   // name in the progress text
    QRect target;
    bool sideRule;      // the direction rule applies
    friend bool operator==(const Part &, const Part &) = default;
};

char *toString(const Part &p)
{
    return QTest::toString(QStringLiteral("%1 / %2, target %3,%4 %5x%6, side rule %7")
                               .arg(p.name, p.progress)
                               .arg(p.target.left()).arg(p.target.top())
                               .arg(p.target.width()).arg(p.target.height())
                               .arg(p.sideRule ? QStringLiteral("yes") : QStringLiteral("no")));
}
}

// So that a list comparison of views names the state and the pictures that differ.
namespace assembly {
bool operator==(const ViewTriple &x, const ViewTriple &y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

char *toString(const ViewTriple &t)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(t.a).arg(t.b).arg(t.c));
}
}

class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void eightExercisesByName();
    void definition_data();
    void definition();
    void overview_data();
    void overview();
    void tray_data();
    void tray();
    void parts_data();
    void parts();
    void pictures_data();
    void pictures();
    void completion_data();
    void completion();
    void behaviours_data();
    void behaviours();
    void layout_data();
    void layout();
};

void CatalogueTest::eightExercisesByName()
{
    const QStringList expected = {"frmzpxgear", "frmzpc4", "frmzpBianjuqi", "frmzpc2",
                                  "frmzpcsq", "frmzpc1c3", "frmzc_wk", "frmzpassemble"};
    QStringList names;
    for (const ExerciseDefinition *d : allExercises())
        names << d->window;
    QCOMPARE(names, expected);
    for (const QString &name : expected)
        QCOMPARE(exerciseDefinition(name)->window, name);
    QVERIFY(exerciseDefinition(QStringLiteral("frmzpxgear_test")) == nullptr);
    QVERIFY(exerciseDefinition(QString()) == nullptr);
}

void CatalogueTest::definition_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("maximum");
    QTest::newRow("planetary") << "frmzpxgear" << 4 << 60;
    QTest::newRow("c4") << "frmzpc4" << 5 << 75;
    QTest::newRow("torque-converter") << "frmzpBianjuqi" << 5 << 75;
    QTest::newRow("c2") << "frmzpc2" << 8 << 120;
    QTest::newRow("differential") << "frmzpcsq" << 8 << 120;
    QTest::newRow("c1c3") << "frmzpc1c3" << 15 << 225;
    QTest::newRow("transaxle-housing") << "frmzc_wk" << 12 << 180;
    QTest::newRow("transaxle-clutches") << "frmzpassemble" << 12 << 180;
}

void CatalogueTest::definition()
{
    QFETCH(QString, window);
    QFETCH(int, parts);
    QFETCH(int, maximum);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    const int n = d->partCount();
    QCOMPARE(n, parts);
    QCOMPARE(d->maximumScore(), maximum);
    QVERIFY(d->scoreTail.contains(QStringLiteral("/%1").arg(maximum)));

    // The tray: R x C = N, one Left per column, one frame per column and slot.
    QCOMPARE(d->trayRows * d->trayColumns, n);
    QCOMPARE(int(d->columnLeft.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Lefts.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Tops.size()), d->trayRows);
    for (int k = 0; k < n; ++k) {
        const PartDefinition &p = d->parts[k];
        QVERIFY2(!p.partName.isEmpty() && !p.progressName.isEmpty(), qPrintable(QString::number(k)));
        QVERIFY(p.width > 0 && p.height > 0);
        QVERIFY2(workArea.contains(rect(p.target)), qPrintable(QStringLiteral("target %1").arg(k)));
        const int column = k / d->trayRows;
        for (int slot = 1; slot <= d->trayRows; ++slot) {
            const QRect inTray(d->columnLeft[column], d->firstTop + (slot - 1) * d->rowSpacing,
                               p.width, p.height);
            QVERIFY2(workArea.contains(inTray), qPrintable(QStringLiteral("part %1 slot %2").arg(k).arg(slot)));
        }
    }
    for (int left : d->shape3Lefts)
        for (int top : d->shape3Tops)
            QVERIFY(workArea.contains(QRect(left, top, d->shape3Width, d->shape3Height)));
    for (const TwipsRect &r : {d->label1, d->label3, d->shape2, d->shape5})
        QVERIFY(workArea.contains(rect(r)));

    // Pictures: one fitted picture per part, views for 0 … N parts or none at all;
    // from one part on, the main view of a state is the picture of that state.
    QCOMPARE(int(d->fittedPicture.size()), n);
    QVERIFY(d->initialPicture > 0);
    QVERIFY(d->views.empty() || int(d->views.size()) == n + 1);
    for (int v = 1; v < int(d->views.size()); ++v) {
        const ViewTriple &t = d->views[v];
        const int fitted = d->fittedPicture[v - 1];
        QVERIFY2(t.a == fitted || t.b == fitted || t.c == fitted, qPrintable(QString::number(v)));
    }
    for (char marker : {d->initialViewMarker, d->pressViewMarker})
        QVERIFY(marker == '0' || marker == '1' || marker == '2');
    for (int step : d->viewStepAfterCompletion)
        QVERIFY(step >= 0 && step <= n);
    if (d->partPictureBase > 0)
        QVERIFY(d->partPictureBase + n - 1 < 1000);

    // Every requirement head has the planetary exercise's form: the title, then the rules.
    const ExerciseDefinition *planetary = exerciseDefinition(QStringLiteral("frmzpxgear"));
    const QString rules = planetary->requirementHead.mid(planetary->title.size());
    QVERIFY(d->requirementHead.endsWith(rules));
    QVERIFY(d->scoreHead.endsWith(QChar(0xFF1A)));
    QVERIFY(!d->title.isEmpty());
}

// The design values of every exercise, one row per exercise in each table, so that
// a mistyped number or text in a definition fails here rather than on a student's screen.

void CatalogueTest::overview_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("fromLeft");   // else approached from the right
    QTest::newRow("planetary") << "frmzpxgear" << "行星齿轮总成装配" << 4 << 1 << false;
    QTest::newRow("c4") << "frmzpc4" << "C4总成装配" << 5 << 1 << false;
    QTest::newRow("torque-converter") << "frmzpBianjuqi" << "变矩器总成装配" << 5 << 1 << false;
    QTest::newRow("c2") << "frmzpc2" << "C2总成装配" << 4 << 2 << false;
    QTest::newRow("differential") << "frmzpcsq" << "差速器总成装配" << 4 << 2 << false;
    QTest::newRow("c1c3") << "frmzpc1c3" << "C1C3总成装配" << 5 << 3 << false;
    QTest::newRow("transaxle-housing") << "frmzc_wk" << "总成装配" << 4 << 3 << true;
    QTest::newRow("transaxle-clutches") << "frmzpassemble" << "总成装配" << 4 << 3 << true;
}

void CatalogueTest::overview()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, fromLeft);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(d->title, title);
    QCOMPARE(d->trayRows, rows);
    QCOMPARE(d->trayColumns, columns);
    QCOMPARE(d->approachSide == ApproachSide::FromLeft, fromLeft);
}

void CatalogueTest::tray_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QList<int>>("columnLeft");
    QTest::addColumn<int>("firstTop");
    QTest::addColumn<int>("rowSpacing");
    QTest::addColumn<QList<QSize>>("partSizes");   // per part
    QTest::newRow("planetary")
        << "frmzpxgear"
        << QList<int>{480}
        << 1185
        << 1880
        << QList<QSize>{{1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}};
    QTest::newRow("c4")
        << "frmzpc4"
        << QList<int>{510}
        << 1140
        << 1455
        << QList<QSize>{{1065, 1125}, {1065, 1125}, {1065, 1125}, {1065, 1125}, {1065, 1125}};
    QTest::newRow("torque-converter")
        << "frmzpBianjuqi"
        << QList<int>{450}
        << 1110
        << 1440
        << QList<QSize>{{1125, 1215}, {1125, 1215}, {1125, 1215}, {1125, 1215}, {1125, 1215}};
    QTest::newRow("c2")
        << "frmzpc2"
        << QList<int>{480, 10350}
        << 1170
        << 1860
        << QList<QSize>{
            {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245},
            {1125, 1245}, {1125, 1245}};
    QTest::newRow("differential")
        << "frmzpcsq"
        << QList<int>{480, 10320}
        << 1207
        << 1820
        << QList<QSize>{
            {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290},
            {1110, 1290}, {1110, 1290}};
    QTest::newRow("c1c3")
        << "frmzpc1c3"
        << QList<int>{150, 1440, 10530}
        << 1110
        << 1455
        << QList<QSize>{
            {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155},
            {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155},
            {1035, 1155}, {1035, 1155}, {1035, 1155}};
    QTest::newRow("transaxle-housing")
        << "frmzc_wk"
        << QList<int>{240, 1530, 10560}
        << 1110
        << 1900
        << QList<QSize>{
            {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185},
            {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}};
    QTest::newRow("transaxle-clutches")
        << "frmzpassemble"
        << QList<int>{240, 1530, 10560}
        << 1110
        << 1900
        << QList<QSize>{
            {945, 1155}, {945, 1215}, {945, 1215}, {945, 1215}, {945, 1155}, {945, 1155},
            {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155}};
}

void CatalogueTest::tray()
{
    QFETCH(QString, window);
    QFETCH(QList<int>, columnLeft);
    QFETCH(int, firstTop);
    QFETCH(int, rowSpacing);
    QFETCH(QList<QSize>, partSizes);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(QList<int>(d->columnLeft.begin(), d->columnLeft.end()), columnLeft);
    QCOMPARE(d->firstTop, firstTop);
    QCOMPARE(d->rowSpacing, rowSpacing);
    QList<QSize> sizes;
    for (const PartDefinition &p : d->parts)
        sizes << QSize(p.width, p.height);
    QCOMPARE(sizes, partSizes);
}

void CatalogueTest::parts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QList<Part>>("parts");   // in the required order
    QTest::newRow("planetary")
        << "frmzpxgear"
        << QList<Part>{
            {"输入行星轮架", "输入行星轮架", {4800, 3030, 1095, 2835}, true},
            {"反作用行星轮件总成", "反作用行星轮件总成", {5070, 3030, 1095, 2835}, true},
            {"反作用太阳轮及鼓总成", "反作用太阳轮及鼓总成", {5280, 3030, 1095, 2835}, true},
            {"终驱动太阳轮总成", "终驱动太阳轮总成", {6150, 4050, 2385, 825}, true}};
    QTest::newRow("c4")
        << "frmzpc4"
        << QList<Part>{
            {"4档离合器外密封件", "4档离合器外密封件", {5760, 3120, 1095, 2835}, true},
            {"4档离合器活塞", "4档离合器活塞", {6120, 3120, 1095, 2835}, true},
            {"4档离合器活塞回位弹簧总成", "4档离合器活塞回位弹簧总成", {6000, 3120, 1095, 2835}, true},
            {"卡簧", "卡簧", {6240, 3120, 1095, 2835}, true},
            {"摩擦片与压盘", "摩擦片与压盘", {6480, 3120, 1095, 2835}, true}};
    QTest::newRow("torque-converter")
        << "frmzpBianjuqi"
        << QList<Part>{
            {"锁止离合器压盘", "锁止离合器压盘", {5880, 2820, 1095, 2835}, true},
            {"涡轮", "涡轮", {5910, 2820, 1095, 2835}, true},
            {"导轮", "导轮", {5940, 2820, 1095, 2835}, true},
            {"单向离合器", "单向离合器", {5970, 2820, 1095, 2835}, true},
            {"泵轮", "泵轮", {6000, 2820, 1095, 2835}, true}};
    QTest::newRow("c2")
        << "frmzpc2"
        << QList<Part>{
            {"分离活塞", "分离活塞", {5880, 2820, 1095, 2835}, true},
            {"自动弹簧", "自动弹簧", {5910, 2820, 1095, 2835}, true},
            {"卡环", "卡环", {5940, 2820, 1095, 2835}, true},
            {"膜片弹簧", "膜片弹簧", {5970, 2820, 1095, 2835}, true},
            {"压板", "压板", {6000, 2820, 1095, 2835}, true},
            {"离合片", "离合片", {6030, 2820, 1095, 2835}, true},
            {"压板", "压板", {6060, 2820, 1095, 2835}, true},
            {"卡簧", "卡簧", {6090, 2820, 1095, 2835}, true}};
    QTest::newRow("differential")
        << "frmzpcsq"
        << QList<Part>{
            {"差速器行星齿轮", "差速器行星齿轮", {5550, 3510, 1095, 2025}, false},
            {"差速器太阳轮", "差速器太阳轮", {5550, 3600, 1095, 1905}, false},
            {"差速器侧齿轮", "差速器侧齿轮", {3930, 3990, 1545, 1035}, false},
            {"差速器小齿轮", "差速器小齿轮", {4290, 3390, 1215, 2205}, false},
            {"差速器小齿轮轴", "差速器小齿轮轴", {4290, 3420, 1215, 2145}, false},
            {"驻车齿轮", "驻车齿轮", {6150, 3060, 1095, 2835}, true},
            {"驻车", "驻车", {6390, 3060, 2385, 2835}, true},
            {"单向离合器", "单向离合器", {7440, 3060, 1995, 2835}, true}};
    QTest::newRow("c1c3")
        << "frmzpc1c3"
        << QList<Part>{
            {"输入离合器活塞", "输入离合器活塞", {5880, 2820, 1095, 2835}, true},
            {"输入离合器弹簧", "输入离合器弹簧", {5880, 2820, 1095, 2835}, true},
            {"三档离合器活塞", "三档离合器活塞", {5880, 2820, 1095, 2835}, true},
            {"4——卡环", "4——卡环", {5880, 2820, 1095, 2835}, true},
            {"三档离合器活塞密封件", "三档离合器活塞密封件", {5880, 2820, 1095, 2835}, true},
            {"三档离合器弹簧", "三档离合器弹簧", {5880, 2820, 1095, 2835}, true},
            {"3——卡环", "3——卡环", {6030, 2820, 1095, 2835}, true},
            {"三档离合器压板", "三档离合器压板", {5880, 2820, 1095, 2835}, true},
            {"三档离合器刚片及摩擦片", "三档离合器刚片及摩擦片", {7050, 2820, 1095, 2835}, true},
            {"三档离合器制动盘", "三档离合器制动盘", {6300, 2820, 1095, 2835}, true},
            {"2——卡簧", "2——卡簧", {7110, 2820, 1095, 2835}, true},
            {"输入离合器压盘", "输入离合器压盘", {7170, 2820, 1095, 2835}, true},
            {"输入离合器刚片（4）", "输入离合器刚片（4）", {6690, 2820, 1095, 2835}, true},
            {"输入离合器复合盘", "输入离合器复合盘", {7110, 2820, 1095, 2835}, true},
            {"1——卡簧", "1——卡簧", {6720, 2820, 1095, 2835}, true}};
    QTest::newRow("transaxle-housing")
        << "frmzc_wk"
        << QList<Part>{
            {"前进档制动带", "前进档制动带", {7320, 3150, 1095, 2835}, true},
            {"单向离合器", "单向离合器", {7050, 3150, 1095, 2835}, true},
            {"2/1档制动带", "2/1制动带", {6690, 3150, 1095, 2835}, true},
            {"行星齿轮机构", "行星齿轮机构", {6690, 3150, 1095, 2835}, true},
            {"倒档制动带", "倒档制动带", {5790, 3150, 1095, 2835}, true},
            {"C1+C3+C1-C3单向离合器", "C1+C3+（C1—C3）单向离合器", {5790, 3150, 1095, 2835}, true},
            {"C2离合器", "C2离合器", {4950, 3150, 1095, 2835}, true},
            {"C4离合器", "C4离合器", {3840, 3150, 1095, 2835}, true},
            {"链传动总成", "链传动总成", {3810, 3150, 1095, 2835}, false},
            {"差速器总成", "差速器总成", {8700, 3150, 1095, 2835}, false},
            {"长轴", "长轴", {3810, 3150, 1095, 2835}, false},
            {"4档传动轴", "4档传动轴", {3810, 3150, 1095, 2835}, false}};
    QTest::newRow("transaxle-clutches")
        << "frmzpassemble"
        << QList<Part>{
            {"四档离合器", "四档离合器", {6630, 3150, 1095, 2835}, true},
            {"二档离合器", "二档离合器", {5640, 3150, 1095, 2835}, true},
            {"一档--三档离合器", "一档--三档离合器", {5490, 3150, 1095, 2835}, true},
            {"三档单向离合器", "三档单向离合器", {5400, 3150, 1095, 2835}, true},
            {"一档单向离合器", "一档单向离合器", {5490, 3150, 1095, 2835}, true},
            {"外壳", "外壳", {5370, 3150, 1095, 2835}, true},
            {"行星齿轮机构总成", "行星齿轮机构总成", {4920, 3150, 1095, 2835}, true},
            {"差速器总成", "差速器总成", {4020, 3150, 1095, 2835}, true},
            {"倒档制动带", "倒档制动带", {5220, 3150, 1095, 2835}, false},
            {"前进档制动带", "前进档制动带", {5880, 3150, 1095, 2835}, false},
            {"2\\1档制动带", "2\\1档制动带", {5430, 3150, 1095, 2835}, false},
            {"链传动总成", "链传动总成", {6870, 3030, 1095, 2835}, false}};
}

void CatalogueTest::parts()
{
    QFETCH(QString, window);
    QFETCH(QList<Part>, parts);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QList<Part> actual;
    for (const PartDefinition &p : d->parts)
        actual << Part{p.partName, p.progressName, rect(p.target), p.directionApplies};
    QCOMPARE(actual, parts);
}

void CatalogueTest::pictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("requirementHead");
    QTest::addColumn<int>("initial");
    QTest::addColumn<QList<int>>("fitted");         // per part
    QTest::addColumn<QList<ViewTriple>>("views");   // after 0 … N parts; empty: no views
    QTest::addColumn<QString>("initialMarker");
    QTest::addColumn<QString>("pressMarker");
    QTest::newRow("planetary")
        << "frmzpxgear"
        << "行星齿轮总成装配要求:<1>装配顺序.<2>装配方向."
        << 115
        << QList<int>{116, 117, 118, 119}
        << QList<ViewTriple>{
            {115, 125, 120}, {116, 126, 121}, {117, 127, 122}, {118, 128, 123}, {119, 129, 124}}
        << "1"
        << "0";
    QTest::newRow("c4")
        << "frmzpc4"
        << "c4总成装配要求:<1>装配顺序.<2>装配方向."
        << 214
        << QList<int>{215, 216, 217, 218, 409}
        << QList<ViewTriple>{
            {209, 219, 214}, {210, 220, 215}, {211, 221, 216}, {212, 222, 217}, {213, 223, 218},
            {408, 410, 409}}
        << "1"
        << "2";
    QTest::newRow("torque-converter")
        << "frmzpBianjuqi"
        << "变矩器总成装配要求:<1>装配顺序.<2>装配方向."
        << 271
        << QList<int>{272, 273, 274, 275, 276}
        << QList<ViewTriple>{
            {265, 259, 271}, {266, 260, 272}, {267, 261, 273}, {268, 262, 274}, {269, 263, 275},
            {270, 264, 276}}
        << "1"
        << "2";
    QTest::newRow("c2")
        << "frmzpc2"
        << "C2总成装配要求:<1>装配顺序.<2>装配方向."
        << 140
        << QList<int>{141, 142, 143, 144, 145, 146, 147, 148}
        << QList<ViewTriple>{
            {131, 149, 140}, {132, 150, 141}, {133, 151, 142}, {134, 152, 143}, {135, 153, 144},
            {136, 154, 145}, {137, 155, 146}, {138, 156, 147}, {139, 157, 148}}
        << "1"
        << "2";
    QTest::newRow("differential")
        << "frmzpcsq"
        << "差速器总成装配要求:<1>装配顺序.<2>装配方向."
        << 233
        << QList<int>{234, 235, 236, 237, 238, 239, 240, 241}
        << QList<ViewTriple>{
            {233, 224, 242}, {234, 225, 243}, {235, 226, 244}, {236, 227, 245}, {237, 228, 246},
            {238, 229, 247}, {239, 230, 248}, {240, 231, 249}, {241, 232, 250}}
        << "0"
        << "0";
    QTest::newRow("c1c3")
        << "frmzpc1c3"
        << "C1C3总成装配要求:<1>装配顺序.<2>装配方向."
        << 184
        << QList<int>{176, 177, 178, 179, 180, 181, 182, 183, 185, 186, 187, 188, 189, 190, 191}
        << QList<ViewTriple>{
            {159, 193, 175}, {160, 194, 176}, {161, 195, 177}, {162, 196, 178}, {163, 197, 179},
            {164, 198, 180}, {165, 199, 181}, {166, 200, 182}, {167, 201, 183}, {168, 202, 185},
            {169, 203, 186}, {170, 204, 187}, {171, 205, 188}, {172, 206, 189}, {173, 207, 190},
            {174, 208, 191}}
        << "1"
        << "2";
    QTest::newRow("transaxle-housing")
        << "frmzc_wk"
        << "总成装配要求:<1>装配顺序.<2>装配方向."
        << 101
        << QList<int>{106, 107, 108, 109, 110, 111, 112, 113, 102, 103, 104, 105}
        << QList<ViewTriple>{}
        << "0"
        << "2";
    QTest::newRow("transaxle-clutches")
        << "frmzpassemble"
        << "总成装配要求:<1>装配顺序.<2>装配方向."
        << 277
        << QList<int>{278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289}
        << QList<ViewTriple>{
            {291, 305, 277}, {292, 306, 278}, {293, 307, 279}, {294, 308, 280}, {295, 309, 281},
            {296, 310, 282}, {297, 311, 283}, {298, 312, 284}, {299, 313, 285}, {300, 314, 286},
            {301, 315, 287}, {302, 316, 288}, {303, 317, 289}}
        << "0"
        << "2";
}

void CatalogueTest::pictures()
{
    QFETCH(QString, window);
    QFETCH(QString, requirementHead);
    QFETCH(int, initial);
    QFETCH(QList<int>, fitted);
    QFETCH(QList<ViewTriple>, views);
    QFETCH(QString, initialMarker);
    QFETCH(QString, pressMarker);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(d->requirementHead, requirementHead);
    QCOMPARE(d->initialPicture, initial);
    QCOMPARE(QList<int>(d->fittedPicture.begin(), d->fittedPicture.end()), fitted);
    QCOMPARE(QList<ViewTriple>(d->views.begin(), d->views.end()), views);
    QCOMPARE(QString(QLatin1Char(d->initialViewMarker)), initialMarker);
    QCOMPARE(QString(QLatin1Char(d->pressViewMarker)), pressMarker);
}

void CatalogueTest::completion_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("scoreHead");
    QTest::addColumn<QString>("scoreTail");
    QTest::addColumn<bool>("closingMark");
    // the view step once complete: last part fitted by the student / by the system
    // after a drop on its own target / by the system after any other drop
    QTest::addColumn<QList<int>>("viewSteps");
    QTest::addColumn<bool>("scoreAfterStop");
    QTest::newRow("planetary")
        << "frmzpxgear"
        << "行星齿轮的装配成绩："
        << "分/60分."
        << true
        << QList<int>{4, 4, 4}
        << false;
    QTest::newRow("c4")
        << "frmzpc4"
        << "四档离合器的装配成绩："
        << "分/75分."
        << true
        << QList<int>{5, 0, 0}
        << false;
    QTest::newRow("torque-converter")
        << "frmzpBianjuqi"
        << "变矩器装配成绩："
        << "分/75分."
        << false
        << QList<int>{5, 5, 5}
        << false;
    QTest::newRow("c2")
        << "frmzpc2"
        << "二档离合器装配成绩："
        << "分/120分."
        << true
        << QList<int>{8, 8, 8}
        << false;
    QTest::newRow("differential")
        << "frmzpcsq"
        << "差速器的装配成绩："
        << "分/120分."
        << true
        << QList<int>{8, 0, 0}
        << true;
    QTest::newRow("c1c3")
        << "frmzpc1c3"
        << "一档三档离合器装配成绩："
        << "分/225分."
        << true
        << QList<int>{0, 15, 0}
        << false;
    QTest::newRow("transaxle-housing")
        << "frmzc_wk"
        << "总成装配的成绩："
        << "分/180分."
        << false
        << QList<int>{12, 12, 12}
        << false;
    QTest::newRow("transaxle-clutches")
        << "frmzpassemble"
        << "总成装配的成绩："
        << "分/180分."
        << false
        << QList<int>{12, 12, 12}
        << false;
}

void CatalogueTest::completion()
{
    QFETCH(QString, window);
    QFETCH(QString, scoreHead);
    QFETCH(QString, scoreTail);
    QFETCH(bool, closingMark);
    QFETCH(QList<int>, viewSteps);
    QFETCH(bool, scoreAfterStop);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(d->scoreHead, scoreHead);
    QCOMPARE(d->scoreTail, scoreTail);
    QCOMPARE(d->closingMark, closingMark);
    const auto &steps = d->viewStepAfterCompletion;
    QCOMPARE(QList<int>(steps.begin(), steps.end()), viewSteps);
    QCOMPARE(d->scoreAfterStop, scoreAfterStop);
}

void CatalogueTest::behaviours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("partPictureBase");   // 0: the part pictures stay as stored
    QTest::addColumn<bool>("frameColourWhileDragging");
    QTest::addColumn<QString>("resetToolTip");
    QTest::newRow("planetary") << "frmzpxgear" << 0 << false << "";
    QTest::newRow("c4") << "frmzpc4" << 0 << false << "";
    QTest::newRow("torque-converter") << "frmzpBianjuqi" << 0 << false << "";
    QTest::newRow("c2") << "frmzpc2" << 0 << false << "";
    QTest::newRow("differential") << "frmzpcsq" << 251 << false << "";
    QTest::newRow("c1c3") << "frmzpc1c3" << 0 << false << "";
    QTest::newRow("transaxle-housing") << "frmzc_wk" << 0 << true << "零件随机重新进行排列.";
    QTest::newRow("transaxle-clutches") << "frmzpassemble" << 0 << true << "";
}

void CatalogueTest::behaviours()
{
    QFETCH(QString, window);
    QFETCH(int, partPictureBase);
    QFETCH(bool, frameColourWhileDragging);
    QFETCH(QString, resetToolTip);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(d->partPictureBase, partPictureBase);
    QCOMPARE(d->frameColourWhileDragging, frameColourWhileDragging);
    QCOMPARE(d->resetToolTip, resetToolTip);
}

void CatalogueTest::layout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("label1");
    QTest::addColumn<QPoint>("label2");
    QTest::addColumn<QRect>("label3");
    QTest::addColumn<QRect>("shape2");
    QTest::addColumn<QRect>("shape5");
    QTest::addColumn<bool>("desktopFrameColour");
    QTest::addColumn<QList<int>>("shape3Lefts");   // per column
    QTest::addColumn<QList<int>>("shape3Tops");    // per slot
    QTest::addColumn<QSize>("shape3Size");
    QTest::newRow("planetary")
        << "frmzpxgear"
        << QRect{7000, 540, 2685, 330}
        << QPoint{2805, 1050}
        << QRect{2910, 6630, 6825, 1275}
        << QRect{2820, 2010, 6975, 4605}
        << QRect{2820, 6600, 6975, 1335}
        << false
        << QList<int>{450}
        << QList<int>{1140, 3020, 4900, 6780}
        << QSize{1125, 1245};
    QTest::newRow("c4")
        << "frmzpc4"
        << QRect{7185, 540, 1815, 330}
        << QPoint{2805, 1020}
        << QRect{2940, 6630, 6765, 1035}
        << QRect{2850, 2010, 6915, 4605}
        << QRect{2850, 6600, 6915, 1095}
        << false
        << QList<int>{480}
        << QList<int>{1080, 2535, 3990, 5445, 6900}
        << QSize{1125, 1245};
    QTest::newRow("torque-converter")
        << "frmzpBianjuqi"
        << QRect{7000, 540, 2355, 330}
        << QPoint{2805, 960}
        << QRect{2940, 6690, 6765, 1275}
        << QRect{2850, 2010, 6915, 4665}
        << QRect{2850, 6660, 6915, 1335}
        << false
        << QList<int>{420}
        << QList<int>{1050, 2490, 3945, 5385, 6840}
        << QSize{1185, 1335};
    QTest::newRow("c2")
        << "frmzpc2"
        << QRect{7000, 540, 1815, 330}
        << QPoint{2895, 990}
        << QRect{2940, 6630, 6765, 1275}
        << QRect{2850, 2010, 6915, 4605}
        << QRect{2850, 6600, 6915, 1335}
        << true
        << QList<int>{450, 10290}
        << QList<int>{1140, 2990, 4840, 6690}
        << QSize{1185, 1365};
    QTest::newRow("differential")
        << "frmzpcsq"
        << QRect{7000, 540, 2355, 330}
        << QPoint{2805, 1020}
        << QRect{2910, 6630, 6825, 1275}
        << QRect{2820, 2010, 6975, 4605}
        << QRect{2820, 6600, 6975, 1335}
        << true
        << QList<int>{450, 10290}
        << QList<int>{1140, 2960, 4780, 6600}
        << QSize{1185, 1425};
    QTest::newRow("c1c3")
        << "frmzpc1c3"
        << QRect{7000, 540, 2295, 330}
        << QPoint{2895, 990}
        << QRect{2940, 6630, 6765, 1245}
        << QRect{2850, 2010, 6915, 4605}
        << QRect{2850, 6600, 6915, 1335}
        << false
        << QList<int>{120, 1410, 10470}
        << QList<int>{1050, 2505, 3960, 5415, 6870}
        << QSize{1095, 1275};
    QTest::newRow("transaxle-housing")
        << "frmzc_wk"
        << QRect{7140, 540, 1365, 330}
        << QPoint{2805, 990}
        << QRect{2790, 6630, 7185, 1305}
        << QRect{2700, 2010, 7335, 4605}
        << QRect{2700, 6600, 7335, 1335}
        << false
        << QList<int>{120, 1380, 10440}
        << QList<int>{1050, 2910, 4770, 6630}
        << QSize{1155, 1395};
    QTest::newRow("transaxle-clutches")
        << "frmzpassemble"
        << QRect{7000, 540, 1365, 330}
        << QPoint{2895, 990}
        << QRect{2940, 6630, 6765, 1245}
        << QRect{2850, 2010, 6915, 4605}
        << QRect{2850, 6600, 6915, 1335}
        << false
        << QList<int>{120, 1380, 10440}
        << QList<int>{1050, 2910, 4770, 6630}
        << QSize{1155, 1395};
}

void CatalogueTest::layout()
{
    QFETCH(QString, window);
    QFETCH(QRect, label1);
    QFETCH(QPoint, label2);
    QFETCH(QRect, label3);
    QFETCH(QRect, shape2);
    QFETCH(QRect, shape5);
    QFETCH(bool, desktopFrameColour);
    QFETCH(QList<int>, shape3Lefts);
    QFETCH(QList<int>, shape3Tops);
    QFETCH(QSize, shape3Size);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    QCOMPARE(rect(d->label1), label1);
    QCOMPARE(QPoint(d->label2Left, d->label2Top), label2);
    QCOMPARE(rect(d->label3), label3);
    QCOMPARE(rect(d->shape2), shape2);
    QCOMPARE(rect(d->shape5), shape5);
    QCOMPARE(d->desktopFrameColour, desktopFrameColour);
    QCOMPARE(QList<int>(d->shape3Lefts.begin(), d->shape3Lefts.end()), shape3Lefts);
    QCOMPARE(QList<int>(d->shape3Tops.begin(), d->shape3Tops.end()), shape3Tops);
    QCOMPARE(QSize(d->shape3Width, d->shape3Height), shape3Size);
}

QTEST_APPLESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
