/*
 * Turns the files into one sample stream and cuts it into lines. Refill reads chunks across files
 * into m_chunk, and NextSample walks through it. NextLine splits the samples at markers and keeps
 * a line's length even when it cuts the line. Problems become notices that the caller collects
 * with TakeNotices.
 */
#include "RecordingReplay.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr uint16_t kMarkerFirst = 0xAAAA;
constexpr uint16_t kMarkerSecond = 0x5555;
} // namespace

CRecordingReplay::CRecordingReplay(std::vector<std::string> files, std::size_t nChunkBytes)
    : m_files(std::move(files)), m_chunk(nChunkBytes < 2 ? 2 : nChunkBytes + nChunkBytes % 2) {}

std::vector<std::string> CRecordingReplay::TakeNotices() {
    std::vector<std::string> notices;
    // The swap hands over the notices and leaves the list empty for the next call.
    notices.swap(m_notices);
    return notices;
}

bool CRecordingReplay::Refill() {
    for (;;) {
        if (!m_pFile) {
            if (m_nNextFile == m_files.size())
                return false;
            m_strFile = m_files[m_nNextFile++];
            m_pFile.reset(std::fopen(m_strFile.c_str(), "rb"));
            if (!m_pFile) {
                m_notices.push_back(m_strFile + " cannot be read (" + std::strerror(errno) +
                                    "), skipped");
                continue;
            }
        }
        // The chunk holds whole samples, so a read comes short only at the
        // file's end (or on an error), and an odd count means a stray last byte.
        const std::size_t nRead = std::fread(m_chunk.data(), 1, m_chunk.size(), m_pFile.get());
        m_nPos = 0;
        // m_nEnd stays even, so no sample straddles two chunks or two files.
        m_nEnd = nRead - nRead % 2;
        if (nRead % 2 != 0)
            m_notices.push_back(m_strFile + " has an odd number of bytes: its last byte dropped");
        if (nRead < m_chunk.size()) {
            if (std::ferror(m_pFile.get()))
                m_notices.push_back(m_strFile + " could not be read to its end (" +
                                    std::strerror(errno) + "), the rest skipped");
            m_pFile.reset();
        }
        // A chunk without a whole sample, from an empty file or a single stray byte, is passed
        // over and the next file is tried.
        if (m_nEnd != 0)
            return true;
    }
}

void CRecordingReplay::FirstMarkerFound() {
    m_bInLine = true;
    // Runs only while m_bInLine is false, so this notice comes at most once.
    if (m_nBeforeFirstMarker != 0)
        m_notices.push_back(std::to_string(m_nBeforeFirstMarker) +
                            " samples before the first marker skipped");
}

bool CRecordingReplay::NextLine(uint16_t* pSamples, int& nSamples) {
    if (m_bExhausted)
        return false;
    std::size_t nLength = 0; // in the recording; only the first kMaxLinePixels are kept
    const auto Keep = [&](uint16_t nSample) {
        if (!m_bInLine) {
            ++m_nBeforeFirstMarker;
            return;
        }
        // Samples past kMaxLinePixels are counted but not stored, so nLength keeps the recorded
        // length.
        if (nLength < kMaxLinePixels)
            pSamples[nLength] = nSample;
        ++nLength;
    };
    uint16_t nSample = 0;
    for (;;) {
        if (!NextSample(nSample)) {
            m_bExhausted = true;
            // A 0xAAAA at the very end has no next sample and counts as an ordinary one.
            if (m_bHeldMarker)
                Keep(kMarkerFirst);
            if (!m_bInLine) {
                if (m_nBeforeFirstMarker != 0)
                    m_notices.push_back("no marker in the recording: its " +
                                        std::to_string(m_nBeforeFirstMarker) + " samples skipped");
                return false;
            }
            break; // the tail after the last marker: the recording's last line
        }
        if (m_bHeldMarker) {
            m_bHeldMarker = false;
            if (nSample == kMarkerSecond) {
                if (m_bInLine)
                    break; // ends this line; the next one has begun
                FirstMarkerFound();
                continue;
            }
            Keep(kMarkerFirst);
        }
        if (nSample == kMarkerFirst)
            m_bHeldMarker = true;
        else
            Keep(nSample);
    }

    ++m_nLinesRead;
    // Two markers back to back, or a stream ending right after a marker, give a line of 0 samples.
    if (nLength == 0)
        ++m_nEmptyLines;
    if (nLength > kMaxLinePixels) {
        // Only the first cut line is reported; its number counts from 1 because m_nLinesRead was
        // raised just above.
        if (m_nLinesCut++ == 0)
            m_notices.push_back("lines longer than " + std::to_string(kMaxLinePixels) +
                                " samples are cut to that length (the first, line " +
                                std::to_string(m_nLinesRead) + " of the recording, had " +
                                std::to_string(nLength) + ")");
        nLength = kMaxLinePixels;
    }
    nSamples = static_cast<int>(nLength);
    return true;
}
