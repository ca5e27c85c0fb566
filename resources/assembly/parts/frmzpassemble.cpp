// The complete transaxle, clutches first: the clutch assemblies and one-way
// clutches on the main shaft, then the case, the gear set, the differential, the
// three bands and the chain drive, fitted from the left. Sizes in pixels.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpassembleParts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpassemble"),
        QStringLiteral("变速器总成"),
        PartShape{Kind::Shaft, 14, 0, 330, -38.5, QStringLiteral("主轴")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::ClutchAssembly, 130, 40, 36, 10, QStringLiteral("四档离合器")},
            {Kind::ClutchAssembly, 150, 40, 44, 30, QStringLiteral("二档离合器")},
            {Kind::ClutchAssembly, 160, 40, 50, -10, QStringLiteral("一三档离合器")},
            {Kind::OneWayClutch, 70, 48, 12, -14, QStringLiteral("三档单向")},
            {Kind::OneWayClutch, 120, 70, 16, -34, QStringLiteral("一档单向")},
            {Kind::Case, 188, 40, 330, 50, QStringLiteral("外壳")},
            {Kind::PlanetarySet, 140, 40, 48, -22, QStringLiteral("行星齿轮")},
            {Kind::Differential, 150, 30, 50, -10, QStringLiteral("差速器总成")},
            {Kind::Band, 170, 160, 20, 0, QStringLiteral("倒档制动带")},
            {Kind::Band, 160, 150, 18, 6, QStringLiteral("前进档制动带")},
            {Kind::Band, 154, 144, 16, -36, QStringLiteral("2/1档制动带")},
            {Kind::ChainDrive, 180, 20, 14, 20, QStringLiteral("链传动总成")},
        },
    };
    return d;
}

} // namespace art::parts
