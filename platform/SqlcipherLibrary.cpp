#include "SqlcipherLibrary.h"

#include <QFile>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>

namespace platform {

namespace {

std::atomic<const SqlcipherLibrary *> replacement{nullptr};
// The reason of the process's failed load, for the stand-ins (which get no table).
std::atomic<const char *> failure{""};

// What an entry does when SQLCipher is not there. Opening refuses with the reason;
// everything else needs a database handle only opening makes, and answers
// "misuse", zero or nothing.
template <typename Function>
struct StandIn;
template <typename R, typename... Arguments>
struct StandIn<R (*)(Arguments...)> {
    static R call(Arguments...)
    {
        if constexpr (std::is_same_v<R, int>)
            return SQLITE_MISUSE;
        else if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

int refuseOpening(const char *, sqlite3 **database, int, const char *)
{
    if (database)
        *database = nullptr;
    return SQLITE_CANTOPEN;
}
const char *failureMessage(sqlite3 *) { return failure.load(); }
int cannotOpen(sqlite3 *) { return SQLITE_CANTOPEN; }

} // namespace

SqlcipherLibrary::SqlcipherLibrary(const QString &fileName)
{
    // Bound now: a library whose own dependencies (libcrypto) lack a symbol fails
    // here, cleanly. Local: its symbols are reached only through this table.
    void *handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    QString missing;
    if (handle) {
#define PELLINOR_SQLCIPHER_RESOLVE(function)                                                    \
    if (missing.isEmpty()) {                                                                    \
        function = reinterpret_cast<decltype(function)>(dlsym(handle, #function));             \
        if (!function)                                                                          \
            missing = QLatin1String(#function);                                                 \
    }
        PELLINOR_SQLCIPHER_FUNCTIONS(PELLINOR_SQLCIPHER_RESOLVE)
#undef PELLINOR_SQLCIPHER_RESOLVE
        if (missing.isEmpty()) {
            handle_ = handle;
            return;
        }
        dlclose(handle);
        error_ = QStringLiteral("数据库引擎 SQLCipher 的库 %1 无法使用：缺少 %2").arg(fileName, missing);
    } else {
        error_ = QStringLiteral("数据库引擎 SQLCipher 的库 %1 无法载入：%2").arg(fileName, QString::fromLocal8Bit(dlerror()));
    }
#define PELLINOR_SQLCIPHER_STAND_IN(function) function = &StandIn<decltype(function)>::call;
    PELLINOR_SQLCIPHER_FUNCTIONS(PELLINOR_SQLCIPHER_STAND_IN)
#undef PELLINOR_SQLCIPHER_STAND_IN
    sqlite3_open_v2 = refuseOpening;
    sqlite3_errmsg = failureMessage;
    sqlite3_errcode = cannotOpen;
    sqlite3_extended_errcode = cannotOpen;
    // Kept for the life of the process, as the stand-ins may hand it out.
    failure.store(strdup(error_.toUtf8().constData()));
}

SqlcipherLibrary::~SqlcipherLibrary()
{
    if (handle_)
        dlclose(handle_);
}

const SqlcipherLibrary &sqlcipher()
{
    if (const SqlcipherLibrary *library = replacement.load())
        return *library;
    static const SqlcipherLibrary *const process = new SqlcipherLibrary;   // kept: SQLCipher stays until exit
    return *process;
}

void replaceSqlcipherForTesting(const SqlcipherLibrary *library)
{
    replacement.store(library);
}

} // namespace platform
