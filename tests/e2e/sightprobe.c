/*
 * Reports the pointer as the X server shows it (XFixes): the size of its
 * picture, its hot spot and the middle of what it draws, all in screen
 * pixels of the picture, as "WIDTH HEIGHT HOTX HOTY MIDX MIDY". The middle is that of the box around every
 * pixel more opaque than half; pixel x spans x to x + 1, so the middle of
 * a box from pixel 3 to pixel 5 is 4.5, and the middle of hot spot pixel
 * h is h + 0.5.
 */

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdio.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    int event, error;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fprintf(stderr, "the server has no XFixes\n");
        return 3;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        fprintf(stderr, "no pointer image\n");
        return 4;
    }
    int left = image->width, right = -1, top = image->height, bottom = -1;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            /* One ARGB value a pixel, in an unsigned long each. */
            const unsigned long pixel = image->pixels[y * image->width + x];
            if (((pixel >> 24) & 0xFF) <= 0x80)
                continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    if (right < 0) {
        fprintf(stderr, "the pointer shows nothing\n");
        return 5;
    }
    printf("%d %d %d %d %.2f %.2f\n", image->width, image->height, image->xhot, image->yhot, (left + right + 1) / 2.0, (top + bottom + 1) / 2.0);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
