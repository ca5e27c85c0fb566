#include "frmdwyl.h"

#include "transaxle/GearTrain.h"

#include <cmath>
#include <initializer_list>

using lessons::HotspotDesign;

namespace {

constexpr int Left = 9825;

const std::array<frmdwyl::Row, 6> Rows{{
    {{0, Left, 1170, 328, 371}, u"FirstGear_T.avi", 800},
    {{1, Left, 1860, 329, 372}, u"SecondGear_T.avi", 801},
    {{2, Left, 2565, 330, 373}, u"ThirdGear_T.avi", 802},
    {{3, Left, 3255, 331, 374}, u"FourthGear_T.avi", 803},
    {{4, Left, 3960, 332, 375}, u"FifthGear_T.avi", 804},
    {lessons::returnHotspot(5), nullptr, 0},
}};

// Each gear's explanation after its ratio, phrase by phrase: input, output, held
// member. The rows follow transaxle::AllGears.
const std::array<std::initializer_list<const char16_t *>, 5> Phrases{{
    {u"输入: 输入太阳齿轮", u"输出: 终驱动太阳轮轴", u"固定: 反作用太阳轮及鼓总成"},
    {u"输入: 输入行星轮架", u"输出: 终驱动太阳轮轴", u"固定: 反作用太阳轮及鼓总成"},
    {u"输入: 输 入 行星轮架,输入太阳齿轮", u"输出:终驱动太阳轮轴"},
    {u"输入: 输入行星轮架", u"输出: 终驱动太阳轮轴", u"固定: 输入太阳齿轮"},
    {u"输入: 输入太阳齿轮", u"输出: 终驱动太阳轮轴", u"固定: 输入行星轮架"},
}};

// A gear's ratio as the explanation opens with it, from the gear train's own
// kinematics: "传动比: 约2.921", "传动比: 1" for direct drive, "倒传动比: 约2.385".
QString ratioPhrase(transaxle::Gear gear)
{
    const QString head = gear == transaxle::Gear::Reverse ? QStringLiteral("倒传动比: ") : QStringLiteral("传动比: ");
    const QString digits = QString::number(std::abs(transaxle::ratio(gear)), 'f', 3);
    return digits == QLatin1String("1.000") ? head + QLatin1Char('1') : head + QStringLiteral("约") + digits;
}

const std::array<HotspotDesign, 6> Hotspots = lessons::hotspotsOf(Rows);

constexpr std::array<int, 5> GearHotspots{0, 1, 2, 3, 4};

lessons::LessonLayout screenLayout()
{
    lessons::LessonLayout l;
    l.objectName = "frmdwyl";
    l.caption = QStringLiteral("frmdwyl");
    l.look = art::LessonScreen::Gears;
    l.video = true;
    l.remarkLeft = 7230;
    l.remarkTop = 510;
    l.labelLeft = 9870;
    l.labelTop = 5250;
    l.escapeCloses = true;
    return l;
}

} // namespace

const std::array<frmdwyl::Row, 6> &frmdwyl::rows() { return Rows; }

QString frmdwyl::gearText(int index)
{
    const auto &phrases = Phrases[size_t(index)];
    return lessons::joinPhrases(ratioPhrase(transaxle::AllGears[size_t(index)]), std::span(phrases.begin(), phrases.size()));
}

frmdwyl::frmdwyl(QWidget *parent) : LessonWindow(screenLayout(), Hotspots, parent)
{
    for (int i = 0; i < int(Phrases.size()); ++i)
        texts_.push_back(gearText(i));
    // As a click on first gear, its clip played once the window has painted.
    clipHotspotClicked(0, Rows, texts_, GearHotspots, true, true, true);
}

void frmdwyl::hotspotClicked(int index)
{
    clipHotspotClicked(index, Rows, texts_, GearHotspots, true, true);
}
