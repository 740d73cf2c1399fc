#pragma once
// Keeps the program to two malloc arenas: the main thread's and one more,
// which the other threads share with it. glibc gives each new thread that
// allocates an arena of its own, whose pages stay with the program for its
// whole life; the game's other threads (the font configuration and the
// pictures at start, the sound, Qt's D-Bus connection) allocate little, so
// two arenas serve them all, some 0.1 MiB lighter, while the start-up
// threads still allocate beside the main thread rather than wait on its
// arena's lock. Call first in main, before any thread starts; nothing
// changes outside glibc.
void KeepTwoMallocArenas();
