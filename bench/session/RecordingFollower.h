// Checks the recording files against the test pattern while the program
// writes them: a thread follows the folder and checks every file that is
// complete (a newer one has been begun) in the order they were written. The
// files stay, as an operator's recordings do, so that the page cache and the
// disk see what they see in use. Its own CPU time is kept apart from the
// program's.
#pragma once

#include "PatternCheck.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

class CRecordingFollower {
public:
    // nUnmarkedWidth as for the pattern check (0: all ready data).
    CRecordingFollower(std::filesystem::path folder, int nUnmarkedWidth);
    ~CRecordingFollower();

    // Once the program has closed its last file: checks what is left.
    PatternCheckResult Finish();
    double CpuSeconds() const { return m_dCpuSeconds.load(); }
    long long Files() const { return m_nFiles.load(); }
    // A file that could not be read, or ended on half a sample.
    bool Failed() const { return m_bFailed.load(); }

private:
    void Follow();
    void CheckCompleteFiles(bool bAll);
    void CheckFile(const std::filesystem::path& file);
    static void DropCachedPages(const std::filesystem::path& file);

    std::filesystem::path m_folder;
    CPatternCheck m_check; // follower thread, then Finish
    std::size_t m_nChecked = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dCpuSeconds{0};
    std::atomic<long long> m_nFiles{0};
    std::atomic<bool> m_bFailed{false};
    std::thread m_thread;
};
