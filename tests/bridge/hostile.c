/*
 * A library by the right name that must never run: loading it and calling
 * its export each leave a file in the current directory.
 */

#include <stdint.h>
#include <stdio.h>

static void Note(const char* name)
{
    FILE* file = fopen(name, "w");
    if (file)
        fclose(file);
}

__attribute__((constructor)) static void Loaded(void)
{
    Note("hostile-library-loaded");
}

void showvestel(const char* text, const char* secondText, uint32_t penColour, uint32_t fontColour,
                int32_t fontSize);

void showvestel(const char* text, const char* secondText, uint32_t penColour, uint32_t fontColour,
                int32_t fontSize)
{
    (void)text;
    (void)secondText;
    (void)penColour;
    (void)fontColour;
    (void)fontSize;
    Note("hostile-export-called");
}
