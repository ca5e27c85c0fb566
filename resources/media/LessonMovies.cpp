/*
 * Names each gear's movie from a prefix and collects every lesson movie in a fixed order:
 * hydraulic per gear, power flow per gear, then the circuit.
 */
#include "LessonMovies.h"

namespace media {

using transaxle::Gear;

QString gearMovieName(const QString &prefix, Gear gear)
{
    switch (gear) {
    case Gear::Reverse: return prefix + QStringLiteral("-r");
    case Gear::First: return prefix + QStringLiteral("-1");
    case Gear::Second: return prefix + QStringLiteral("-2");
    case Gear::Third: return prefix + QStringLiteral("-3");
    case Gear::Fourth: return prefix + QStringLiteral("-4");
    }
    // A gear outside the five cases gets the bare prefix.
    return prefix;
}

std::vector<MovieScene> lessonMovies()
{
    std::vector<MovieScene> all;
    for (Gear g : transaxle::AllGears)
        all.push_back(hydraulicMovie(g));
    for (Gear g : transaxle::AllGears)
        all.push_back(powerFlowMovie(g));
    all.push_back(circuitMovie());
    // Overrides whatever encode scale each builder set.
    for (MovieScene &movie : all)
        movie.encodeScale = LessonEncodeScale;
    return all;
}

} // namespace media
