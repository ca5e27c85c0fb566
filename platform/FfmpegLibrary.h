#pragma once
// FFmpeg loaded when a movie is first opened rather than when the program
// starts: libavformat and its dependencies are well over a hundred shared
// libraries, and loading them at exec time delays every start-up, also those
// that never show a movie. The functions the movie player calls are resolved
// once into a table of typed pointers; the library names come from the headers
// compiled against, so the ABI loaded is the one the code was built for.
// A library that cannot be loaded leaves the table unloaded; callers check
// isLoaded() and carry on without movies.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <QFuture>
#include <QString>
#include <QStringList>

// Every FFmpeg function the program calls, with the library that holds it.
// X(library index, function name); the index is the position in
// FfmpegLibrary::Names (0 avutil, 1 swscale, 2 avcodec, 3 avformat).
#define PELLINOR_FFMPEG_FUNCTIONS(X)                                                        \
    X(0, av_log_set_level) X(0, av_malloc) X(0, av_free) X(0, av_frame_alloc)              \
    X(0, av_frame_free) X(0, av_frame_unref) X(0, av_image_check_size)                     \
    X(1, sws_getContext) X(1, sws_freeContext) X(1, sws_scale) X(1, sws_getCoefficients)   \
    X(1, sws_setColorspaceDetails)                                                         \
    X(2, avcodec_alloc_context3) X(2, avcodec_free_context) X(2, avcodec_parameters_to_context) \
    X(2, avcodec_open2) X(2, avcodec_send_packet) X(2, avcodec_receive_frame)              \
    X(2, av_packet_alloc) X(2, av_packet_free) X(2, av_packet_unref)                       \
    X(3, av_find_input_format) X(3, avformat_open_input) X(3, avformat_find_stream_info)                                     \
    X(3, av_find_best_stream) X(3, av_read_frame) X(3, avformat_close_input)

namespace platform {

class FfmpegLibrary {
public:
    // File names to load, in dependency order: avutil, swscale, avcodec, avformat.
    using Names = QStringList;
    // The sonames of the FFmpeg the program was compiled against ("libavformat.so.59" …).
    static Names installedNames();

    // Loads the libraries and resolves every function; on any failure nothing
    // is usable and errorString() says which library or function was missing.
    explicit FfmpegLibrary(const Names &names = installedNames());
    ~FfmpegLibrary();
    FfmpegLibrary(const FfmpegLibrary &) = delete;
    FfmpegLibrary &operator=(const FfmpegLibrary &) = delete;

    bool isLoaded() const { return loaded_; }
    QString errorString() const { return error_; }

#define PELLINOR_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    PELLINOR_FFMPEG_FUNCTIONS(PELLINOR_FFMPEG_POINTER)
#undef PELLINOR_FFMPEG_POINTER

private:
    void *handles_[4] = {};
    bool loaded_ = false;
    QString error_;
};

// The FFmpeg of this process, loaded on the first call (from any thread) and
// kept until the process ends. Check isLoaded() before calling through it.
const FfmpegLibrary &ffmpeg();

// Starts loading the FFmpeg of this process on a thread of its own, once, and tells
// when it is loaded (or failed: ffmpeg() then says why). A screen that will play a
// clip or a movie calls it once it has painted, so the user-interface thread neither
// waits for the loading nor shares the processor with it while the screen appears.
// A later ffmpeg() call waits for that loading rather than loading again.
QFuture<void> loadFfmpegInBackground();

// For tests: makes ffmpeg() return `library` (not owned) instead, until called
// again with nullptr.
void replaceFfmpegForTesting(const FfmpegLibrary *library);

} // namespace platform
