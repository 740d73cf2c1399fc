#include "game/mallocarena.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepTwoMallocArenas()
{
    // glibc's own setting; other C libraries have no arenas of this kind.
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 2);
#endif
}
