#pragma once
// Callers give colours as 0x00BBGGRR values, blue in the third byte.

#include <QColor>

#include <cstdint>

inline QColor FromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
