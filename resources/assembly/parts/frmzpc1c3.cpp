// The input (C1) and third (C3) clutches in their common drum: both pistons and
// return springs, their snap rings and seal, the third clutch's plates between its
// pressure plate and backing plate, and the input clutch's steel and composite
// plates with their pressure plate, fitted from the right. Sizes in pixels.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpc1c3Parts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpc1c3"),
        QStringLiteral("C1C3离合器总成"),
        PartShape{Kind::Drum, 188, 40, 130, 30.5, QStringLiteral("C1C3鼓")},
        {
            // kind, outer, bore, length, nudge, short name, count, flip, phase
            {Kind::Piston, 178, 56, 10, -24, QStringLiteral("输入活塞")},
            {Kind::SpringPack, 120, 64, 12, -12, QStringLiteral("输入弹簧")},
            {Kind::Piston, 140, 56, 10, 0, QStringLiteral("三档活塞")},
            {Kind::SnapRing, 110, 94, 3, 7, QStringLiteral("4—卡环")},
            {Kind::Seal, 144, 136, 4, -1, QStringLiteral("活塞密封件")},
            {Kind::SpringPack, 110, 64, 10, 14, QStringLiteral("三档弹簧")},
            {Kind::SnapRing, 110, 94, 3, 12, QStringLiteral("3—卡环")},
            {Kind::PressurePlate, 140, 86, 5, 27, QStringLiteral("三档压板")},
            {Kind::ClutchPack, 140, 86, 22, -36, QStringLiteral("刚片摩擦片"), 6},
            {Kind::PressurePlate, 140, 86, 6, 28, QStringLiteral("三档制动盘")},
            {Kind::SnapRing, 144, 128, 3, -21, QStringLiteral("2—卡簧")},
            {Kind::PressurePlate, 180, 146, 5, -18, QStringLiteral("输入压盘")},
            {Kind::SteelPlates, 180, 146, 16, 25, QStringLiteral("输入刚片"), 4, false, 0},
            {Kind::FrictionPlates, 180, 146, 16, -3, QStringLiteral("输入复合盘"), 4, false, 1},
            {Kind::SnapRing, 182, 166, 3, 33, QStringLiteral("1—卡簧")},
        },
    };
    return d;
}

} // namespace art::parts
