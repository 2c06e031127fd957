// Lines of a recording picked out by their numbers (from 1, as the program
// numbers them) while the acquisition core frames the recording: each is seen
// in the line store right after the fetch that stored it.
#pragma once

#include "RecordingStream.h"

#include <cstdint>
#include <functional>
#include <string>

struct StoredLine {
    uint32_t nNumber = 0;
    const uint16_t* pSamples = nullptr; // the stored samples: the first 512 at most
    int nStored = 0;
    int nLength = 0; // the line's full length
};

// Frames the stream and calls onLine for lines nFirst to nFirst + nCount - 1 in
// order. False with a reason when the stream cannot be read or ends before.
bool CollectLines(CRecordingStream& stream, uint64_t nFirst, uint64_t nCount,
                  const std::function<void(const StoredLine&)>& onLine, std::string& strError);
