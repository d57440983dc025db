#include "platform/Ghostscript.h"

#include <QLibrary>
#include <cstdio>
#include <vector>

namespace {
using NewInstance = int (*)(void **, void *);
using DeleteInstance = void (*)(void *);
using InitWithArgs = int (*)(void *, int, char **);
using Exit = int (*)(void *);
using StdIn = int (*)(void *, char *, int);
using StdOut = int (*)(void *, const char *, int);
using SetStdio = int (*)(void *, StdIn, StdOut, StdOut);

int noInput(void *, char *, int) { return 0; }
int toStderr(void *, const char *text, int len)
{
    if (len > 0)
        std::fwrite(text, 1, size_t(len), stderr);
    return len;
}
} // namespace

namespace Ghostscript {

int Run(const QString &libraryFile, const QList<QByteArray> &args)
{
    QLibrary library(libraryFile);
    if (!library.load())
        return NotLoaded;
    auto newInstance = reinterpret_cast<NewInstance>(library.resolve("gsapi_new_instance"));
    auto deleteInstance = reinterpret_cast<DeleteInstance>(library.resolve("gsapi_delete_instance"));
    auto initWithArgs = reinterpret_cast<InitWithArgs>(library.resolve("gsapi_init_with_args"));
    auto exitInstance = reinterpret_cast<Exit>(library.resolve("gsapi_exit"));
    // Optional: older libraries without it simply print where they like.
    auto setStdio = reinterpret_cast<SetStdio>(library.resolve("gsapi_set_stdio"));
    if (!newInstance || !deleteInstance || !initWithArgs || !exitInstance) {
        library.unload();
        return MissingEntryPoint;
    }

    // The interpreter wants writable C strings; the arguments are built at full length, so a
    // long file name is passed whole.
    std::vector<QByteArray> storage(args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    void *instance = nullptr;
    int code = newInstance(&instance, nullptr);
    if (code == 0) {
        if (setStdio)
            setStdio(instance, noInput, toStderr, toStderr);
        code = initWithArgs(instance, int(storage.size()), argv.data());
        if (code == 0)
            code = exitInstance(instance);
        else
            exitInstance(instance); // a failed start still has to be shut down before deletion
        deleteInstance(instance);
    }
    std::fflush(stderr);
    library.unload();
    return code;
}

} // namespace Ghostscript
