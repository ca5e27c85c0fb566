#pragma once
// What the media generator can make. A movie is a painter routine called once per
// frame at the movie's design size; a sound is a routine that returns its samples.
// Adding a movie or clip: write one scene file with a function returning its
// MovieScene, list it in allMovies() (Scenes.cpp) and add one line to CMakeLists.txt.
#include "ColourCode.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
namespace art {
struct ClipAssembly;
}

namespace media {

struct MovieScene {
    QString name;           // what the command line calls it ("logo", "intro")
    QSize size;             // frame size in pixels
    int framesPerSecond;
    int frameCount;
    // Draws frame `index` (0-based) on a painter covering (0,0)-(size).
    std::function<void(QPainter &, int index)> paint;
    // Where every frame draws the colour code's legend; none for a scene that
    // colours nothing by the code.
    std::optional<code::LegendPlace> legend = std::nullopt;
    // Encoded at this many times the design size, drawn at that resolution: a
    // lesson shown at a screen scale of 2 then needs no stretching.
    int encodeScale = 1;
    // Frames where a new picture begins (a clip's closing phases): encoded as key
    // frames, so that nothing of the picture before lingers in them. The last
    // frame, which a player stops on, always is one.
    std::vector<int> keyFrames = {};
    // Whether a key frame also comes every four seconds. A scene whose moving
    // parts keep moving from its first frame to its last (gears, races, chains)
    // leaves no residue behind for one to clear, and is a tenth smaller without.
    bool periodicKeyFrames = true;
    // Stored as lossless PNG pictures of what changed from frame to frame
    // (platform/SwfPictureMovie.h) instead of flv1 video: the program shows such a
    // movie with Qt alone, without loading FFmpeg. Only for a SWF.
    bool pictures = false;
};
// The scale the lesson clips and movies are encoded at.
inline constexpr int LessonEncodeScale = 2;

struct SoundRecipe {
    QString name;
    int sampleRate;         // samples a second, mono
    std::function<std::vector<qint16>(int sampleRate)> samples;
};

MovieScene logoMovie();
MovieScene introMovie();
// The lesson clips (640 x 480 design pixels, MPEG-4 in AVI), named as their files are.
std::vector<MovieScene> structureClips();      // PlanetGear_C … TorqueConvert_C
// Whether a structure clip ends with its parts apart (its finished view would
// hide one of them) rather than put together again.
bool structureClipEndsApart(const QString &name);
// The words under frame `frame` of a structure clip.
QString structureClipCaption(const QString &name, int frame);
// The name tags of a structure clip's parts drawn apart, in the clip's pixels.
struct ClipTag {
    QString name;
    QRectF tag;
};
std::vector<ClipTag> structureClipTags(const QString &name);
// The brake clip's assembly: the reaction drum, then the three bands round it.
const art::ClipAssembly &brakeClipAssembly();
std::vector<MovieScene> gearClips();           // FirstGear_T … FifthGear_T
std::vector<MovieScene> oneWayClutchClips();   // SingleClutch_Lock, _open, _Excess
// The numbered steps of a one-way clutch clip's key as drawn: each step's number,
// and its words in lines under one another, indented clear of the number.
struct KeyStep {
    QString number;   // "1."
    QRectF numberBox;
    QStringList lines;
    std::vector<QRectF> lineBoxes;
};
std::vector<KeyStep> oneWayClutchKeySteps(const QString &name);
// The key's panel, which holds them.
QRectF oneWayClutchKey();
std::vector<MovieScene> principleClips();      // theory_clutch, braker_theory
std::vector<MovieScene> lessonClips();         // all of the above
SoundRecipe clickSound();
SoundRecipe hoverSound();

std::vector<MovieScene> allMovies();
std::vector<SoundRecipe> allSounds();

} // namespace media
