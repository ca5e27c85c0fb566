#pragma once
// The drawings of the clutch and brake principle clips as geometry, in the clip's
// 640 x 480 design pixels, the axis of a section running horizontally. The clips
// paint exactly these shapes, so what is checked here is what a student sees.
#include "resources/media/ColourCode.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace media::clips {

// A part of a drawing under the name its tag gives it.
struct NamedPart {
    QString name;
    QPainterPath shape;
};

// A name tag centred on `tag` (kit::drawTag at LeaderTagSize), its leader line
// ending on `target`, a point of the part it names.
inline constexpr double LeaderTagSize = 12;
struct Leader {
    QString name;
    QPointF tag;
    QPointF target;
};

// The principle the clutch lesson's text describes: a single-plate clutch cut
// along its axis (upper half, the engine on the left), with `release` from 0
// (engaged: the springs between the cover and the pressure plate press it
// against the driven plate's rear friction face) to 1 (released: the release
// bearing has moved toward the engine and turned the release lever about its
// pivot on the cover, whose other end has pulled the pressure plate back).
// The flywheel, the cover and the pivot never move.
struct SinglePlateClutch {
    double axisY = 0;
    QRectF flywheel, flywheelHub;
    QRectF coverTop, coverWall, pivotBracket;   // the cover, bolted to the flywheel
    QRectF drivenPlate, frontFacing, rearFacing, splinedHub;
    QRectF shaft;
    QRectF pressurePlate;
    std::vector<QLineF> springs;    // each coil's axis, pressure plate to cover
    QRectF releaseBearing;
    QPointF pivot;
    QLineF leverToBearing, leverToPlate;   // the lever's two arms, from the pivot
    QLineF plateLug;                        // the pressure plate's lug to the lever's end
    std::vector<Leader> leaders;

    QPainterPath cover() const;
    std::vector<NamedPart> parts() const;
};
SinglePlateClutch singlePlateClutch(double release);

// The title card that names each part of the clutch clip for its first second
// and a half: in the stage's lower right, which both drawings leave empty, so
// that it covers no part and no name. The end view, its captions and the words
// under it stand in `EndViewArea`.
inline const QRectF PartCard(446, 316, 184, 84);
inline const QRectF EndViewArea(450, 110, 170, 196);

// The transaxle's wet multi-plate clutch cut along its axis (upper half), with
// `apply` from 0 (released: the return spring holds the piston back, the plates
// stand apart) to 1 (applied: oil behind the piston has pushed it, and the
// piston has pressed the plates together against the backing plate). The drum,
// the backing plate and the clutch hub never move along the axis.
struct MultiPlateClutch {
    QRectF drumWall, drumShell, drumInnerHub;
    QRectF oilChamber;              // between the drum's end wall and the piston
    QRectF piston, pistonFinger;    // the finger reaches over the spring to the plates
    QRectF returnSpring;            // the coil's extent, piston to retainer
    QRectF springRetainer;
    std::vector<QRectF> plates;     // from the piston side: steel, lined, steel, …
    QRectF backingPlate;
    QRectF snapRing;                // the ring's outline, holding the backing plate
    QRectF clutchHub, hubShaft;     // the hub the lined plates are splined to
    std::vector<Leader> leaders;

    bool isSteel(size_t plate) const { return plate % 2 == 0; }
    std::vector<NamedPart> parts() const;
};
MultiPlateClutch multiPlateClutch(double apply);

// A band brake seen along the axis, with `apply` from 0 (released: the band stands
// clear of the drum) to 1 (applied: oil behind the servo piston has pushed it
// toward the band, and its rod has pushed the band's apply end toward the
// anchored end, closing the band on the drum). The return spring sits on the
// band's side of the piston and pushes it back when the oil drains.
struct BandBrake {
    QPointF centre;
    double drumRadius = 0;
    double bandInner = 0, bandOuter = 0;   // radii of the band's lining and back
    double anchorEndX = 0, applyEndX = 0;  // the band's two ends either side of the top
    QRectF anchor;                          // the case's anchor the band's fixed end rests on
    QRectF applyLug;                        // the lug on the band's apply end
    QRectF cylinder;                        // the servo's bore, fixed in the case
    QRectF piston, oilChamber, returnSpring;
    QLineF rod;                             // piston to the apply lug
    std::vector<Leader> leaders;

    QPainterPath band() const;
    std::vector<NamedPart> parts() const;
};
BandBrake bandBrake(double apply);

// How far applied the clutch or the brake is when the oil in its chamber is
// shown (and named by its leader and the legend): before that the chamber stands
// drained and empty. And how far applied the brake is when the band holds the drum (固定).
inline constexpr double OilShown = 0.05, BrakeHeld = 0.95;
// Both principle clips' legends are a column with its top left at LegendAt.
// The brake clip's at `apply`: 输入 for the input member, which always turns;
// 油压 while oil is in the servo; 固定 while the band holds the drum. The
// multi-plate clutch's: 油压 while oil is in the piston's chamber.
inline const QPointF LegendAt(500, 330);
std::vector<code::LegendEntry> brakeLegend(double apply);
std::vector<code::LegendEntry> clutchLegend(double apply);

} // namespace media::clips
