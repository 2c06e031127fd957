/*
 * Joins the files named by the operands, each folder replaced by its recordings, into one read
 * stream whose length counts only each file's even-sized prefix. Open records every file's size
 * once. OpenFile, Seek, Read and BytesToFileEnd all measure against those recorded sizes rather
 * than the files as they are now, so a file that has since shrunk is reported through CutShort.
 * m_nFile, m_fd and m_nFileLeft together track the single open file, and Read moves on to the next
 * file when m_nFileLeft reaches zero. Open must succeed before Seek or Read is called.
 */
#include "RecordingStream.h"
#include "RecordingNames.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Puts the path before the strerror text of nErrno, giving the one-line reason every failure here
// returns.
std::string Reason(const fs::path& path, int nErrno) {
    return "cannot read " + path.string() + ": " + std::strerror(nErrno);
}

} // namespace

CRecordingStream::~CRecordingStream() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CRecordingStream::Open(const std::vector<std::string>& operands, std::string& strError) {
    for (const std::string& strOperand : operands) {
        const fs::path path(strOperand);
        std::error_code error;
        // On error is_directory yields false, so a missing path is taken as a file and fails at
        // file_size below with its own reason.
        const bool bFolder = fs::is_directory(path, error);
        std::vector<fs::path> paths =
            bFolder ? RecordingsInWrittenOrder(path) : std::vector<fs::path>{path};
        if (bFolder && paths.empty()) {
            strError = "no recording (.dat named by its time) in " + strOperand;
            return false;
        }
        for (const fs::path& file : paths) {
            // The size is read once, here; OpenFile, Seek and Read trust it from then on.
            const uintmax_t nBytes = fs::file_size(file, error);
            if (error) {
                strError = Reason(file, error.value());
                return false;
            }
            m_files.push_back({file, nBytes});
            // Clearing the low bit drops a stray last byte: a 1001-byte file adds 1000, so the
            // total stays a whole number of samples.
            m_nTotalBytes += nBytes & ~uint64_t{1};
        }
    }
    // With no operands nothing is opened and m_fd stays -1; otherwise the first file is opened so
    // that reading starts at offset 0.
    return m_files.empty() || OpenFile(0, strError);
}

uint64_t CRecordingStream::FileBytes() const {
    uint64_t nBytes = 0;
    for (const RecordingFile& file : m_files)
        nBytes += file.nBytes;
    return nBytes;
}

std::vector<fs::path> CRecordingStream::OddSizedFiles() const {
    std::vector<fs::path> odd;
    for (const RecordingFile& file : m_files)
        if (file.nBytes % 2 != 0)
            odd.push_back(file.path);
    return odd;
}

std::string CRecordingStream::CutShort(std::size_t nIndex) const {
    const RecordingFile& file = m_files[nIndex];
    struct stat st {};
    const std::string strNow =
        ::fstat(m_fd, &st) == 0 ? GroupedNumber(static_cast<uint64_t>(st.st_size)) : "fewer";
    return file.path.string() + " was cut short after the recording was opened: " + strNow +
           " bytes of the " + GroupedNumber(file.nBytes) + " it had";
}

bool CRecordingStream::OpenFile(std::size_t nIndex, std::string& strError) {
    if (m_fd >= 0)
        ::close(m_fd);
    // m_nFile is set before the open, so a failure still leaves it naming the file tried.
    m_nFile = nIndex;
    m_fd = ::open(m_files[nIndex].path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        strError = Reason(m_files[nIndex].path, errno);
        return false;
    }
    // Reading stops short of a stray last byte.
    m_nFileLeft = m_files[nIndex].nBytes & ~uint64_t{1};
    return true;
}

uint64_t CRecordingStream::BytesToFileEnd() const {
    // At the end of a file this looks ahead to the next file with whole samples, passing over
    // files of 0 or 1 byte: after files of 1 and 400 bytes it returns 400.
    if (m_nFileLeft > 0 || m_files.empty())
        return m_nFileLeft;
    for (std::size_t n = m_nFile + 1; n < m_files.size(); ++n)
        if (const uint64_t nBytes = m_files[n].nBytes & ~uint64_t{1}; nBytes > 0)
            return nBytes;
    return 0;
}

bool CRecordingStream::Seek(uint64_t nOffset, std::string& strError) {
    if (m_files.empty())
        return true;
    std::size_t nIndex = 0;
    uint64_t nBefore = 0; // whole-sample bytes of the files before nIndex
    // Moves past each file whose end lies at or before the offset, but never past the last file.
    // With sizes 1000, 1001, 600 an offset of 1000 lands at 0 in file 1, and 2600 lands at 600 in
    // file 2.
    while (nIndex + 1 < m_files.size() &&
           nBefore + (m_files[nIndex].nBytes & ~uint64_t{1}) <= nOffset)
        nBefore += m_files[nIndex++].nBytes & ~uint64_t{1};
    // The current file is reopened as well, which resets m_nFileLeft to its whole size before the
    // subtraction below.
    if (!OpenFile(nIndex, strError))
        return false;
    const uint64_t nWithin = nOffset - nBefore;
    if (::lseek(m_fd, static_cast<off_t>(nWithin), SEEK_SET) < 0) {
        strError = Reason(m_files[nIndex].path, errno);
        return false;
    }
    m_nFileLeft -= nWithin;
    m_nReadBytes = nOffset;
    return true;
}

bool CRecordingStream::Read(void* pOut, std::size_t nBytes, std::string& strError) {
    auto* pBytes = static_cast<uint8_t*>(pOut);
    while (nBytes > 0) {
        // A used-up file hands over to the next; the continue rechecks, so files with no whole
        // samples are passed over in turn.
        if (m_nFileLeft == 0) {
            if (m_nFile + 1 >= m_files.size()) {
                strError = "read past the end of the recording";
                return false;
            }
            if (!OpenFile(m_nFile + 1, strError))
                return false;
            continue;
        }
        // Never asks for more than the recorded whole-sample size, so a file that has grown adds
        // nothing and a stray byte is never read.
        const std::size_t nWant = static_cast<std::size_t>(std::min<uint64_t>(nBytes, m_nFileLeft));
        const ssize_t nGot = ::read(m_fd, pBytes, nWant);
        if (nGot < 0 && errno == EINTR)
            continue;
        // A zero read before the recorded size means the file shrank after Open.
        if (nGot <= 0) {
            strError = nGot < 0 ? Reason(m_files[m_nFile].path, errno) : CutShort(m_nFile);
            return false;
        }
        pBytes += nGot;
        nBytes -= static_cast<std::size_t>(nGot);
        m_nFileLeft -= static_cast<uint64_t>(nGot);
        m_nReadBytes += static_cast<uint64_t>(nGot);
    }
    return true;
}

std::string RecordingName(const CRecordingStream& stream) {
    const auto& files = stream.Files();
    if (files.empty())
        return "the recording";
    std::string strName = files.front().path.string();
    if (files.size() > 1)
        strName += " and " + std::to_string(files.size() - 1) + " more files";
    return strName;
}

std::string RecordingFault(const CRecordingStream& stream, const CMarkerTally& tally, bool bEnded) {
    // A stray byte in any file outranks the tally's fault; only the first odd file is named.
    const auto odd = stream.OddSizedFiles();
    if (!odd.empty())
        return odd.front().string() +
               " is damaged: it ends inside a sample (its last byte is not part of the stream)";
    const std::string strFault = tally.Fault(bEnded);
    // An empty fault is returned as it is, so empty means the recording reads whole.
    return strFault.empty() ? strFault : RecordingName(stream) + " " + strFault;
}
