// The file that a capture to file writes, in the program's folder, named
// TORVCapture_YYYYMMDD_HHMMSS_mmm.lines after the local time it was begun.
//
// Little-endian. A 16-byte header: the 8 characters "TORVLINE", a 32-bit format
// version (1) and a 32-bit count of the lines in the file, written when the
// capture completes (0 in a file that was not completed). Then one record per
// line: its 32-bit running number, its 32-bit sample count, and its samples,
// 16 bits each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t kCaptureHeaderBytes = 16;
inline constexpr std::size_t kCaptureRecordHeaderBytes = 8;

// Appends one line's record to a chunk of file content.
void AppendLineRecord(std::vector<uint8_t>& chunk, uint32_t nNumber, const uint16_t* pSamples,
                      int nSamples);

class CCaptureFile {
public:
    CCaptureFile() = default;
    CCaptureFile(const CCaptureFile&) = delete;
    CCaptureFile& operator=(const CCaptureFile&) = delete;
    ~CCaptureFile();

    // Creates a new file in strFolder and writes its header.
    bool Create(const std::string& strFolder, std::string& strError);
    const std::string& Path() const { return m_strPath; }

    bool Write(const std::vector<uint8_t>& chunk, std::string& strError);
    // Records the line count in the header and closes the file.
    bool Finish(uint32_t nLines, std::string& strError);

private:
    bool Fail(const char* szWhat, std::string& strError);

    std::FILE* m_pFile = nullptr;
    std::string m_strPath;
};

// What a capture file holds, read back: the line count its header gives (0:
// not completed), the records that follow, and whether the last record ends
// the file exactly.
struct CaptureFileSummary {
    uint32_t nHeaderLines = 0;
    uint32_t nRecords = 0;
    bool bWholeRecords = false;
};
// Nothing when the file cannot be read or has no capture file header.
std::optional<CaptureFileSummary> SummariseCaptureFile(const std::filesystem::path& file);
