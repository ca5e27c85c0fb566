#pragma once
// The application path (the executable's folder, without a trailing separator)
// and the media files beside it. Media paths are written as the original program
// wrote them, "\flash\main.swf", and matched without regard to letter case.
#include <QString>

namespace platform {

QString applicationPath();
// Tests point the application path at a temporary folder; empty restores the real one.
void setApplicationPathForTesting(const QString &path);

// applicationPath() + relative ("\sound\start.wav"), backslashes turned into '/',
// each component matched case-insensitively against what exists on disk. A path
// that does not exist comes back as written (with '/'), so it can be created.
QString mediaPath(const QString &relative);

} // namespace platform
