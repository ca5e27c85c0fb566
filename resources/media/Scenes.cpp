/*
 * Gathers every scene and sound the generator makes. Lesson clips come from four families in a
 * fixed order, and each is set to LessonEncodeScale. allMovies lists the logo and intro first,
 * then the lesson movies, then the clips.
 */
#include "Scenes.h"

#include "LessonMovies.h"

namespace media {

std::vector<MovieScene> lessonClips()
{
    std::vector<MovieScene> all;
    for (const auto &family : {structureClips(), gearClips(), oneWayClutchClips(), principleClips()})
        all.insert(all.end(), family.begin(), family.end());
    for (MovieScene &clip : all)
        clip.encodeScale = LessonEncodeScale;
    return all;
}

std::vector<MovieScene> allMovies()
{
    std::vector<MovieScene> all{logoMovie(), introMovie()};
    for (MovieScene &m : lessonMovies())
        all.push_back(std::move(m));
    for (MovieScene &m : lessonClips())
        all.push_back(std::move(m));
    return all;
}
std::vector<SoundRecipe> allSounds() { return {clickSound(), hoverSound()}; }

} // namespace media
