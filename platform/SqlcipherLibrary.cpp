#include "SqlcipherLibrary.h"

#include "LoadedLibrary.h"

#include <atomic>
#include <dlfcn.h>

namespace platform {

namespace {

// The reason of the process's failed load, for the stand-ins (which get no table).
std::atomic<const char *> failure{""};

// Opening refuses with the reason; everything else needs a database handle only
// opening makes, and answers "misuse", zero or nothing (StandIn).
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
    LibraryLoader loader(fileName);
#define PELLINOR_SQLCIPHER_RESOLVE(function) loader.resolve(#function, function);
    PELLINOR_SQLCIPHER_FUNCTIONS(PELLINOR_SQLCIPHER_RESOLVE)
#undef PELLINOR_SQLCIPHER_RESOLVE
    handle_ = loader.take();
    if (handle_)
        return;
    error_ = loader.loadError().isEmpty()
                 ? QStringLiteral("数据库引擎 SQLCipher 的库 %1 无法使用：缺少 %2").arg(fileName, loader.missing())
                 : QStringLiteral("数据库引擎 SQLCipher 的库 %1 无法载入：%2").arg(fileName, loader.loadError());
#define PELLINOR_SQLCIPHER_STAND_IN(function) function = &StandIn<decltype(function), SQLITE_MISUSE>::call;
    PELLINOR_SQLCIPHER_FUNCTIONS(PELLINOR_SQLCIPHER_STAND_IN)
#undef PELLINOR_SQLCIPHER_STAND_IN
    sqlite3_open_v2 = refuseOpening;
    sqlite3_errmsg = failureMessage;
    sqlite3_errcode = cannotOpen;
    sqlite3_extended_errcode = cannotOpen;
    failure.store(keptForProcess(error_));
}

SqlcipherLibrary::~SqlcipherLibrary()
{
    if (handle_)
        dlclose(handle_);
}

const SqlcipherLibrary &sqlcipher()
{
    return processLibrary<SqlcipherLibrary>();
}

void replaceSqlcipherForTesting(const SqlcipherLibrary *library)
{
    replacementOf<SqlcipherLibrary>().store(library);
}

} // namespace platform
