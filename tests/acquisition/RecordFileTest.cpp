#include "RecordFile.h"
#include "RecordFileSpy.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr unsigned int kSend = SYNC_FILE_RANGE_WRITE;
constexpr unsigned int kWait =
    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;

// Bytes whose value tells their place, so that a lost, repeated or misplaced
// piece shows.
std::vector<char> Numbered(std::size_t nBytes) {
    std::vector<char> v(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        v[i] = static_cast<char>(i * 7 + i / 65521);
    return v;
}

class RecordFileTest : public ::testing::Test {
protected:
    RecordFileTest() : m_file(kSpyRecordFileIo) {
        g_pSpy = &m_spy;
    }
    ~RecordFileTest() override {
        m_file.Close();
        g_pSpy = nullptr;
    }

    // Writes `stream` in pieces of the given sizes, over and over.
    int WriteInPieces(const std::vector<char>& stream, const std::vector<std::size_t>& pieces) {
        std::size_t nDone = 0;
        for (std::size_t i = 0; nDone < stream.size(); ++i) {
            const std::size_t n = std::min(pieces[i % pieces.size()], stream.size() - nDone);
            if (const int nError = m_file.Write(stream.data() + nDone, n); nError != 0)
                return nError;
            nDone += n;
        }
        return 0;
    }
    std::vector<char> Contents() const {
        std::vector<char> bytes(fs::file_size(Path()));
        std::ifstream(Path(), std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        return bytes;
    }
    std::string Path() const { return (m_folder / "1.dat").string(); }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    RecordFileSpy m_spy;
    CRecordFile m_file;
};

} // namespace

// Lines gathered and large runs, crossing the gather buffer and the units in
// which the file goes to the disk at every place.
TEST_F(RecordFileTest, BytesArriveUnchangedWhateverThePiecesAreAndAClosedFileIsOnTheDisk) {
    const std::vector<std::vector<std::size_t>> cases = {
        {1024},                                  // image-by-image lines, all gathered
        {kMiB},                                  // all-ready fetches, straight through
        {1028, 131070, 131072, 2 * kMiB + 2, 6}, // the two mixed, boundaries everywhere
        {4 * kMiB + 2},                          // runs just past a unit
    };
    const std::vector<char> stream = Numbered(9 * kMiB + 2048);
    for (const auto& pieces : cases) {
        m_spy = {};
        ASSERT_EQ(m_file.Create(Path()), 0);
        EXPECT_EQ(WriteInPieces(stream, pieces), 0);
        EXPECT_EQ(m_file.Close(), 0);
        EXPECT_TRUE(Contents() == stream) << "pieces of " << pieces[0];
        EXPECT_EQ(m_spy.nDataSyncs, 1) << "flushed to the disk when closed";
        ASSERT_FALSE(m_spy.drops.empty());
        EXPECT_EQ(m_spy.drops.back(), SIZE_MAX) << "then the whole file leaves the cache";
        fs::remove(Path());
    }
}

// Each unit is sent on as soon as it is written; the one before it is waited
// for and only then dropped, so a recording holds about two units of cache.
TEST_F(RecordFileTest, EachUnitIsSentOnAndTheOneBeforeItDroppedOnceOnTheDisk) {
    ASSERT_EQ(m_file.Create(Path()), 0);
    ASSERT_EQ(WriteInPieces(Numbered(13 * kMiB), {kMiB}), 0);

    EXPECT_EQ(m_spy.syncs, (std::vector<SyncCall>{{0, kSend},
                                                  {4 * kMiB, kSend},
                                                  {0, kWait},
                                                  {8 * kMiB, kSend},
                                                  {4 * kMiB, kWait}}));
    EXPECT_EQ(m_spy.drops, (std::vector<std::size_t>{0, 4 * kMiB}));
    EXPECT_EQ(m_spy.order, (std::vector<char>{'s', 's', 's', 'd', 's', 's', 'd'}))
        << "a range leaves the cache only after the wait for it";
    EXPECT_EQ(m_spy.nDataSyncs, 0) << "the newest units are not waited for while writing";
}

// Some file systems (network shares, FUSE) cannot sync a range: the file is
// written plainly, still whole, and flushed when it is closed.
TEST_F(RecordFileTest, WhereARangeCannotBeSyncedTheFileIsWrittenPlainlyAndFlushedAtClose) {
    for (const int nError : {EINVAL, ESPIPE, ENOSYS, EOPNOTSUPP}) {
        m_spy = {};
        m_spy.nSyncRangeError = nError;
        const std::vector<char> stream = Numbered(5 * kMiB);
        ASSERT_EQ(m_file.Create(Path()), 0);
        EXPECT_EQ(WriteInPieces(stream, {kMiB}), 0) << nError;
        EXPECT_EQ(m_spy.syncs.size(), 1u) << "tried once per file";
        EXPECT_EQ(m_file.Close(), 0);
        EXPECT_EQ(m_spy.nDataSyncs, 1);
        EXPECT_TRUE(Contents() == stream) << nError;
        fs::remove(Path());
    }
}

// What the disk reports, while writing or only when the file is flushed at
// close, comes back as its errno; the file ends on a whole sample.
TEST_F(RecordFileTest, DiskFailuresAreReportedWhenWritingAndWhenClosing) {
    const std::vector<char> stream = Numbered(9 * kMiB);

    m_spy.nWriteError = EIO;
    m_spy.nWriteErrorAfter = 5 * kMiB + 1; // in the middle of a sample
    ASSERT_EQ(m_file.Create(Path()), 0);
    EXPECT_EQ(WriteInPieces(stream, {kMiB}), EIO);
    m_file.Close();
    EXPECT_EQ(Contents().size(), 5 * kMiB);
    fs::remove(Path());

    m_spy = {};
    m_spy.nSyncRangeError = EIO;
    ASSERT_EQ(m_file.Create(Path()), 0);
    EXPECT_EQ(WriteInPieces(stream, {kMiB}), EIO) << "sending a unit on failed";
    m_file.Close();
    fs::remove(Path());

    for (const int nError : {EIO, ENOSPC, EDQUOT}) {
        m_spy = {};
        m_spy.nDataSyncError = nError;
        ASSERT_EQ(m_file.Create(Path()), 0);
        EXPECT_EQ(WriteInPieces(stream, {1024}), 0);
        EXPECT_EQ(m_file.Close(), nError) << "the flush at close failed";
        EXPECT_FALSE(m_file.IsOpen());
        fs::remove(Path());
    }
}
