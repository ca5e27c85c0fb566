#pragma once
// The kinematic model of the transaxle's gear train: two simple planetary sets
// and the final drive, with the tooth counts in one table, and the speed of every
// member in every gear. Clips and movies that show the power flow take their
// speeds from here, so what they show turns as the real train would.
//
// The input set's carrier is tied to the reaction set's internal gear; the input
// set's internal gear is tied to the reaction carrier, which drives the final
// drive sun gear (the output). The final drive is a third simple set whose
// internal gear is fixed in the case and whose carrier is the differential.
#include <QString>
#include <array>
#include <vector>

namespace transaxle {

// Teeth of one simple planetary set. Planets mesh sun and internal gear, so
// internal = sun + 2 * planet.
struct PlanetarySet {
    int sun = 0;
    int planet = 0;
    int ring = 0;
    int planets = 0;   // pinions on the carrier (equally spaced: (sun + ring) % planets == 0)
};

struct ToothTable {
    PlanetarySet input;      // 输入行星齿轮组
    PlanetarySet reaction;   // 反作用行星齿轮组
    PlanetarySet finalDrive; // 终传动行星齿轮组
};
const ToothTable &teeth();

// The turning members of the train. Tied members are one member.
enum class Member {
    InputSun,          // 输入太阳齿轮
    InputCarrier,      // 输入行星轮架, also the reaction internal gear
    InputRing,         // 输入内齿圈, also the reaction carrier and the final drive sun gear (output)
    ReactionSun,       // 反作用太阳轮及鼓总成
    FinalCarrier,      // differential case, driven by the final drive carrier
};
inline constexpr int MemberCount = 5;
QString memberName(Member member);

enum class Gear { First, Second, Third, Fourth, Reverse };
inline constexpr std::array<Gear, 5> AllGears{Gear::First, Gear::Second, Gear::Third, Gear::Fourth, Gear::Reverse};
QString gearName(Gear gear);   // "一档" … "倒档"

// What the clutches and bands do in a gear: which members the turbine shaft
// drives and which one is held to the case.
struct GearState {
    std::vector<Member> driven;
    std::vector<Member> held;
};
GearState gearState(Gear gear);

// Every member's speed with the input turning at 1 (turbine shaft speed);
// negative is the opposite sense. Indexed by Member.
using Speeds = std::array<double, MemberCount>;
Speeds memberSpeeds(Gear gear);

// Speed of a set's pinions about their own axes, given the sun's and carrier's speeds.
double planetSpin(const PlanetarySet &set, double sunSpeed, double carrierSpeed);

// Input speed over output speed (InputRing), negative in reverse.
double ratio(Gear gear);
// Final drive sun speed over differential speed.
double finalDriveRatio();

} // namespace transaxle
