// Files written whole or not at all, onto a new name or a regular file only.
#include "WholeFile.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string strTemplate = (fs::temp_directory_path() / "vz_files_XXXXXX").string();
        ASSERT_NE(::mkdtemp(strTemplate.data()), nullptr);
        m_folder = strTemplate;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string PathOf(const std::string& strName) const { return (m_folder / strName).string(); }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
};

std::string Read(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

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
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(PathOf("dangling")));
    EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "folder", "dangling"}));
    EXPECT_TRUE(fs::is_empty(PathOf("folder")));
}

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
        CWholeFile file;
        ASSERT_TRUE(file.Write(PathOf("s.csv"), "new", strReason)) << strReason;
        EXPECT_EQ(Names().size(), 2u);
    }
    EXPECT_EQ(Read(PathOf("s.csv")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"s.csv"});
}
