#include "Scaling.h"

#include <QtGlobal>
#include <X11/Xlib.h>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Width and height of the default X11 screen in device pixels, when a display
// can be opened. Cheap: one connection and no request beyond its set-up; the
// connection is handed to `held`, to be closed by the caller.
std::optional<std::pair<int, int>> x11ScreenSize(ScreenQueryConnection &held)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const int screen = DefaultScreen(display);
    const std::pair<int, int> size{DisplayWidth(display, screen), DisplayHeight(display, screen)};
    held = ScreenQueryConnection(display);
    return size;
}

} // namespace

double fittingScaleFactor(int screenWidth, int screenHeight)
{
    double best = 1.0;
    for (double factor = 1.5; factor <= MaximumScale; factor += 0.5) {
        const bool fits = DesignWidth * factor <= screenWidth * ScreenShare
            && DesignHeight * factor <= screenHeight * ScreenShare;
        if (!fits)
            break;
        best = factor;
    }
    return best;
}

std::optional<double> parseScaleOverride(const QByteArray &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < MinimumScale || value > MaximumScale)
        return std::nullopt;
    return value;
}

ScreenQueryConnection &ScreenQueryConnection::operator=(ScreenQueryConnection &&other) noexcept
{
    if (this != &other) {
        close();
        display_ = other.display_;
        other.display_ = nullptr;
    }
    return *this;
}

void ScreenQueryConnection::close()
{
    if (display_)
        XCloseDisplay(static_cast<Display *>(display_));
    display_ = nullptr;
}

ScreenQueryConnection prepareScaling()
{
    ScreenQueryConnection connection;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return connection;

    std::optional<double> factor;
    if (qEnvironmentVariableIsSet("PELLINOR_SCALE")) {
        const QByteArray requested = qgetenv("PELLINOR_SCALE");
        factor = parseScaleOverride(requested);
        if (!factor)
            std::fprintf(stderr, "PELLINOR_SCALE=%s 无效（应为 %g 到 %g 之间的数），按屏幕大小选择放大倍数。\n",
                         requested.constData(), MinimumScale, MaximumScale);
    }
    if (!factor) {
        if (const auto size = x11ScreenSize(connection))
            factor = fittingScaleFactor(size->first, size->second);
    }
    if (!factor)
        return connection;

    qputenv("QT_SCALE_FACTOR", QByteArray::number(*factor));
    // The factor is the whole scale from design pixels to device pixels; a ratio
    // the platform derives from the desktop's font DPI would multiply it again.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return connection;
}

} // namespace platform
