#include "RecordingFollower.h"

#include "ProgramSession.h"
#include "RecordingNames.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kFullFileBytes = 16777216;
} // namespace

CRecordingFollower::CRecordingFollower(fs::path folder, int nUnmarkedWidth)
    : m_folder(std::move(folder)), m_check(nUnmarkedWidth),
      m_thread([this] { Follow(); }) {}

CRecordingFollower::~CRecordingFollower() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CRecordingFollower::Follow() {
    while (!m_bStop) {
        CheckCompleteFiles(false);
        m_dCpuSeconds = ThreadCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

PatternCheckResult CRecordingFollower::Finish() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    const double dStart = ThreadCpuSeconds();
    CheckCompleteFiles(true);
    m_dCpuSeconds = m_dCpuSeconds + ThreadCpuSeconds() - dStart;
    return m_check.Result();
}

// The newest file may still be written, and the recorder's writer thread may
// still be writing the ones before it until they hold their 16 MiB.
void CRecordingFollower::CheckCompleteFiles(bool bAll) {
    std::vector<fs::path> files = RecordingsInWrittenOrder(m_folder);
    if (!bAll && !files.empty())
        files.pop_back();
    // The first m_nChecked of the list are done.
    for (std::size_t i = std::min(m_nChecked, files.size()); i < files.size(); ++i) {
        std::error_code error;
        if (!bAll && fs::file_size(files[i], error) != kFullFileBytes)
            return;
        CheckFile(files[i]);
        ++m_nChecked;
    }
}

void CRecordingFollower::CheckFile(const fs::path& file) {
    if (!FeedFile(m_check, file))
        m_bFailed = true;
    ++m_nFiles;
    DropCachedPages(file);
}

// The check reads every file back; its pages leave the cache again, so that
// the cache's growth shows the program's writing and not the check's reading.
void CRecordingFollower::DropCachedPages(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}
