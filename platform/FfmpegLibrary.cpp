#include "FfmpegLibrary.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include "LoadedLibrary.h"

#include <QPromise>

#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <thread>

namespace platform {

namespace {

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
    // In dependency order, each with its own functions; the first failure ends it.
    for (int i = 0; i < names.size(); ++i) {
        LibraryLoader loader(names[i]);
#define PELLINOR_FFMPEG_RESOLVE(library, function) \
    if (library == i)                              \
        loader.resolve(#function, function);
        PELLINOR_FFMPEG_FUNCTIONS(PELLINOR_FFMPEG_RESOLVE)
#undef PELLINOR_FFMPEG_RESOLVE
        handles_[i] = loader.take();
        if (!handles_[i]) {
            error_ = loader.loadError().isEmpty() ? names[i] + QStringLiteral(": no ") + loader.missing()
                                                  : loader.loadError();
            return;
        }
    }
    loaded_ = true;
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
    return processLibrary<FfmpegLibrary>();
}

QFuture<void> loadFfmpegInBackground()
{
    static const QFuture<void> loaded = [] {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> future = promise->future();
        std::thread([promise] {
            // Said once, where the program's other missing libraries are said: the
            // lesson screens then show their clips' places empty.
            if (const FfmpegLibrary &library = ffmpeg(); !library.isLoaded())
                std::fprintf(stderr, "无法加载视频解码器，课程的视频不能播放：%s\n",
                             library.errorString().toLocal8Bit().constData());
            promise->finish();
        }).detach();
        return future;
    }();
    return loaded;
}

void replaceFfmpegForTesting(const FfmpegLibrary *library)
{
    replacementOf<FfmpegLibrary>().store(library);
}

} // namespace platform
