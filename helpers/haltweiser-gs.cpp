// haltweiser-gs LIBRARY ARGUMENT...
//
// Runs one Ghostscript job through the interpreter library in a process of its own. The program
// starts it for every conversion, so that a job gets an environment of its own (its temporary
// folder), can be ended after a time limit whatever the PostScript does, and never shares the
// library's global state with another job. The exit code is 0 when creating, initialising and
// exiting the interpreter all returned 0; 100 when the library cannot be loaded, 101 when it
// lacks an entry point, 1 otherwise.
#include <dlfcn.h>
#include <cstdio>

namespace {
using NewInstance = int (*)(void **, void *);
using DeleteInstance = void (*)(void *);
using InitWithArgs = int (*)(void *, int, char **);
using Exit = int (*)(void *);
using StdIn = int (*)(void *, char *, int);
using StdOut = int (*)(void *, const char *, int);
using SetStdio = int (*)(void *, StdIn, StdOut, StdOut);

// A job never waits for keyboard input.
int noInput(void *, char *, int) { return 0; }
int toStdout(void *, const char *text, int len)
{
    if (len > 0)
        std::fwrite(text, 1, size_t(len), stdout);
    return len;
}
int toStderr(void *, const char *text, int len)
{
    if (len > 0)
        std::fwrite(text, 1, size_t(len), stderr);
    return len;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: haltweiser-gs BIBLIOTHEK ARGUMENT...\n");
        return 64;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 100;
    auto newInstance = reinterpret_cast<NewInstance>(dlsym(library, "gsapi_new_instance"));
    auto deleteInstance = reinterpret_cast<DeleteInstance>(dlsym(library, "gsapi_delete_instance"));
    auto initWithArgs = reinterpret_cast<InitWithArgs>(dlsym(library, "gsapi_init_with_args"));
    auto exitInstance = reinterpret_cast<Exit>(dlsym(library, "gsapi_exit"));
    // Optional: older libraries without it simply print where they like.
    auto setStdio = reinterpret_cast<SetStdio>(dlsym(library, "gsapi_set_stdio"));
    if (!newInstance || !deleteInstance || !initWithArgs || !exitInstance)
        return 101;

    void *instance = nullptr;
    int code = newInstance(&instance, nullptr);
    if (code == 0) {
        if (setStdio)
            setStdio(instance, noInput, toStdout, toStderr);
        code = initWithArgs(instance, argc - 2, argv + 2);
        if (code == 0)
            code = exitInstance(instance);
        else
            exitInstance(instance); // a failed start still has to be shut down before deletion
        deleteInstance(instance);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return code == 0 ? 0 : 1;
}
