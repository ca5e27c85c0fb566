#pragma once
// What each gear of the transaxle applies: the one table the hydraulic, power-flow
// and electrical movies and the gear lessons read. Besides the table it knows how
// every friction and one-way element is connected, so the members a gear drives and
// holds follow from what it applies, and how the shift solenoids set the shift
// valves, so the elements that receive oil follow from the solenoid states.
// The gears and members are the gear train's (GearTrain.h), whose driven and
// held members per gear come from this table. Widget-free: plain data and rules.
#include "GearTrain.h"

#include <QString>
#include <vector>

namespace transaxle {

// The friction and one-way elements that carry or hold torque.
enum class Element {
    InputClutch,        // input shaft to the input sprag's outer race
    InputSprag,         // one-way: sprag outer race drives the input sun gear
    SecondClutch,       // input shaft to the input carrier
    ThirdClutch,        // input shaft to the third roller clutch's outer race
    ThirdRollerClutch,  // one-way: third clutch hub drives the input sun gear
    FourthClutch,       // holds the input sun gear to the case
    ForwardBand,        // holds the reaction sun gear's drum to the case
    LowRollerClutch,    // the 1-2 roller clutch, one-way: the reaction sun gear held by its drum
    ReverseBand,        // holds the input carrier to the case
};
inline constexpr int ElementCount = 9;

// How an element is applied: oil pressure on a piston, or locking by itself
// under torque in one direction.
enum class Actuation { Hydraulic, OneWay };

struct ElementInfo {
    Element element;
    const char16_t *name;      // Chinese name used in the movies
    Actuation actuation;
};
const ElementInfo &elementInfo(Element element);
QString elementName(Element element);

struct GearApplication {
    Gear gear;
    std::vector<Element> applied;         // carrying torque in this gear
    std::vector<Element> overrunning;     // applied or coupled, but freewheeling
    std::vector<Member> driven;           // turned by the input shaft
    std::vector<Member> held;             // held to the case
    bool solenoidA;                       // 1-2 shift solenoid energised
    bool solenoidB;                       // 2-3 shift solenoid energised
};

// The table, one row a gear in the order of AllGears.
const GearApplication &gearApplication(Gear gear);
bool isApplied(Gear gear, Element element);

// The members the applied elements connect to the input shaft and to the case:
// one-way elements count as locked, every member joined to another through an
// applied element turns with it; the reaction sun gear counts as held only when
// its drum is held and the roller clutch locks it to the drum. Follows from the
// elements alone, not from the table.
struct MemberCoupling {
    std::vector<Member> driven;
    std::vector<Member> held;
};
MemberCoupling couplingOf(const std::vector<Element> &applied);

// The three shift valves as the two solenoids place them (true: upshifted).
struct ShiftValves {
    bool valve12 = false;
    bool valve23 = false;
    bool valve34 = false;
};
ShiftValves shiftValves(bool solenoidA, bool solenoidB);
// The hydraulic elements that receive oil in this gear: the manual valve's
// position (drive or reverse) and the shift valves route line pressure to them.
std::vector<Element> elementsFedWithOil(Gear gear);

} // namespace transaxle
