#pragma once
// Colours are kept as 32-bit integers the way the settings file stores them: 0x00BBGGRR for a
// plain colour, or a negative number (high bit set) naming a system colour.
#include <QColor>
#include <cstdint>

namespace kors {

constexpr int32_t clSystemColor = static_cast<int32_t>(0x80000000u);
constexpr int32_t clWindow = clSystemColor | 5;      // -2147483643
constexpr int32_t clWindowText = clSystemColor | 8;  // -2147483640
constexpr int32_t clBtnFace = clSystemColor | 15;    // -2147483633
constexpr int32_t cl3DLight = clSystemColor | 22;    // -2147483626
constexpr int32_t clHighlight = clSystemColor | 13;
constexpr int32_t clHighlightText = clSystemColor | 14;
constexpr int32_t clSilver = 0xC0C0C0;
constexpr int32_t clGray = 0x808080;
constexpr int32_t clMedGray = 0xA4A0A0;
constexpr int32_t clBlack = 0x000000;

// Maps a stored colour to a QColor; system colours come from the application palette.
QColor ToQColor(int32_t colour);
// Stores a QColor as a plain 0x00BBGGRR colour.
int32_t FromQColor(const QColor& colour);

}  // namespace kors
