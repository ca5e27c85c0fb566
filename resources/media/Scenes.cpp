#include "Scenes.h"

namespace media {

std::vector<MovieScene> allMovies() { return {logoMovie(), introMovie()}; }
std::vector<SoundRecipe> allSounds() { return {clickSound(), hoverSound()}; }

} // namespace media
