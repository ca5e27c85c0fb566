#include "FfmpegLibrary.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include <atomic>
#include <dlfcn.h>

namespace platform {

namespace {

std::atomic<const FfmpegLibrary *> replacement{nullptr};

QString soname(const char *library, int major)
{
    return QStringLiteral("lib%1.so.%2").arg(QLatin1String(library)).arg(major);
}

} // namespace

FfmpegLibrary::Names FfmpegLibrary::installedNames()
{
    return {soname("avutil", LIBAVUTIL_VERSION_MAJOR), soname("swscale", LIBSWSCALE_VERSION_MAJOR),
            soname("avcodec", LIBAVCODEC_VERSION_MAJOR), soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

FfmpegLibrary::FfmpegLibrary(const Names &names)
{
    if (names.size() != int(std::size(handles_))) {
        error_ = QStringLiteral("expected %1 FFmpeg library names").arg(std::size(handles_));
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        // Bound now rather than lazily: a library whose own dependencies lack a
        // symbol fails here, cleanly, instead of ending the process at its first
        // call. Local: the symbols are reached only through this table.
        handles_[i] = dlopen(names[i].toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handles_[i]) {
            error_ = QString::fromLocal8Bit(dlerror());
            return;
        }
    }
    bool complete = true;
#define PELLINOR_FFMPEG_RESOLVE(library, function)                                         \
    if (complete) {                                                                        \
        function = reinterpret_cast<decltype(function)>(dlsym(handles_[library], #function)); \
        if (!function) {                                                                   \
            error_ = names[library] + QStringLiteral(": no ") + QLatin1String(#function);  \
            complete = false;                                                              \
        }                                                                                  \
    }
    PELLINOR_FFMPEG_FUNCTIONS(PELLINOR_FFMPEG_RESOLVE)
#undef PELLINOR_FFMPEG_RESOLVE
    loaded_ = complete;
}

FfmpegLibrary::~FfmpegLibrary()
{
    for (void *handle : handles_) {
        if (handle)
            dlclose(handle);
    }
}

const FfmpegLibrary &ffmpeg()
{
    if (const FfmpegLibrary *library = replacement.load())
        return *library;
    static const FfmpegLibrary *const process = new FfmpegLibrary;   // kept: FFmpeg stays loaded until exit
    return *process;
}

void replaceFfmpegForTesting(const FfmpegLibrary *library)
{
    replacement.store(library);
}

} // namespace platform
