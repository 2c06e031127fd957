// Files written whole or not at all, onto a new name or a regular file only.
#include "WholeFile.h"
#include "FileSizeLimit.h"
#include "PermissionsEnforced.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder. Names lists every entry in it, so a leftover
// temporary or a stray file shows.
class WholeFile : public ::testing::Test {
protected:
    std::string PathOf(const std::string& strName) const { return m_folder / strName; }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    CTempFolder m_folder;
};

// The calls that put the file on the disk, as the disk sees them: each is
// noted and goes to the system, or fails with a given errno.
struct DiskSpy {
    // Calls are kept in the order they were made. Each error, when not 0, is the errno the
    // matching call fails with instead of going to the system.
    std::vector<std::string> calls;
    int nDataSyncError = 0;
    int nRenameError = 0;
    int nSyncError = 0;
};

// The lambdas in kSpyIo capture nothing, so they reach the spy through this pointer, which a test
// sets only around its call.
DiskSpy* g_pDisk = nullptr;

// "file" or "folder": what a descriptor is open on.
std::string KindOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return S_ISDIR(st.st_mode) ? "folder" : S_ISREG(st.st_mode) ? "file" : "other";
}

// Fails the way a system call does: errno is set and -1 is returned.
int Failed(int nError) {
    errno = nError;
    return -1;
}

// Logs each call by what its descriptor is open on, or by the rename's target name, so the
// expected lists read as the disk sees them.
const WholeFileIo kSpyIo = {
    [](int fd) {
        g_pDisk->calls.push_back("data sync of the " + KindOf(fd));
        return g_pDisk->nDataSyncError != 0 ? Failed(g_pDisk->nDataSyncError) : ::fdatasync(fd);
    },
    [](const char* szFrom, const char* szTo) {
        g_pDisk->calls.push_back("rename to " + fs::path(szTo).filename().string());
        return g_pDisk->nRenameError != 0 ? Failed(g_pDisk->nRenameError) : ::rename(szFrom, szTo);
    },
    [](int fd) {
        g_pDisk->calls.push_back("sync of the " + KindOf(fd));
        return g_pDisk->nSyncError != 0 ? Failed(g_pDisk->nSyncError) : ::fsync(fd);
    },
};

