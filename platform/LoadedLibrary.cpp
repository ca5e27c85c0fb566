/*
 * Wraps dlopen and dlsym for filling a function table. The constructor opens the file, find
 * records the first missing symbol and refuses every lookup after it, and take hands the handle
 * over only when nothing failed, leaving the destructor nothing to close.
 */
#include "LoadedLibrary.h"

#include <QFile>
#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace platform {

LibraryLoader::LibraryLoader(const QString &fileName)
{
    handle_ = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        loadError_ = QString::fromLocal8Bit(dlerror());
}

LibraryLoader::~LibraryLoader()
{
    if (handle_)
        dlclose(handle_);
}

void *LibraryLoader::find(const char *name)
{
    // Stopping at the first failure keeps missing() naming the first absent function, not the
    // last.
    if (!handle_ || !missing_.isEmpty())
        return nullptr;
    void *address = dlsym(handle_, name);
    if (!address)
        missing_ = QLatin1String(name);
    return address;
}

void *LibraryLoader::take()
{
    if (!handle_ || !missing_.isEmpty())
        return nullptr;
    return std::exchange(handle_, nullptr);
}

const char *keptForProcess(const QString &text)
{
    return strdup(text.toUtf8().constData());
}

} // namespace platform
