#include "GearApplication.h"

#include <algorithm>

namespace transaxle {

namespace {

using E = Element;
using M = Member;

constexpr ElementInfo Elements[ElementCount] = {
    {E::InputClutch, u"输入离合器", Actuation::Hydraulic},
    {E::InputSprag, u"输入单向离合器", Actuation::OneWay},
    {E::SecondClutch, u"二档离合器", Actuation::Hydraulic},
    {E::ThirdClutch, u"三档离合器", Actuation::Hydraulic},
    {E::ThirdRollerClutch, u"三档滚柱离合器", Actuation::OneWay},
    {E::FourthClutch, u"四档离合器", Actuation::Hydraulic},
    {E::ForwardBand, u"前进档制动带", Actuation::Hydraulic},
    {E::LowRollerClutch, u"1-2档滚柱离合器", Actuation::OneWay},
    {E::ReverseBand, u"倒档制动带", Actuation::Hydraulic},
};

// Rows in the order of AllGears. Shift solenoids: 1st on/on, 2nd off/on, 3rd
// off/off, 4th on/off; reverse as first (the manual valve selects reverse).
const GearApplication Table[] = {
    {Gear::First, {E::InputClutch, E::InputSprag, E::ForwardBand, E::LowRollerClutch}, {},
     {M::InputSun}, {M::ReactionSun}, true, true},
    {Gear::Second, {E::SecondClutch, E::ForwardBand, E::LowRollerClutch}, {E::InputSprag},
     {M::InputCarrier}, {M::ReactionSun}, false, true},
    {Gear::Third, {E::SecondClutch, E::ThirdClutch, E::ThirdRollerClutch}, {},
     {M::InputSun, M::InputCarrier}, {}, false, false},
    {Gear::Fourth, {E::SecondClutch, E::FourthClutch}, {},
     {M::InputCarrier}, {M::InputSun}, true, false},
    {Gear::Reverse, {E::InputClutch, E::InputSprag, E::ReverseBand}, {},
     {M::InputSun}, {M::InputCarrier}, true, true},
};

// The rotating parts the elements join; the members are among them.
// The drum and the races are not members of their own: the drum counts only
// through the roller clutch that locks the reaction sun gear to it.
enum Node { Input, Case, SpragOuter, ThirdRollerOuter, InputSunNode, InputCarrierNode, ReactionSunNode,
            ReactionDrumNode, NodeCount };

struct Link {
    Node a, b;
};
// What each element joins when it is applied (by Element order).
constexpr Link Links[ElementCount] = {
    {Input, SpragOuter},               // input clutch
    {SpragOuter, InputSunNode},        // input sprag
    {Input, InputCarrierNode},         // second clutch
    {Input, ThirdRollerOuter},         // third clutch
    {ThirdRollerOuter, InputSunNode},  // third roller clutch
    {Case, InputSunNode},              // fourth clutch
    {Case, ReactionDrumNode},          // forward band
    {ReactionDrumNode, ReactionSunNode}, // 1-2 roller clutch
    {Case, InputCarrierNode},          // reverse band
};

// The output members (InputRing, FinalCarrier) are never tied to the input or the
// case by an element, so they are not looked at.
constexpr std::pair<Member, Node> MemberNodes[] = {
    {M::InputSun, InputSunNode}, {M::InputCarrier, InputCarrierNode}, {M::ReactionSun, ReactionSunNode}};

Node root(std::array<Node, NodeCount> &parent, Node n)
{
    while (parent[n] != n)
        n = parent[n] = parent[parent[n]];
    return n;
}

} // namespace

const ElementInfo &elementInfo(Element element) { return Elements[int(element)]; }
QString elementName(Element element) { return QString::fromUtf16(elementInfo(element).name); }

const GearApplication &gearApplication(Gear gear)
{
    const auto row = std::find(AllGears.begin(), AllGears.end(), gear) - AllGears.begin();
    return Table[row];
}

bool isApplied(Gear gear, Element element)
{
    const auto &applied = gearApplication(gear).applied;
    return std::find(applied.begin(), applied.end(), element) != applied.end();
}

MemberCoupling couplingOf(const std::vector<Element> &applied)
{
    std::array<Node, NodeCount> parent{};
    for (int n = 0; n < NodeCount; ++n)
        parent[n] = Node(n);
    for (Element e : applied) {
        const Link link = Links[int(e)];
        parent[root(parent, link.a)] = root(parent, link.b);
    }
    MemberCoupling result;
    // A member joined to both the input and the case would stall the engine;
    // it is reported in both lists so a wrong table cannot pass unnoticed.
    for (const auto &[member, node] : MemberNodes) {
        if (root(parent, node) == root(parent, Input))
            result.driven.push_back(member);
        if (root(parent, node) == root(parent, Case))
            result.held.push_back(member);
    }
    return result;
}

ShiftValves shiftValves(bool solenoidA, bool solenoidB)
{
    // An energised solenoid closes its exhaust, so its signal oil holds its valve
    // down. Solenoid B's signal holds the 2-3 valve; solenoid A's signal holds the
    // 1-2 valve while B's is present too (first gear) and, once the 2-3 valve has
    // moved up and feeds it, pushes the 3-4 valve up.
    ShiftValves v;
    v.valve23 = !solenoidB;
    v.valve12 = !(solenoidA && solenoidB);
    v.valve34 = v.valve23 && solenoidA;
    return v;
}

std::vector<Element> elementsFedWithOil(Gear gear)
{
    const GearApplication &row = gearApplication(gear);
    const ShiftValves v = shiftValves(row.solenoidA, row.solenoidB);
    std::vector<Element> fed;
    if (gear == Gear::Reverse) {
        // The manual valve sends reverse oil straight to the input clutch and the reverse band.
        fed = {E::InputClutch, E::ReverseBand};
        return fed;
    }
    // Drive oil: through the 1-2 valve down to the input clutch, up to the second
    // clutch; through the 2-3 valve down to the forward band, up to the 3-4 valve,
    // which feeds the third clutch down and the fourth clutch up.
    fed.push_back(v.valve12 ? E::SecondClutch : E::InputClutch);
    if (!v.valve23)
        fed.push_back(E::ForwardBand);
    else
        fed.push_back(v.valve34 ? E::FourthClutch : E::ThirdClutch);
    std::sort(fed.begin(), fed.end());
    return fed;
}

} // namespace transaxle
