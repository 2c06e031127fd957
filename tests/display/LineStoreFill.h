// Puts known lines into the process-wide line store for the display tests.
#pragma once

#include "AcquisitionBuffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The store as after start: every length 0, every sample 0xFFFF, every number
// 0x01010101 (no multiple of 100).
inline void ClearLineStore() {
    std::memset(g_wLineStore, 0xFF, sizeof(g_wLineStore));
    std::memset(g_dwLineNumber, 0x01, sizeof(g_dwLineNumber));
    std::fill(std::begin(g_nLineLength), std::end(g_nLineLength), 0);
}

// A line of nLength samples, all wValue, numbered dwNumber.
inline void PutFlatLine(int nSlot, int nLength, uint16_t wValue, uint32_t dwNumber) {
    std::fill(std::begin(g_wLineStore[nSlot]), std::end(g_wLineStore[nSlot]), wValue);
    g_nLineLength[nSlot] = nLength;
    g_dwLineNumber[nSlot] = dwNumber;
}
