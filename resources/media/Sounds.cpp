// The two interface sounds, synthesised: a short click for every press and a
// soft tone when the pointer first moves onto a button.
#include "Scenes.h"

#include <QtMath>
#include <cmath>

namespace media {

namespace {

qint16 toSample(double v) { return qint16(qBound(-32767.0, std::round(v * 32767.0), 32767.0)); }

} // namespace

SoundRecipe clickSound()
{
    return {QStringLiteral("click"), 22050, [](int rate) {
                // 45 ms: a bright 2.4 kHz tick over a 700 Hz body, both dying fast,
                // with a 1 ms rise so the start does not pop.
                const int n = rate * 45 / 1000;
                std::vector<qint16> s(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    const double t = double(i) / rate;
                    const double rise = qMin(1.0, t / 0.001);
                    const double tick = std::sin(2 * M_PI * 2400 * t) * std::exp(-t / 0.004);
                    const double body = std::sin(2 * M_PI * 700 * t) * std::exp(-t / 0.012);
                    s[size_t(i)] = toSample(rise * (0.45 * tick + 0.40 * body));
                }
                return s;
            }};
}

SoundRecipe hoverSound()
{
    return {QStringLiteral("hover"), 22050, [](int rate) {
                // 140 ms: a gentle 1320 Hz tone with a quiet octave, rising over 10 ms
                // and fading out smoothly, kept well below full scale.
                const int n = rate * 140 / 1000;
                std::vector<qint16> s(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    const double t = double(i) / rate;
                    const double rise = qMin(1.0, t / 0.010);
                    const double fall = std::exp(-t / 0.045) * (1.0 - double(i) / n);
                    const double tone = std::sin(2 * M_PI * 1320 * t) + 0.25 * std::sin(2 * M_PI * 2640 * t);
                    s[size_t(i)] = toSample(0.28 * rise * fall * tone);
                }
                return s;
            }};
}

} // namespace media
