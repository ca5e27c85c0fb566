// The fourth-gear clutch (C4): seal, piston, return springs, snap ring and the
// plates with their pressure plate, fitted from the right into the C4 housing.
// Sizes in pixels of the section view: outer and bore diameter, length along the axis.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpc4Parts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpc4"),
        QStringLiteral("C4离合器总成"),
        PartShape{Kind::Housing, 188, 40, 90, 24.5, QStringLiteral("C4壳体")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::Seal, 176, 166, 4, -6, QStringLiteral("外密封件")},
            {Kind::Piston, 176, 60, 12, -30, QStringLiteral("活塞")},
            {Kind::SpringPack, 120, 64, 18, -6.5, QStringLiteral("回位弹簧")},
            {Kind::SnapRing, 124, 104, 3, -11, QStringLiteral("卡簧")},
            {Kind::ClutchPack, 176, 110, 34, -6, QStringLiteral("摩擦片与压盘"), 7},
        },
    };
    return d;
}

} // namespace art::parts
