#pragma once
// Vector drawings of the transaxle's main parts, shared by the splash picture and
// the introductory movie so that both show the same machine. Every routine draws
// in the painter's current coordinates (design pixels); angles are in degrees and
// turn the part about its own axis, so a sequence of angles animates it.
#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace art::sketch {

// A spur gear: `teeth` teeth between the root circle and `radius`, a hub and a bore.
void drawGear(QPainter &p, QPointF centre, qreal radius, int teeth, qreal angle, const QColor &metal);
// Torque converter seen from the front: housing, turbine blades, stator hub.
void drawTorqueConverter(QPainter &p, QPointF centre, qreal radius, qreal angle);
// The parts of that drawing a picture in other colours shares: the six flex-plate
// bolts on the cover (in the painter's pen and brush), and the turbine seen inside
// the cover, its dark shroud and 18 curved blades.
void drawConverterBolts(QPainter &p, QPointF centre, qreal radius, qreal angle);
void drawConverterTurbine(QPainter &p, QPointF centre, qreal radius, qreal angle);
// Planetary gear set: sun gear turning by `angle`, three planets on a carrier,
// ring gear outside; the members turn in the true ratios of a fixed carrier.
void drawPlanetarySet(QPainter &p, QPointF centre, qreal radius, qreal angle);
// A multi-plate clutch pack in section: steel and friction plates alternating,
// the gap between them closed as `engaged` goes from 0 to 1.
void drawClutchPack(QPainter &p, const QRectF &r, qreal engaged);
// Two sprockets joined by a chain; the chain links travel with `angle`.
void drawChainDrive(QPainter &p, QPointF driveCentre, qreal driveRadius,
                    QPointF drivenCentre, qreal drivenRadius, qreal angle);
// Differential: crown wheel with its carrier and two bevel pinions, in bronze
// unless a picture's colours carry a meaning and it asks for another metal.
void drawDifferential(QPainter &p, QPointF centre, qreal radius, qreal angle, const QColor &metal);
void drawDifferential(QPainter &p, QPointF centre, qreal radius, qreal angle);
// The whole transaxle in a schematic side view fitted into `r`, every part turning by `angle`.
void drawTransaxle(QPainter &p, const QRectF &r, qreal angle);

} // namespace art::sketch
