/*
 * Runs FcInit on its own thread where fontconfig is built in.
 */
#include "game/fontwarmup.h"

#ifdef KELVORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

TFontWarmUp::TFontWarmUp()
{
#ifdef KELVORA_HAVE_FONTCONFIG
    Loader = std::thread([] { FcInit(); });
#endif
}

TFontWarmUp::~TFontWarmUp()
{
    Wait();
}

void TFontWarmUp::Wait()
{
    // False without a thread or after an earlier join, so Wait can be repeated.
    if (Loader.joinable())
        Loader.join();
}
