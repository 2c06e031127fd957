// The FPGA's test pattern, from which a recording can be checked sample by sample.
//
// Samples 0, 1 and 2 carry the line's running number: bits 0-14, 15-29 and 30-31.
// Every further sample x is ((x + number) mod 1024) * 64, a ramp that moves one
// step per line. No sample is 0xAAAA (the number's pieces stay below 0x8000, the
// ramp's values are multiples of 64), so no marker can begin inside a line.
#pragma once

#include <cstdint>

void FillTestPattern(uint32_t nNumber, int nPixels, uint16_t* pOut);

// The running number a pattern line carries in its first three samples.
uint32_t PatternNumber(const uint16_t* pLine);
// True when the line's nSamples (at least 3) are exactly what the pattern gives
// for the number it carries.
bool IsPatternLine(const uint16_t* pLine, int nSamples);
