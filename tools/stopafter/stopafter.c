/* A preload library that stops a program dead in the middle of its work, as
 * a power cut or a kill would: in a process whose program is named by
 * STOPAFTER_PROGRAM, the STOPAFTER_RENAMES-th rename onto a name ending in
 * STOPAFTER_SUFFIX (default ".rb") is done, and then the process is killed
 * (SIGKILL) before it can do anything more. Every other process, and every
 * other rename, is left alone.
 *
 *   LD_PRELOAD=libstopafter.so STOPAFTER_PROGRAM=_Uplift STOPAFTER_RENAMES=2 ...
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char* program_invocation_short_name;

static atomic_int g_seen;

static int watched(const char* newpath) {
    const char* program = getenv("STOPAFTER_PROGRAM");
    if (!program || strcmp(program, program_invocation_short_name) != 0 || !newpath)
        return 0;
    const char* suffix = getenv("STOPAFTER_SUFFIX");
    if (!suffix)
        suffix = ".rb";
    const size_t n = strlen(newpath), k = strlen(suffix);
    return n >= k && strcmp(newpath + n - k, suffix) == 0;
}

static void maybeStop(const char* newpath) {
    if (!watched(newpath))
        return;
    const char* limit = getenv("STOPAFTER_RENAMES");
    if (atomic_fetch_add(&g_seen, 1) + 1 >= (limit ? atoi(limit) : 1)) {
        static const char text[] = "stopafter: stopped\n";
        (void)!write(2, text, sizeof text - 1);
        kill(getpid(), SIGKILL);
    }
}

typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);

int rename(const char* oldpath, const char* newpath) {
    static rename_fn real;
    if (!real)
        real = (rename_fn)dlsym(RTLD_NEXT, "rename");
    const int result = real ? real(oldpath, newpath) : (errno = ENOSYS, -1);
    if (result == 0)
        maybeStop(newpath);
    return result;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
    static renameat_fn real;
    if (!real)
        real = (renameat_fn)dlsym(RTLD_NEXT, "renameat");
    const int result = real ? real(olddirfd, oldpath, newdirfd, newpath) : (errno = ENOSYS, -1);
    if (result == 0)
        maybeStop(newpath);
    return result;
}
