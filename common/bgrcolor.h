#pragma once
// Colours cross the program's borders as 0x00BBGGRR values, red in the low
// byte and blue in the third, as the game and the message library's callers
// write them.

#include <QColor>

#include <cstdint>

inline QColor ToQColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
