// The display's colours, as 0xAARRGGBB pixel values of the view's picture.
#pragma once

#include <cstdint>

inline constexpr uint32_t DISPLAY_WHITE = 0xFFFFFFFFu;
inline constexpr uint32_t FRAME_BLUE = 0xFF4040FFu; // image frame lines and middle mark
inline constexpr uint32_t TICK_RED = 0xFFC00000u;   // tick beside every hundredth line
inline constexpr uint32_t TEXT_GREEN = 0xFF008000u; // header and grid labels
inline constexpr uint32_t LABEL_RED = 0xFFC00000u;  // line numbers
inline constexpr uint32_t GRID_GREEN = 0xFF00C000u; // oscilloscope grid
inline constexpr uint32_t TRACE_RED = 0xFFA00020u;  // oscilloscope trace

// Grey level g (0..255) as an opaque pixel.
inline constexpr uint32_t GreyPixel(uint32_t g) {
    return 0xFF000000u | g * 0x010101u;
}
