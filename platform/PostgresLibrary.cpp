#include "PostgresLibrary.h"

#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>

namespace platform {

namespace {

std::atomic<const PostgresLibrary *> replacement{nullptr};
// The reason of the process's failed load, for the stand-ins (which get no table).
std::atomic<const char *> failure{""};

// What an entry does when libpq is not there. Every entry that can be reached
// without a connection or a result refuses with the reason; the others cannot be
// reached (they need what only libpq makes) and answer zero or nothing.
template <typename Function>
struct StandIn;
template <typename R, typename... Arguments>
struct StandIn<R (*)(Arguments...)> {
    static R call(Arguments...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

char *copyOfFailure()
{
    return strdup(failure.load());
}

PGconn *refuseConnection(const char *const *, const char *const *, int) { return nullptr; }
ConnStatusType noConnectionStatus(const PGconn *) { return CONNECTION_BAD; }
char *failureMessage(const PGconn *) { return const_cast<char *>(failure.load()); }
void freeMemory(void *memory) { std::free(memory); }   // what copyOfFailure gave
PQconninfoOption *refuseConnectionString(const char *, char **message)
{
    if (message)
        *message = copyOfFailure();
    return nullptr;
}

} // namespace

PostgresLibrary::PostgresLibrary(const QString &fileName)
{
    // Bound now: a libpq whose own dependencies lack a symbol fails here, cleanly.
    // Local: its symbols are reached only through this table.
    void *handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    QString missing;
    if (handle) {
#define PELLINOR_LIBPQ_RESOLVE(function)                                                        \
    if (missing.isEmpty()) {                                                                    \
        function = reinterpret_cast<decltype(function)>(dlsym(handle, #function));            \
        if (!function)                                                                          \
            missing = QLatin1String(#function);                                                 \
    }
        PELLINOR_LIBPQ_FUNCTIONS(PELLINOR_LIBPQ_RESOLVE)
#undef PELLINOR_LIBPQ_RESOLVE
        if (missing.isEmpty()) {
            handle_ = handle;
            return;
        }
        dlclose(handle);
        error_ = QStringLiteral("PostgreSQL 客户端库 %1 无法使用：缺少 %2").arg(fileName, missing);
    } else {
        error_ = QStringLiteral("PostgreSQL 客户端库 %1 无法载入：%2").arg(fileName, QString::fromLocal8Bit(dlerror()));
    }
#define PELLINOR_LIBPQ_STAND_IN(function) function = &StandIn<decltype(function)>::call;
    PELLINOR_LIBPQ_FUNCTIONS(PELLINOR_LIBPQ_STAND_IN)
#undef PELLINOR_LIBPQ_STAND_IN
    PQconnectdbParams = refuseConnection;
    PQstatus = noConnectionStatus;
    PQerrorMessage = failureMessage;
    PQfreemem = freeMemory;
    PQconninfoParse = refuseConnectionString;
    // Kept for the life of the process, as the stand-ins may hand it out.
    failure.store(strdup(error_.toUtf8().constData()));
}

PostgresLibrary::~PostgresLibrary()
{
    if (handle_)
        dlclose(handle_);
}

const PostgresLibrary &libpq()
{
    if (const PostgresLibrary *library = replacement.load())
        return *library;
    static const PostgresLibrary *const process = new PostgresLibrary;   // kept: libpq stays until exit
    return *process;
}

void replacePostgresForTesting(const PostgresLibrary *library)
{
    replacement.store(library);
}

} // namespace platform
