// A stream as the device brings it: whole lines, each closed by its marker.
#pragma once

#include <cstdint>
#include <vector>

// nLines lines of nSamples samples of 7; bFirst: a marker before the first
// too, as at the start of a capture.
inline std::vector<uint16_t> MarkedLines(int nLines, int nSamples, bool bFirst) {
    std::vector<uint16_t> stream;
    if (bFirst)
        stream.insert(stream.end(), {0xAAAA, 0x5555});
    for (int n = 0; n < nLines; ++n) {
        stream.insert(stream.end(), static_cast<std::size_t>(nSamples), 7);
        stream.insert(stream.end(), {0xAAAA, 0x5555});
    }
    return stream;
}
