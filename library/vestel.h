#ifndef VESTEL_H
#define VESTEL_H
/*
 * The one export of the vestel message-window library. Programs load the
 * library at run time and look the export up by name; nothing links
 * against it. Plain C, so that any host can use this header.
 */

#include <stdint.h>

#if defined(_WIN32)
#  define VESTEL_CALL __cdecl
#  if defined(VESTEL_BUILDING)
#    define VESTEL_API __declspec(dllexport)
#  else
#    define VESTEL_API
#  endif
#else
#  define VESTEL_CALL
#  define VESTEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Shows text (and the smaller secondText under it) in the modal message
 * window and returns once the user has closed it. Texts are zero-terminated
 * Windows-1251 strings, read only during the call; a null pointer is an
 * empty text. Colours are 0x00BBGGRR values: penColour for the hatch,
 * fontColour for the texts and the blinking "Ok"; fontSize is the main
 * text's size in points. Call it on the host's user-interface thread.
 * Without a display it returns at once.
 */
VESTEL_API void VESTEL_CALL showvestel(const char* text, const char* secondText,
                                       uint32_t penColour, uint32_t fontColour,
                                       int32_t fontSize);

/* The export's type, for a pointer resolved by name ("showvestel"). */
typedef void(VESTEL_CALL* ShowVestelProc)(const char* text, const char* secondText,
                                          uint32_t penColour, uint32_t fontColour,
                                          int32_t fontSize);

#ifdef __cplusplus
}
#endif

#endif
