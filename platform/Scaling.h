#pragma once
// Scaling the 800 x 600 design to today's screens. The factor is applied through
// Qt's high-DPI scaling (QT_SCALE_FACTOR), so every coordinate in the program
// still means one design pixel and pictures are drawn at the device pixel ratio.
// Qt reads the factor when QApplication is constructed: choose it before that.
#include <QByteArray>
#include <optional>

namespace platform {

// The design window the factor must fit, in design pixels.
inline constexpr int DesignWidth = 800;
inline constexpr int DesignHeight = 600;
// Share of each screen dimension the scaled window may take; the rest is left
// for panels, a taskbar and the window's surroundings.
inline constexpr double ScreenShare = 0.9;
inline constexpr double MinimumScale = 0.5;
inline constexpr double MaximumScale = 8.0;

// The largest whole or half-step factor (1, 1.5, 2, 2.5 …) at which the design
// window fits a screen of the given size in device pixels; never below 1.
double fittingScaleFactor(int screenWidth, int screenHeight);

// The value of PELLINOR_SCALE as a factor: a number from MinimumScale to
// MaximumScale ("1.5", "2"); nothing when the text is empty or not such a number.
std::optional<double> parseScaleOverride(const QByteArray &text);

// The X connection through which prepareScaling() read the screen size, held
// open until close() or destruction. Close it once QApplication exists: if it
// were the display's only client when it closed, the X server would reset
// itself and Qt's own connection would wait for that (about 20 ms).
class ScreenQueryConnection {
public:
    ScreenQueryConnection() = default;
    explicit ScreenQueryConnection(void *display) : display_(display) {}
    ScreenQueryConnection(ScreenQueryConnection &&other) noexcept : display_(other.display_) { other.display_ = nullptr; }
    ScreenQueryConnection &operator=(ScreenQueryConnection &&other) noexcept;
    ScreenQueryConnection(const ScreenQueryConnection &) = delete;
    ScreenQueryConnection &operator=(const ScreenQueryConnection &) = delete;
    ~ScreenQueryConnection() { close(); }

    bool isOpen() const { return display_ != nullptr; }
    void close();

private:
    void *display_ = nullptr;   // an Xlib Display, opaque so that this header needs no Xlib
};

// Sets QT_SCALE_FACTOR for this process: PELLINOR_SCALE when valid, otherwise the
// fitting factor of the X11 screen when DISPLAY is set. An explicit
// QT_SCALE_FACTOR is left as it is. Call before constructing QApplication, and
// keep the returned connection (open only when the screen was asked) until it
// has been constructed.
[[nodiscard]] ScreenQueryConnection prepareScaling();

} // namespace platform
