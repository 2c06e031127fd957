// A recording played back as the sensor's lines. The recorder cuts its files
// at a fixed size wherever that falls, so the files are read in order as one
// stream of little-endian 16-bit samples, a chunk at a time (a recording may be
// many gigabytes), and cut into lines at the marker pairs 0xAAAA 0x5555.
//
// Samples before the first marker belong to a line whose start was not
// recorded and are skipped. Everything after the last marker is the
// recording's last line, however short. A line longer than the queue holds
// per line keeps its first kMaxLinePixels samples. A file of an odd length
// ends in a stray byte, which is dropped: the next file starts on a sample.
#pragma once

#include "LineSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::size_t kReplayChunkBytes = 1u << 20;

class CRecordingReplay {
public:
    // nChunkBytes: how much is read at once (rounded up to whole samples).
    explicit CRecordingReplay(std::vector<std::string> files,
                              std::size_t nChunkBytes = kReplayChunkBytes);

    // Copies the next line's samples, at most kMaxLinePixels of them, to
    // pSamples and gives their number; false once the recording is exhausted.
    bool NextLine(uint16_t* pSamples, int& nSamples);

    uint64_t LinesRead() const { return m_nLinesRead; }
    uint64_t LinesCut() const { return m_nLinesCut; }     // longer than kMaxLinePixels
    uint64_t EmptyLines() const { return m_nEmptyLines; } // markers back to back

    // What the replay met that the debug text should say (files skipped,
    // stray bytes, samples before the first marker, the first line cut),
    // each once, since the last call.
    std::vector<std::string> TakeNotices();

private:
    struct FileCloser {
        void operator()(std::FILE* pFile) const { std::fclose(pFile); }
    };

    bool NextSample(uint16_t& nSample) {
        if (m_nEnd - m_nPos < 2 && !Refill())
            return false;
        nSample = static_cast<uint16_t>(m_chunk[m_nPos] | (m_chunk[m_nPos + 1] << 8));
        m_nPos += 2;
        return true;
    }
    // Reads the next chunk, across files; false at the stream's end.
    bool Refill();
    void FirstMarkerFound();

    const std::vector<std::string> m_files;
    std::size_t m_nNextFile = 0;
    std::unique_ptr<std::FILE, FileCloser> m_pFile;
    std::string m_strFile; // the file being read, for the notices
    std::vector<uint8_t> m_chunk;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;

    bool m_bInLine = false;     // a marker has been seen: samples belong to a line
    bool m_bHeldMarker = false; // a 0xAAAA whose next sample decides what it is
    bool m_bExhausted = false;
    uint64_t m_nBeforeFirstMarker = 0;
    uint64_t m_nLinesRead = 0;
    uint64_t m_nLinesCut = 0;
    uint64_t m_nEmptyLines = 0;
    std::vector<std::string> m_notices;
};
