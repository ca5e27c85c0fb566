// The planetary gear set: two carriers, the reaction sun gear with its drum, and
// the final drive sun gear on its shaft, fitted from the right along the input shaft.
// Sizes in pixels of the section view: outer and bore diameter, length along the axis.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpxgearParts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpxgear"),
        QStringLiteral("行星齿轮总成"),
        PartShape{Kind::Shaft, 18, 0, 220, 53, QStringLiteral("输入轴")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::Carrier, 150, 30, 22, -4, QStringLiteral("输入行星架"), 4},
            {Kind::Carrier, 168, 30, 20, 2, QStringLiteral("反作用行星架"), 5},
            {Kind::SunDrum, 186, 24, 40, 8, QStringLiteral("太阳轮及鼓")},
            {Kind::SunShaft, 48, 0, 150, -10, QStringLiteral("终驱动太阳轮")},
        },
    };
    return d;
}

} // namespace art::parts
