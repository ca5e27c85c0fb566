#pragma once
// When the splash hands over to the main menu without input: on a Timer1 tick at
// which the seconds part (0-59) of the clock time elapsed since the splash was
// shown exceeds 2. Clock values have whole-second resolution.
#include <QDateTime>
#include <cstdlib>

namespace app {

inline constexpr int SplashTimerIntervalMs = 1000;
inline constexpr int SplashSecondsBeforeHandOver = 2;   // the seconds part must exceed this

// The clock time truncated to whole seconds.
inline QDateTime wholeSeconds(const QDateTime &time)
{
    QDateTime truncated = time;
    truncated.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return truncated;
}

// The seconds part of (now - shownAt), as a clock reading of the difference:
// 0-59, also when the clock was set back (the difference is then negative).
inline int elapsedSecondsPart(const QDateTime &shownAt, const QDateTime &now)
{
    return int(std::llabs(wholeSeconds(shownAt).secsTo(wholeSeconds(now))) % 60);
}

inline bool splashTimeIsUp(const QDateTime &shownAt, const QDateTime &now)
{
    return elapsedSecondsPart(shownAt, now) > SplashSecondsBeforeHandOver;
}

} // namespace app
