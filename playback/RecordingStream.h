// Recording files read as the one stream they were cut from: in the order
// given, a folder standing for its recordings in the order they were written.
// Only whole samples are read; a file of odd size (cut inside a sample) keeps
// its stray last byte out of the stream and is named among the damaged.
#pragma once

#include "LineMarker.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RecordingFile {
    std::filesystem::path path;
    uint64_t nBytes = 0; // its size when the stream was opened
};

class CRecordingStream {
public:
    CRecordingStream() = default;
    CRecordingStream(const CRecordingStream&) = delete;
    CRecordingStream& operator=(const CRecordingStream&) = delete;
    ~CRecordingStream();

    // Finds the files the operands name; false with a one-line reason when one
    // is missing or unreadable, or a folder holds no recording.
    bool Open(const std::vector<std::string>& operands, std::string& strError);

    const std::vector<RecordingFile>& Files() const { return m_files; }
    std::vector<std::filesystem::path> OddSizedFiles() const;
    uint64_t TotalBytes() const { return m_nTotalBytes; } // whole samples only
    uint64_t FileBytes() const;                           // the files' sizes, stray bytes too
    uint64_t RemainingBytes() const { return m_nTotalBytes - m_nReadBytes; }
    uint64_t Offset() const { return m_nReadBytes; } // where the next Read starts
    // From Offset() to the end of the file it lies in (the next file with
    // samples, at a file's end): a read that fails there leaves whole what
    // the files before hold.
    uint64_t BytesToFileEnd() const;

    // The next Read starts at nOffset (even, at most TotalBytes()); false with
    // a reason when its file cannot be opened again.
    bool Seek(uint64_t nOffset, std::string& strError);

    // Exactly nBytes (even, at most RemainingBytes()) into pOut; false with a
    // reason when a file no longer reads as it did when the stream was opened.
    bool Read(void* pOut, std::size_t nBytes, std::string& strError);

private:
    bool OpenFile(std::size_t nIndex, std::string& strError);
    // Why file nIndex, open, has no more to read where its size said it had.
    std::string CutShort(std::size_t nIndex) const;

    std::vector<RecordingFile> m_files;
    uint64_t m_nTotalBytes = 0;
    uint64_t m_nReadBytes = 0;
    std::size_t m_nFile = 0;  // the file being read
    uint64_t m_nFileLeft = 0; // of its whole samples
    int m_fd = -1;
};

// The recording in a sentence: its file, or "FIRST and 2 more files".
std::string RecordingName(const CRecordingStream& stream);

// Why the stream's files are not a recording that is read whole by the
// framing rule, in one sentence; empty when they are. A file cut inside a
// sample is damaged; else the tally's fault (bEnded: it saw the whole stream).
std::string RecordingFault(const CRecordingStream& stream, const CMarkerTally& tally, bool bEnded);
