// The process-wide acquisition arrays: the sample ring, the line store and its
// per-line lengths and numbers. They exist for the whole process; nothing on the
// acquisition path allocates.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int RING_SAMPLES = 0x200000; // 4 MiB of 16-bit samples
inline constexpr int LINE_STORE_SLOTS = 4096;
inline constexpr int LINE_SLOT_SAMPLES = 512;

extern uint16_t g_wSampleRing[RING_SAMPLES];
extern uint16_t g_wLineStore[LINE_STORE_SLOTS][LINE_SLOT_SAMPLES];
// Full length in samples of the line in each slot (may exceed the 512 stored).
extern int32_t g_nLineLength[LINE_STORE_SLOTS];
// Running number of the line in each slot.
extern uint32_t g_dwLineNumber[LINE_STORE_SLOTS];

// The program's folder, ending in '/': where the program's files lie while it
// can write there.
extern std::string g_strAppFolder;

// The folder recordings go to, ending in '/': g_strAppFolder until another is
// set (an empty one sets that back). Any thread may ask; the operator may
// change it during a recording, whose next file then goes there.
std::string RecordFolder();
void SetRecordFolder(const std::string& strFolder);

// Ring position arithmetic: positions run 0 .. RING_SAMPLES - 1 and wrap.
inline constexpr int RingPos(int64_t nPos) {
    return static_cast<int>(((nPos % RING_SAMPLES) + RING_SAMPLES) % RING_SAMPLES);
}
