#pragma once
// Wave sounds through Qt Multimedia, loaded on the first sound rather than at
// start: Qt Multimedia brings PulseAudio, Qt Network and the audio codecs, some
// thirty shared libraries that a start without a sound does not need. They sit in
// the sound module (SoundModuleFile, beside the executable), which is loaded with
// dlopen the first time a sound plays and kept until the program ends.
#include <QString>

namespace platform {

// The module's file name in the application path.
inline constexpr char SoundModuleFile[] = "libpellinor_sound.so";
// The one function the module exports (extern "C"): plays the wave file at the
// path, cutting off the sound still playing. A path starting with ':' is a
// resource.
inline constexpr char SoundModuleEntry[] = "pellinorPlaySound";
using SoundModuleEntryFunction = void (*)(const QString &path);

// Plays the wave file through the sound module, loading it on the first call.
// When the module cannot be loaded the program stays silent: false, and *error
// says which file and why (given once on standard error as well).
bool playThroughSoundModule(const QString &path, QString *error = nullptr);

} // namespace platform
