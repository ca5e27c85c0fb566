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

// `path` ('/' between components, absolute or relative to the working folder) with
// each component that does not exist as written matched case-insensitively against
// what is on disk; an exact match wins. From the first component found in no
// spelling on, the rest comes back as written, so that it can be created.
QString existingPathIgnoringCase(const QString &path);

} // namespace platform
