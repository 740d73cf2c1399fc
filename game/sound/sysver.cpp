#include "game/sound/sysver.h"

#ifdef _WIN32
#include <windows.h>

bool IsNtPlatform()
{
    // Asked anew on every call. Only the platform id matters, so the query's
    // own result is not looked at: a failed query leaves the id zeroed.
    OSVERSIONINFOA info {};
    info.dwOSVersionInfoSize = sizeof(info);
#ifdef _MSC_VER
#pragma warning(suppress : 4996) // deprecated, yet the one call that names the family
#endif
    GetVersionExA(&info);
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

#else

bool IsNtPlatform()
{
    return false;
}

#endif
