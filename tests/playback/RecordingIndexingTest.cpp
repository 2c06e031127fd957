// A recording read through on a thread of its own, and given up half way.
#include "RecordingIndexing.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

class RecordingIndexingTest : public ::testing::Test {
protected:
    // Each test gets a fresh file of three identical six-byte records, from which the player
    // reports two lines.
    void SetUp() override {
        m_strPath = (m_folder / "a.dat").string();
        std::ofstream file(m_strPath, std::ios::binary);
        for (int n = 0; n < 3; ++n)
            file.write("\xAA\xAA\x55\x55\x01\x00", 6);
    }

    // m_temp is declared before m_folder so it is constructed first; m_folder's initializer reads
    // its path.
    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    std::string m_strPath;
};

} // namespace

TEST_F(RecordingIndexingTest, ThePlayerComesFromTheThreadReadyToStart) {
    CRecordingIndexing indexing({m_strPath});
    std::string strError;
    // Take blocks until the thread finishes, so Done holds right after.
    std::unique_ptr<CRecordingPlayer> pPlayer = indexing.Take(strError); // waits for it
    EXPECT_TRUE(indexing.Done());
    ASSERT_NE(pPlayer, nullptr) << strError;
    EXPECT_EQ(pPlayer->IndexedBytes(), pPlayer->BytesToIndex()) << "the progress at its end";
    EXPECT_EQ(pPlayer->Lines(), 2u);
    EXPECT_TRUE(pPlayer->Start(strError)) << strError;
}

// Held before its first read until given up: it ends without a player.
TEST_F(RecordingIndexingTest, GivenUpItEndsWithoutAPlayer) {
    std::mutex mutex;
    std::condition_variable cancelled;
    bool bCancelled = false;
    // The hook blocks the indexing thread on the condition variable until bCancelled is set, so
    // Cancel lands before any read.
    CRecordingIndexing indexing({m_strPath}, [&] {
        std::unique_lock lock(mutex);
        cancelled.wait(lock, [&] { return bCancelled; });
    });
    indexing.Cancel();
    {
        // Setting the flag under the mutex keeps the wait's predicate from missing the notify.
        const std::lock_guard lock(mutex);
        bCancelled = true;
    }
    cancelled.notify_all();
    std::string strError;
    EXPECT_EQ(indexing.Take(strError), nullptr);
    EXPECT_EQ(strError, "cancelled");
    EXPECT_TRUE(indexing.Done());
}
