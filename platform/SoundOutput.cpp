#include "SoundOutput.h"

#include "Paths.h"

#include <QDebug>
#include <QFile>
#include <dlfcn.h>
#include <mutex>

namespace platform {

namespace {

struct LoadedModule {
    QString modulePath;   // the file tried; a test may move the application path
    SoundModuleEntryFunction play = nullptr;
    QString error;
};

LoadedModule load(const QString &modulePath)
{
    LoadedModule module;
    module.modulePath = modulePath;
    // Local: only the entry is reached, through dlsym. Bound now, so that a module
    // whose Qt Multimedia lacks a symbol fails here rather than at a later call.
    void *handle = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        module.error = QStringLiteral("声音模块无法载入（%1）：%2").arg(modulePath, QString::fromLocal8Bit(dlerror()));
        return module;
    }
    module.play = reinterpret_cast<SoundModuleEntryFunction>(dlsym(handle, SoundModuleEntry));
    if (!module.play) {
        module.error = QStringLiteral("声音模块无法载入（%1）：没有 %2").arg(modulePath, QLatin1String(SoundModuleEntry));
        dlclose(handle);
    }
    // A loaded module stays: its sound effect lives until the program ends.
    return module;
}

} // namespace

bool playThroughSoundModule(const QString &path, QString *error)
{
    static std::mutex mutex;
    static LoadedModule module;
    const QString modulePath = applicationPath() + QLatin1Char('/') + QLatin1String(SoundModuleFile);
    std::lock_guard lock(mutex);
    if (!module.play && module.modulePath != modulePath) {
        module = load(modulePath);
        if (!module.play)
            qWarning().noquote() << module.error;   // once per module file, not per sound
    }
    if (!module.play) {
        if (error)
            *error = module.error;
        return false;
    }
    module.play(path);
    return true;
}

} // namespace platform
