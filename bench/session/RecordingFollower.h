// Checks the recording files against the test pattern while the program
// writes them: a thread follows the folder, checks every file that is
// complete (a newer one has been begun) in the order they were written, and
// empties it unless asked to keep it, so that a long full-rate run needs
// little disk. Its own CPU time is kept apart from the program's.
#pragma once

#include "PatternCheck.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

class CRecordingFollower {
public:
    // nUnmarkedWidth as for the pattern check (0: all ready data).
    CRecordingFollower(std::filesystem::path folder, int nUnmarkedWidth, bool bKeepFiles);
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

    std::filesystem::path m_folder;
    bool m_bKeepFiles;
    CPatternCheck m_check; // follower thread, then Finish
    std::size_t m_nChecked = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dCpuSeconds{0};
    std::atomic<long long> m_nFiles{0};
    std::atomic<bool> m_bFailed{false};
    std::thread m_thread;
};
