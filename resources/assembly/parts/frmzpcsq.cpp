// The differential and final drive: the final drive planet pinions and sun gear,
// the side gears, pinions and pinion shaft inside the differential case, the park
// gear, the park hub and the one-way clutch. Sizes in pixels of the section view.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpcsqParts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpcsq"),
        QStringLiteral("差速器总成"),
        PartShape{Kind::Housing, 150, 30, 160, -46.5, QStringLiteral("差速器壳")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::Carrier, 130, 60, 26, 0, QStringLiteral("行星齿轮"), 4},
            {Kind::SunGear, 56, 24, 30, 0, QStringLiteral("太阳轮"), 14},
            {Kind::SideGears, 60, 20, 110, 0, QStringLiteral("侧齿轮")},
            {Kind::BevelPinions, 100, 30, 22, -13, QStringLiteral("小齿轮")},
            {Kind::CrossShaft, 130, 0, 8, -13, QStringLiteral("小齿轮轴")},
            {Kind::ParkGear, 170, 60, 12, 0, QStringLiteral("驻车齿轮")},
            {Kind::Drum, 176, 56, 90, -5, QStringLiteral("驻车"), 0, true},
            {Kind::OneWayClutch, 150, 60, 24, 0, QStringLiteral("单向离合器")},
        },
    };
    return d;
}

} // namespace art::parts
