#pragma once
// The gear clips' speed panel: one row a member, its role, its name, a bar from
// the zero line as long as its speed against the input's, and the speed in figures
// in a column of its own (kit::speedText). One scale serves every gear, so the bars of two clips
// compare, and it is chosen so that the fastest member of any gear still fits.
#include <QPointF>
#include <QRectF>
#include <QString>

namespace media::clips {

// The input and reaction sets' centres, and their internal gears' pitch radius.
inline constexpr QPointF InputSetAt{112, 142}, ReactionSetAt{322, 142};
inline constexpr double SetRingPitch = 68;

inline constexpr QRectF SpeedPanel{12, 304, 616, 124};
inline constexpr int SpeedRows = 5;
// Where the bars may run, and where the figures stand, in row `row`.
QRectF speedBarArea(int row);
QRectF speedNumberBox(int row);
// The bar of a member turning at `speed` (the input's being 1) in row `row`.
QRectF speedBar(int row, double speed);

} // namespace media::clips
