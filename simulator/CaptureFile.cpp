/*
 * Writes capture files and reads them back as a summary. Create opens a file that did not exist
 * before and writes the header with a line count of 0. Chunks built by AppendLineRecord are then
 * added through Write, and Finish goes back to put the real count in the header and closes the
 * file. A file that is only destroyed keeps the 0. SummariseCaptureFile walks the records by their
 * sample counts.
 */
#include "CaptureFile.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

// Words go to and from the file by memcpy in the machine's own byte order, which matches the
// format only on little-endian machines.
static_assert(std::endian::native == std::endian::little, "the file format is little-endian");

namespace {

constexpr char kMagic[8] = {'T', 'O', 'R', 'V', 'L', 'I', 'N', 'E'};
constexpr uint32_t kFormatVersion = 1;

void AppendWord(std::vector<uint8_t>& chunk, uint32_t nValue) {
    const std::size_t nAt = chunk.size();
    chunk.resize(nAt + 4);
    std::memcpy(chunk.data() + nAt, &nValue, 4);
}

std::string TimeStampedName() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto nMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&t, &local);
    char szName[64];
    std::snprintf(szName, sizeof(szName), "TORVCapture_%04d%02d%02d_%02d%02d%02d_%03d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(nMillis));
    return szName;
}

} // namespace

void AppendLineRecord(std::vector<uint8_t>& chunk, uint32_t nNumber, const uint16_t* pSamples,
                      int nSamples) {
    AppendWord(chunk, nNumber);
    AppendWord(chunk, static_cast<uint32_t>(nSamples));
    const std::size_t nAt = chunk.size();
    chunk.resize(nAt + 2 * static_cast<std::size_t>(nSamples));
    // A record is 8 bytes of number and count, then 2 bytes for each sample, so 512 samples take
    // 1032 bytes.
    std::memcpy(chunk.data() + nAt, pSamples, 2 * static_cast<std::size_t>(nSamples));
}

CCaptureFile::~CCaptureFile() {
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

bool CCaptureFile::Fail(const char* szWhat, std::string& strError) {
    // errno is read here, so each caller calls Fail before anything else can change it.
    strError = std::string(szWhat) + " " + m_strPath + ": " + std::strerror(errno);
    return false;
}

bool CCaptureFile::Create(const std::string& strFolder, std::string& strError) {
    std::string strBase = strFolder;
    if (!strBase.empty() && strBase.back() != '/')
        strBase += '/';
    strBase += TimeStampedName();
    // Two captures begun within one millisecond get distinct names.
    for (int nSuffix = 1; m_pFile == nullptr && nSuffix < 100; ++nSuffix) {
        m_strPath = strBase + (nSuffix == 1 ? "" : "_" + std::to_string(nSuffix)) + ".lines";
        // Mode "x" fails with EEXIST on a file that already exists, so a taken name is retried
        // with "_2" up to "_99"; any other error ends the attempt at once.
        m_pFile = std::fopen(m_strPath.c_str(), "wbx");
        if (m_pFile == nullptr && errno != EEXIST)
            return Fail("cannot create", strError);
    }
    if (m_pFile == nullptr)
        return Fail("cannot create", strError);

    std::vector<uint8_t> header(kMagic, kMagic + sizeof(kMagic));
    AppendWord(header, kFormatVersion);
    AppendWord(header, 0);
    return Write(header, strError);
}

bool CCaptureFile::Write(const std::vector<uint8_t>& chunk, std::string& strError) {
    if (std::fwrite(chunk.data(), 1, chunk.size(), m_pFile) != chunk.size())
        return Fail("cannot write", strError);
    return true;
}

bool CCaptureFile::Finish(uint32_t nLines, std::string& strError) {
    // The count sits at offset 12, after the 8-byte magic and the version word.
    const bool bWritten = std::fseek(m_pFile, sizeof(kMagic) + 4, SEEK_SET) == 0 &&
                          std::fwrite(&nLines, 4, 1, m_pFile) == 1 && std::fflush(m_pFile) == 0;
    if (!bWritten)
        Fail("cannot write", strError);
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (bWritten && !bClosed)
        Fail("cannot close", strError);
    return bWritten && bClosed;
}

std::optional<CaptureFileSummary> SummariseCaptureFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[kCaptureHeaderBytes] = {};
    if (!in.read(header, sizeof(header)) || std::memcmp(header, "TORVLINE", 8) != 0)
        return std::nullopt;
    CaptureFileSummary summary;
    std::memcpy(&summary.nHeaderLines, header + 12, 4);
    std::error_code error;
    const uintmax_t nSize = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    uintmax_t nPos = kCaptureHeaderBytes;
    uint32_t record[2];
    // Each pass reads a record's number and count and skips its samples: the 16-byte header plus
    // one 512-sample record make 1048 bytes, which gives one whole record. A last record cut short
    // is still counted, with nPos past the end, so bWholeRecords is false.
    while (nPos < nSize && in.seekg(static_cast<std::streamoff>(nPos)) &&
           in.read(reinterpret_cast<char*>(record), sizeof(record))) {
        nPos += sizeof(record) + uintmax_t{record[1]} * 2;
        ++summary.nRecords;
    }
    summary.bWholeRecords = nPos == nSize;
    return summary;
}
