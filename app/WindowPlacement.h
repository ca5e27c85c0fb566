#pragma once
#include <QWidget>

namespace app {

// Moves a top-level window so that it is centred on the screen it is on (the
// primary screen for a window not yet shown), inside the screen's free area;
// one larger than that area starts at its top-left corner.
void centreOnScreen(QWidget *window);

} // namespace app
