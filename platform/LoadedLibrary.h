#pragma once
// What the libraries loaded on first use (FFmpeg, libpq, SQLCipher) share: opening a
// library with dlopen and resolving its functions into a table of typed pointers,
// the entries that answer in place of a function when the library is not there, and
// the one table of the process (loaded on the first call, from any thread, kept until
// the process ends), which a test may replace. Each library keeps only its list of
// functions, its message and its few refusals.
#include <QString>

#include <atomic>
#include <type_traits>

namespace platform {

class LibraryLoader {
public:
    // Opens `fileName` (a soname or a path). Bound now: a library whose own
    // dependencies lack a symbol fails here, cleanly, not at its first call. Local:
    // its symbols are reached only through the table.
    explicit LibraryLoader(const QString &fileName);
    ~LibraryLoader();   // closes the library unless take() kept it
    LibraryLoader(const LibraryLoader &) = delete;
    LibraryLoader &operator=(const LibraryLoader &) = delete;

    // Resolves `name` into `function`. After the first failure (the library not
    // opened, or a function missing) it does nothing.
    template <typename Function>
    void resolve(const char *name, Function &function)
    {
        if (void *address = find(name))
            function = reinterpret_cast<Function>(address);
    }

    // Why the library did not open (the loader's words), empty when it did.
    QString loadError() const { return loadError_; }
    // The first function not found, empty when all were.
    QString missing() const { return missing_; }
    // The library when it opened and every function was found (the caller keeps
    // it open, and closes it with dlclose); null otherwise.
    void *take();

private:
    void *find(const char *name);

    void *handle_ = nullptr;
    QString loadError_;
    QString missing_;
};

// What a table's entry does when its library is not there: nothing, answering
// `IntAnswer` where it returns an int and zero or null otherwise.
template <typename Function, int IntAnswer = 0>
struct StandIn;
template <typename R, typename... Arguments, int IntAnswer>
struct StandIn<R (*)(Arguments...), IntAnswer> {
    static R call(Arguments...)
    {
        if constexpr (std::is_same_v<R, int>)
            return IntAnswer;
        else if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// A copy of `text` kept until the process ends (stand-ins hand it out as C text).
const char *keptForProcess(const QString &text);

// The table a test put in place of the process's, if any.
template <typename Table>
std::atomic<const Table *> &replacementOf()
{
    static std::atomic<const Table *> replacement{nullptr};
    return replacement;
}

// The process's table of the library, loaded on the first call and kept until the
// process ends (its functions may be in use until then), or a test's replacement.
template <typename Table>
const Table &processLibrary()
{
    if (const Table *library = replacementOf<Table>().load())
        return *library;
    static const Table *const process = new Table;
    return *process;
}

} // namespace platform
