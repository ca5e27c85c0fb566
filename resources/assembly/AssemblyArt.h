#pragma once
// Pictures of the assembly trainer that are not bitmaps by number: the part
// pictures stored with each exercise window and the assembly menu's background.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace art {

// Part k of the exercise window `window` ("frmzpxgear", …) as it lies in the tray,
// at the part's design size.
QPixmap partPicture(const QString &window, int k);
QImage renderPartPicture(const QString &window, int k, qreal devicePixelRatio = 1.0);

// The assembly menu's 800 x 600 background: banner and the instructions panel.
QPixmap assemblyMenuBackground();

} // namespace art
