// The second-gear clutch (C2): piston, return springs, snap ring, diaphragm
// spring, the plates between two pressure plates and the closing snap ring, fitted
// from the right into the C2 drum. Sizes in pixels of the section view.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpc2Parts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpc2"),
        QStringLiteral("C2离合器总成"),
        PartShape{Kind::Drum, 188, 40, 96, 11.5, QStringLiteral("C2鼓")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::Piston, 176, 56, 12, -27.5, QStringLiteral("分离活塞")},
            {Kind::SpringPack, 120, 60, 16, -13.5, QStringLiteral("自动弹簧")},
            {Kind::SnapRing, 124, 104, 3, -5, QStringLiteral("卡环")},
            {Kind::DiaphragmSpring, 176, 110, 6, -1.5, QStringLiteral("膜片弹簧")},
            {Kind::PressurePlate, 176, 110, 5, 3.5, QStringLiteral("压板")},
            {Kind::ClutchPack, 176, 110, 26, 17.5, QStringLiteral("离合片"), 6},
            {Kind::PressurePlate, 176, 110, 6, 32.5, QStringLiteral("压板")},
            {Kind::SnapRing, 180, 164, 3, 35.5, QStringLiteral("卡簧")},
        },
    };
    return d;
}

} // namespace art::parts
