/*
 * Serves the assembly trainer's pictures: lookups by number try the menu art first, then the
 * exercise art. Each pixmap getter passes a key and a render function to cachedPicture, and each
 * render goes through renderArt.
 */
#include "AssemblyArt.h"

#include "AssemblyPictures.h"
#include "resources/Bitmaps.h"
#include "MenuArt.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace art {

namespace {

// Wraps a plain paint routine as BitmapArt of the given size, so whole-window pictures render the
// same way as art by number.
BitmapArt fullScreen(QSize size, void (*paint)(QPainter &))
{
    return {size, [paint](QPainter &p) { paint(p); }};
}

} // namespace

std::optional<BitmapArt> assemblyBitmapArt(int number)
{
    // A number that both sources know is drawn as the menu's.
    if (auto a = menuBitmapArt(number))
        return a;
    return exerciseBitmapArt(number);
}

std::vector<int> assemblyBitmapNumbers()
{
    std::vector<int> numbers = menuBitmapNumbers();
    const std::vector<int> exercise = exerciseBitmapNumbers();
    numbers.insert(numbers.end(), exercise.begin(), exercise.end());
    // std::unique drops only adjacent repeats, so the list is sorted first.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QImage renderPartPicture(const QString &window, int k, qreal devicePixelRatio)
{
    const auto a = partPictureArt(window, k);
    return a ? renderArt(*a, devicePixelRatio) : QImage();
}

QPixmap partPicture(const QString &window, int k)
{
    // The key joins window and index: "frmzpxgear" and 3 give "frmzpxgear/3", so each part is
    // cached on its own.
    return cachedPicture(window + QLatin1Char('/') + QString::number(k),
                  [&](qreal ratio) { return renderPartPicture(window, k, ratio); });
}

QImage renderAssemblyMenuBackground(qreal devicePixelRatio)
{
    return renderArt(fullScreen({800, 600}, paintAssemblyMenuBackground), devicePixelRatio);
}

QPixmap assemblyMenuBackground()
{
    return cachedPicture(QStringLiteral("menu"), renderAssemblyMenuBackground);
}

QImage renderExerciseBanner(qreal devicePixelRatio)
{
    return renderArt(fullScreen(ExerciseBannerSize, paintExerciseBanner), devicePixelRatio);
}

QImage renderExerciseStrip(qreal devicePixelRatio)
{
    return renderArt(fullScreen(ExerciseStripSize, paintExerciseStrip), devicePixelRatio);
}

QPixmap exerciseBanner()
{
    return cachedPicture(QStringLiteral("banner"), renderExerciseBanner);
}

QPixmap exerciseStrip()
{
    return cachedPicture(QStringLiteral("strip"), renderExerciseStrip);
}

} // namespace art
