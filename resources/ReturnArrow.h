#pragma once
// The return arrow: the round picture button at the top right of the lesson and
// assembly screens that goes back to the screen before. Its pictures (drawn with
// the app's round buttons) and its place in twips, the same on every screen.
namespace art {

inline constexpr int ReturnArrowBitmap = 326, ReturnArrowHighlightedBitmap = 346;
inline constexpr int ReturnArrowLeft = 10950, ReturnArrowTop = 330;
inline constexpr int ReturnArrowWidth = 525, ReturnArrowHeight = 510;

} // namespace art
