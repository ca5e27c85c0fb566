// The torque converter: lock-up pressure plate, turbine, stator on its one-way
// clutch, and the pump that closes the converter, fitted from the right into the
// front cover. Sizes in pixels of the section view: outer and bore diameter, length.
#include "resources/assembly/AssemblyDescription.h"

namespace art::parts {

const AssemblyDescription &frmzpBianjuqiParts()
{
    static const AssemblyDescription d{
        QStringLiteral("frmzpBianjuqi"),
        QStringLiteral("变矩器总成"),
        PartShape{Kind::Housing, 188, 30, 70, -5.5, QStringLiteral("前盖")},
        {
            // kind, outer, bore, length, nudge, short name, count
            {Kind::LockUpPlate, 176, 40, 5, -28, QStringLiteral("锁止压盘")},
            {Kind::Turbine, 176, 36, 26, -10, QStringLiteral("涡轮")},
            {Kind::Stator, 96, 40, 12, 7, QStringLiteral("导轮")},
            {Kind::OneWayClutch, 40, 20, 12, 5, QStringLiteral("单向离合器"), 10},
            {Kind::Pump, 186, 40, 28, 22, QStringLiteral("泵轮")},
        },
    };
    return d;
}

} // namespace art::parts
