// Lines of a recording picked out by their numbers (from 1, as the program
// numbers them) while the acquisition core frames the recording: each is seen
// in the line store right after the fetch that stored it.
#pragma once

#include "RecordingStream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct StoredLine {
    uint32_t nNumber = 0;
    const uint16_t* pSamples = nullptr; // the stored samples: the first 512 at most
    int nStored = 0;
    int nLength = 0; // the line's full length
};

// Frames the stream and calls onLine for lines nFirst to nFirst + nCount - 1 in
// order, stopping early where the stream ends. Returns the lines framed up to
// the last one asked for (fewer when the stream ends before), or nothing with
// a reason when the stream cannot be read, what is read breaks the framing
// rule (a file cut inside a sample, a line longer than a line can be), or the
// core loses a line of it.
std::optional<uint64_t> CollectLines(CRecordingStream& stream, uint64_t nFirst, uint64_t nCount,
                                     const std::function<void(const StoredLine&)>& onLine,
                                     std::string& strError);

// "the recording has 3 lines, line 4 was asked for"
std::string BeyondTheEnd(uint64_t nLines, uint64_t nAsked);
