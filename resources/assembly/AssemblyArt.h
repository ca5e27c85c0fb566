#pragma once
// Pictures of the assembly trainer that are not bitmaps by number: the part
// pictures stored with each exercise window, the assembly menu's background and
// the exercise windows' banner (Image2) and bottom strip (Image3).
#include <QImage>
#include <QPixmap>
#include <QString>

class QPainter;

namespace art {

// Part k of the exercise window `window` ("frmzpxgear", …) as it lies in the tray,
// at the part's design size. Null for an unknown window or part.
QPixmap partPicture(const QString &window, int k);
QImage renderPartPicture(const QString &window, int k, qreal devicePixelRatio = 1.0);

// The assembly menu's 800 x 600 background: banner and the instructions panel.
QPixmap assemblyMenuBackground();
QImage renderAssemblyMenuBackground(qreal devicePixelRatio = 1.0);
// The words of the menu's instructions panel as text, one heading or line a line,
// for a screen reader.
QString assemblyMenuInstructions();

// The banner 总成装配 / Assembly across the top of an exercise window (800 x 61)
// and the strip along its bottom (800 x 46).
QPixmap exerciseBanner();
QPixmap exerciseStrip();
QImage renderExerciseBanner(qreal devicePixelRatio = 1.0);
QImage renderExerciseStrip(qreal devicePixelRatio = 1.0);

// One frame of the clip that puts an exercise's assembly together, drawn in the
// 800 x 600 design pixels of the painter: the three-quarter view with `fitted`
// parts in place and the next part `progress` (0 to 1) of the way in from the
// side it is fitted from, with its name. False (nothing drawn) for an unknown window.
bool paintAssemblyClipFrame(QPainter &p, const QString &window, int fitted, double progress);
// The words under such a frame: "k/n  <part>" while part k is fitted, the
// assembly's name once all are in. The 2/1 band is spelt with a slash, as on
// every picture, though the exercise's own progress text writes it with a backslash.
QString assemblyClipCaption(const QString &window, int fitted);
// The closing of that clip: the finished assembly drawn apart along its axis by
// `spread` (0 assembled, 1 every part clear of its neighbours), each part named
// once it stands clear, with `caption` under it. False for an unknown window.
bool paintAssemblyExplodedFrame(QPainter &p, const QString &window, double spread, const QString &caption);

} // namespace art