std::string Read(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    // Reads every byte. A missing file reads as empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// First a fresh name, then a 30-byte file replaced by a 5-byte one. The result must not keep the
// old tail and must keep mode 0640, and Names shows no temporary left beside them.
TEST_F(WholeFile, ANewFileAndAReplacedOneWithItsPermissionsAndNothingBeside) {
    std::string strReason;
    ASSERT_TRUE(WriteWholeFile(PathOf("new.csv"), "a,b\n", strReason)) << strReason;
    EXPECT_EQ(Read(PathOf("new.csv")), "a,b\n");

    std::ofstream(PathOf("old.csv")) << "a long old text that is longer";
    fs::permissions(PathOf("old.csv"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteWholeFile(PathOf("old.csv"), "short", strReason)) << strReason;
    EXPECT_EQ(Read(PathOf("old.csv")), "short");
    EXPECT_EQ(fs::status(PathOf("old.csv")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link is followed: the file it names takes the bytes, the link stays.
    fs::create_symlink("old.csv", PathOf("link.csv"));
    ASSERT_TRUE(WriteWholeFile(PathOf("link.csv"), "through", strReason)) << strReason;
    EXPECT_TRUE(fs::is_symlink(PathOf("link.csv")));
    EXPECT_EQ(Read(PathOf("old.csv")), "through");
    EXPECT_EQ(Names(), (std::set<std::string>{"new.csv", "old.csv", "link.csv"}));
}

// Each name a temporary might take already holds a user's file or folder. The write must pick
// another name and leave each of them as it was.
TEST_F(WholeFile, TheTemporaryNameNeverMeetsAUsersFile) {
    // Names a temporary file could once have taken, each the user's own.
    for (const char* szName : {"bench.ini.part", ".bench.ini.part", "bench.ini.tmp"})
        std::ofstream(PathOf(szName)) << "the user's " << szName;
    fs::create_directories(PathOf(".bench.ini.tmp"));
    std::string strReason;
    ASSERT_TRUE(WriteWholeFile(PathOf("bench.ini"), "[File]\n", strReason)) << strReason;
    for (const char* szName : {"bench.ini.part", ".bench.ini.part", "bench.ini.tmp"})
        EXPECT_EQ(Read(PathOf(szName)), std::string("the user's ") + szName);
    EXPECT_EQ(Names(), (std::set<std::string>{"bench.ini", "bench.ini.part", ".bench.ini.part",
                                              "bench.ini.tmp", ".bench.ini.tmp"}));
}

TEST_F(WholeFile, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directories(PathOf("folder"));
    fs::create_symlink("missing", PathOf("dangling"));
    // Each path must fail with the reason shown. The reason names what the path is, except for a
    // missing parent folder, where the system's own text is passed on.
    const struct {
        std::string strPath;
        const char* szReason;
    } cases[] = {
        {PathOf("fifo"), "it is a FIFO, not a regular file"},
        {PathOf("folder"), "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {PathOf("dangling"), "it is a link to a file that does not exist"},
        {PathOf("folder/"), "it is a folder, not a regular file"},
        {PathOf("missing/file"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string strReason;
        EXPECT_FALSE(WriteWholeFile(c.strPath, "x", strReason)) << c.strPath;
        EXPECT_EQ(strReason, c.szReason) << c.strPath;
    }
    // Nothing refused is replaced or removed: the FIFO, the device and the link keep their kinds,
    // and the folder stays empty.
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(PathOf("dangling")));
    EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "folder", "dangling"}));
    EXPECT_TRUE(fs::is_empty(PathOf("folder")));
}

// With CFileSizeLimit(4096) in scope, the 100,000-byte write fails with the system's text for
// EFBIG. This happens both onto an existing file and onto a new name, and neither write leaves a
// temporary.
TEST_F(WholeFile, AWriteThatFailsLeavesTheOldFileAndNoTemporaryWithTheReason) {
    std::ofstream(PathOf("s.csv")) << "old";
    const std::string strLong(100000, 'n');
    std::string strReason;
    {
        const CFileSizeLimit full(4096);
        EXPECT_FALSE(WriteWholeFile(PathOf("s.csv"), strLong, strReason));
        EXPECT_FALSE(WriteWholeFile(PathOf("new.csv"), strLong, strReason));
    }
    EXPECT_EQ(strReason, "File too large");
    EXPECT_EQ(Read(PathOf("s.csv")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"s.csv"});

    // Written and never committed: gone with the object.
    {
        // Write alone leaves a temporary beside the target, so there are two names. Without a
        // commit, the object's end removes it and the old bytes stay.
        CWholeFile file;
        ASSERT_TRUE(file.Write(PathOf("s.csv"), "new", strReason)) << strReason;
        EXPECT_EQ(Names().size(), 2u);
    }
    EXPECT_EQ(Read(PathOf("s.csv")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"s.csv"});
}

// The data are synced before the rename, and the folder after it. A failed data sync stops before
// the rename, and a failed rename leaves the old bytes. A folder sync failing with EIO reports
// failure though the new bytes are in place, while EINVAL counts as success.
TEST_F(WholeFile, TheDataReachTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    const struct {
        const char* szCase;
        DiskSpy disk;
        bool bWritten;
        const char* szReason;
        const char* szLeft; // the target's bytes after
        std::vector<std::string> calls;
    } cases[] = {
        {"all well",
         {},
         true,
         "",
         "new",
         {"data sync of the file", "rename to s.csv", "sync of the folder"}},
        {"the data cannot reach the disk",
         {{}, EIO, 0, 0},
         false,
         "Input/output error",
         "old",
         {"data sync of the file"}},
        {"the rename fails",
         {{}, 0, EXDEV, 0},
         false,
         "Invalid cross-device link",
         "old",
         {"data sync of the file", "rename to s.csv"}},
        // The file is in place; a power cut could still take its name back.
        {"the folder cannot reach the disk",
         {{}, 0, 0, EIO},
         false,
         "the file's name did not reach the disk: Input/output error",
         "new",
         {"data sync of the file", "rename to s.csv", "sync of the folder"}},
        // A file system that keeps no folder on a disk of its own.
        {"the folder cannot be synchronised",
         {{}, 0, 0, EINVAL},
         true,
         "",
         "new",
         {"data sync of the file", "rename to s.csv", "sync of the folder"}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same old file.
        std::ofstream(PathOf("s.csv")) << "old";
        // The spy is copied, so the table of cases stays const and each case starts with no calls
        // logged.
        DiskSpy disk = c.disk;
        g_pDisk = &disk;
        std::string strReason;
        EXPECT_EQ(WriteWholeFile(PathOf("s.csv"), "new", strReason, kSpyIo), c.bWritten)
            << c.szCase;
        g_pDisk = nullptr;
        EXPECT_EQ(strReason, c.szReason) << c.szCase;
        EXPECT_EQ(disk.calls, c.calls) << c.szCase;
        EXPECT_EQ(Read(PathOf("s.csv")), c.szLeft) << c.szCase;
        EXPECT_EQ(Names(), std::set<std::string>{"s.csv"}) << c.szCase;
    }
}

// The folder may only be read and searched, so neither replacing s.csv nor creating new.csv can go
// ahead. Both fail with Permission denied.
TEST_F(WholeFile, AFolderThatMayNotBeWrittenKeepsItsFile) {
    fs::create_directories(PathOf("shut"));
    std::ofstream(PathOf("shut/s.csv")) << "old";
    fs::permissions(PathOf("shut"), fs::perms::owner_read | fs::perms::owner_exec);
    std::string strReason;
    {
        const CPermissionsEnforced asAnyUser;
        EXPECT_FALSE(WriteWholeFile(PathOf("shut/s.csv"), "new", strReason));
        EXPECT_FALSE(WriteWholeFile(PathOf("shut/new.csv"), "new", strReason));
    }
    EXPECT_EQ(strReason, "Permission denied");
    // Write permission is given back before the folder is read and listed.
    fs::permissions(PathOf("shut"), fs::perms::owner_all);
    EXPECT_EQ(Read(PathOf("shut/s.csv")), "old");
    EXPECT_EQ(fs::directory_iterator(PathOf("shut"))->path().filename(), "s.csv");
    // Only s.csv is in the folder, so no temporary was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf("shut")), fs::directory_iterator()), 1);
}
