#pragma once
// The program's text laid out without OpenType shaping wherever its script
// can do without: Russian, Latin and digits, which is all the program
// itself writes. Each glyph then comes straight from the font's character
// map, as the classic Windows controls drew text; scripts that need shaping
// (Arabic, the scripts of India, ...) in a name the player types are still
// shaped. Shaping would load each font's OpenType tables into memory for
// ligatures and contextual forms these texts never use: some 0.7 MiB and
// a millisecond before the first window.

// Sets the application's font to prefer unshaped text. Every font made
// from it, and every widget's, inherits that; call before the first window.
void PreferUnshapedText();
