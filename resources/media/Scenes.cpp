#include "Scenes.h"

#include "LessonMovies.h"

namespace media {

std::vector<MovieScene> allMovies()
{
    std::vector<MovieScene> all{logoMovie(), introMovie()};
    for (MovieScene &m : lessonMovies())
        all.push_back(std::move(m));
    return all;
}
std::vector<SoundRecipe> allSounds() { return {clickSound(), hoverSound()}; }

} // namespace media
