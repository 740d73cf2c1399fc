/*
 * A host with no application object of its own, as a plain C program is:
 * it loads the library given on the command line at run time, shows one
 * message through the export and unloads the library again.
 * Exit status 0 when all went well and the call left the host's locale as
 * it found it.
 */

#include "library/vestel.h"

#include <dlfcn.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    ShowVestelProc show;
    /* The form POSIX gives for turning dlsym's result into a function. */
    *(void**)(&show) = dlsym(library, "showvestel");
    if (!show) {
        fprintf(stderr, "no showvestel in %s\n", argv[1]);
        return 4;
    }

    char locale[256];
    snprintf(locale, sizeof locale, "%s", setlocale(LC_ALL, NULL));
    /* "Ты победил, морячок...." and a second line, in Windows-1251. */
    show("\xD2\xFB \xEF\xEE\xE1\xE5\xE4\xE8\xEB, \xEC\xEE\xF0\xFF\xF7\xEE\xEA....\n\r"
         "\xC5\xF9\xB8 \xF0\xE0\xE7?",
         NULL, 0xFF0000, 0x00FFFF, 16);
    if (strcmp(locale, setlocale(LC_ALL, NULL)) != 0) {
        fprintf(stderr, "the call left the locale at %s, not %s\n", setlocale(LC_ALL, NULL), locale);
        return 5;
    }

    if (dlclose(library) != 0) {
        fprintf(stderr, "%s\n", dlerror());
        return 6;
    }
    return 0;
}
