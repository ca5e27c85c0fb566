#include "GearTrain.h"

#include "GearApplication.h"

#include <cmath>
#include <utility>

namespace transaxle {

namespace {

constexpr int InputSun = int(Member::InputSun);
constexpr int InputCarrier = int(Member::InputCarrier);
constexpr int InputRing = int(Member::InputRing);
constexpr int ReactionSun = int(Member::ReactionSun);
constexpr int FinalCarrier = int(Member::FinalCarrier);

// A linear system of MemberCount equations: coefficients and right-hand side.
struct Equations {
    std::array<std::array<double, MemberCount + 1>, MemberCount> rows{};
    int used = 0;
    void add(std::array<double, MemberCount> coefficients, double value)
    {
        for (int i = 0; i < MemberCount; ++i)
            rows[used][i] = coefficients[i];
        rows[used][MemberCount] = value;
        ++used;
    }
    // The sun, carrier and internal gear of a simple set obey
    // sun * Ns + ring * Nr = carrier * (Ns + Nr).
    void addSet(const PlanetarySet &set, int sun, int carrier, int ring)
    {
        std::array<double, MemberCount> c{};
        c[sun] += set.sun;
        c[ring] += set.ring;
        c[carrier] -= set.sun + set.ring;
        add(c, 0);
    }
    void fix(int member, double speed)
    {
        std::array<double, MemberCount> c{};
        c[member] = 1;
        add(c, speed);
    }
    // Gaussian elimination with partial pivoting; the gear states give a
    // well-posed system, so a zero pivot is a programming error caught by the tests.
    Speeds solve()
    {
        for (int col = 0; col < MemberCount; ++col) {
            int pivot = col;
            for (int r = col + 1; r < MemberCount; ++r)
                if (std::abs(rows[r][col]) > std::abs(rows[pivot][col]))
                    pivot = r;
            std::swap(rows[col], rows[pivot]);
            const double p = rows[col][col];
            if (p == 0)
                continue;
            for (int r = 0; r < MemberCount; ++r) {
                if (r == col)
                    continue;
                const double f = rows[r][col] / p;
                for (int k = col; k <= MemberCount; ++k)
                    rows[r][k] -= f * rows[col][k];
            }
        }
        Speeds s{};
        for (int i = 0; i < MemberCount; ++i)
            s[i] = rows[i][i] != 0 ? rows[i][MemberCount] / rows[i][i] : 0;
        return s;
    }
};

} // namespace

const ToothTable &teeth()
{
    // Chosen so that the four forward ratios and reverse come within 0.1 % of
    // 2.921, 1.568, 1, 0.705 and 2.385.
    static const ToothTable table{
        {39, 27, 93, 4},   // input set
        {42, 16, 74, 4},   // reaction set
        {33, 21, 75, 4},   // final drive
    };
    return table;
}

QString memberName(Member member)
{
    switch (member) {
    case Member::InputSun: return QStringLiteral("输入太阳齿轮");
    case Member::InputCarrier: return QStringLiteral("输入行星轮架");
    case Member::InputRing: return QStringLiteral("终驱动太阳轮轴");
    case Member::ReactionSun: return QStringLiteral("反作用太阳轮及鼓总成");
    case Member::FinalCarrier: return QStringLiteral("差速器");
    }
    return {};
}

QString gearName(Gear gear)
{
    switch (gear) {
    case Gear::First: return QStringLiteral("一档");
    case Gear::Second: return QStringLiteral("二档");
    case Gear::Third: return QStringLiteral("三档");
    case Gear::Fourth: return QStringLiteral("四档");
    case Gear::Reverse: return QStringLiteral("倒档");
    }
    return {};
}

GearState gearState(Gear gear)
{
    // What a gear applies decides what it drives and holds: the gear table says.
    const GearApplication &row = gearApplication(gear);
    return {row.driven, row.held};
}

Speeds memberSpeeds(Gear gear)
{
    const ToothTable &t = teeth();
    Equations e;
    e.addSet(t.input, InputSun, InputCarrier, InputRing);
    // Reaction set: its carrier is the input internal gear, its internal gear the input carrier.
    e.addSet(t.reaction, ReactionSun, InputRing, InputCarrier);
    // Final drive: sun on the output, internal gear fixed, carrier to the differential.
    {
        std::array<double, MemberCount> c{};
        c[InputRing] = t.finalDrive.sun;
        c[FinalCarrier] = -(t.finalDrive.sun + t.finalDrive.ring);
        e.add(c, 0);
    }
    const GearState state = gearState(gear);
    for (Member m : state.driven)
        e.fix(int(m), 1.0);
    for (Member m : state.held)
        e.fix(int(m), 0.0);
    return e.solve();
}

double planetSpin(const PlanetarySet &set, double sunSpeed, double carrierSpeed)
{
    // Relative to the carrier, the sun and a pinion turn in opposite senses in the ratio of their teeth.
    return carrierSpeed - (sunSpeed - carrierSpeed) * set.sun / set.planet;
}

double ratio(Gear gear)
{
    const GearState state = gearState(gear);
    const Speeds s = memberSpeeds(gear);
    return s[int(state.driven.front())] / s[InputRing];
}

double finalDriveRatio()
{
    const PlanetarySet &f = teeth().finalDrive;
    return double(f.sun + f.ring) / f.sun;
}

} // namespace transaxle
