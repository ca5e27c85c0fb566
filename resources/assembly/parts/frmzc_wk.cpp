// The complete transaxle in housing order, fitted from the left into the case:
// bands, one-way clutch, gear sets, clutches, chain drive, differential and the
// shafts. Sizes in pixels of the section view: outer and bore diameter, length.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzc_wkParts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzc_wk"),
        QStringLiteral("变速器总成"),
        PartShape{Kind::Case, 188, 40, 390, -74.5, QStringLiteral("壳体")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::Band, 150, 140, 22, 0, QStringLiteral("前进档制动带")},
            {Kind::OneWayClutch, 120, 60, 18, -6, QStringLiteral("单向离合器")},
            {Kind::Band, 160, 150, 20, -6, QStringLiteral("2/1档制动带")},
            {Kind::PlanetarySet, 140, 40, 40, -2, QStringLiteral("行星齿轮机构")},
            {Kind::Band, 170, 160, 20, 0, QStringLiteral("倒档制动带")},
            {Kind::ClutchAssembly, 160, 40, 60, -4, QStringLiteral("C1C3离合器")},
            {Kind::ClutchAssembly, 150, 40, 44, -2, QStringLiteral("C2离合器")},
            {Kind::ClutchAssembly, 130, 40, 36, 20, QStringLiteral("C4离合器")},
            {Kind::ChainDrive, 180, 20, 14, -14, QStringLiteral("链传动总成")},
            {Kind::Differential, 150, 30, 50, 0, QStringLiteral("差速器总成")},
            {Kind::Shaft, 16, 0, 300, 150, QStringLiteral("长轴")},
            {Kind::Shaft, 28, 18, 120, 40, QStringLiteral("4档传动轴")},
        },
    };
    return d;
}

} // namespace art::parts
