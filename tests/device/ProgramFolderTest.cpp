// Where the program keeps its files and which device library it loads.
#include "ProgramFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The program folder is always "/opt/vz/". A writable program folder holds the state, and it also
// holds the records unless a folder is chosen. A read-only one sends the state to XDG_CONFIG_HOME
// only when that is absolute, and otherwise to home + "/.config". Every result ends in exactly one
// slash: "/data/rec" becomes "/data/rec/", and "/home/op/" gives "/home/op/.config/..." with no
// doubled slash. With no home, the paths start at the root.
TEST(ProgramFolder, FilesGoToTheProgramFolderWhileWritableElseToTheUsersFolders) {
    struct Case {
        const char* szName;
        bool bWritable;
        const char* szChosen;
        const char* szHome;
        const char* szConfigHome;
        const char* szState;
        const char* szRecord;
    };
    const Case cases[] = {
        {"writable program folder", true, "", "/home/op", "", "/opt/vz/", "/opt/vz/"},
        {"writable, a folder chosen", true, "/data/rec", "/home/op", "", "/opt/vz/", "/data/rec/"},
        {"read-only", false, "", "/home/op", "", "/home/op/.config/Vazi_ZADOZAV/",
         "/home/op/Vazi_ZADOZAV/"},
        {"read-only, XDG_CONFIG_HOME", false, "", "/home/op/", "/cfg", "/cfg/Vazi_ZADOZAV/",
         "/home/op/Vazi_ZADOZAV/"},
        {"read-only, relative XDG_CONFIG_HOME ignored", false, "", "/home/op", "cfg",
         "/home/op/.config/Vazi_ZADOZAV/", "/home/op/Vazi_ZADOZAV/"},
        {"read-only, a folder chosen", false, "/data/rec/", "/home/op", "",
         "/home/op/.config/Vazi_ZADOZAV/", "/data/rec/"},
        {"read-only, no home", false, "", "", "", "/.config/Vazi_ZADOZAV/", "/Vazi_ZADOZAV/"},
    };
    for (const Case& c : cases) {
        // Puts the case's name on any failure below, so a failing row can be found in the table.
        SCOPED_TRACE(c.szName);
        const FileFolders folders =
            ChooseFileFolders("/opt/vz/", c.bWritable, c.szChosen, c.szHome, c.szConfigHome);
        EXPECT_EQ(folders.strState, c.szState);
        EXPECT_EQ(folders.strRecord, c.szRecord);
    }
}

// A folder without a write bit is read-only also for root, whom access()
// lets write anywhere.
TEST(ProgramFolder, WritableOnlyWithAWriteBitAndAccess) {
    const CTempFolder temp;
    const fs::path& root = temp.Path();
    fs::create_directories(root / "open");
    fs::create_directories(root / "closed");
    std::ofstream(root / "file") << "x";
    // Takes the write bit away from owner, group and others, so that FolderWritable has to see a
    // missing bit and not rely on access() alone.
    fs::permissions(root / "closed",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Only an existing folder with a write bit counts as writable; a plain file and a missing path
    // both give false.
    EXPECT_TRUE(FolderWritable((root / "open/").string()));
    EXPECT_FALSE(FolderWritable((root / "closed/").string()));
    EXPECT_FALSE(FolderWritable((root / "file").string()));
    EXPECT_FALSE(FolderWritable((root / "missing/").string()));

    std::string strError;
    // MakeFolder creates every missing level, here both "a" and "b".
    EXPECT_TRUE(MakeFolder((root / "open/a/b/").string(), strError)) << strError;
    EXPECT_TRUE(fs::is_directory(root / "open/a/b"));
    // A level cannot be made under a plain file; the error must name the full path that was asked
    // for.
    EXPECT_FALSE(MakeFolder((root / "file/sub/").string(), strError));
    EXPECT_NE(strError.find((root / "file/sub/").string()), std::string::npos) << strError;
    // Gives the owner back every right on "closed", so the folder is left as it was made.
    fs::permissions(root / "closed", fs::perms::owner_all, fs::perm_options::add);
}

TEST(ProgramFolder, TheOptionComesBeforeTheEnvironmentBeforeTheProgramsOwnLibrary) {
    // A non-empty option wins, a non-empty environment value comes next, and otherwise the library
    // is "libTORV.so" in the program folder.
    EXPECT_EQ(DeviceLibraryPath("/v/libA.so", "/e/libB.so", "/opt/vz/"), "/v/libA.so");
    EXPECT_EQ(DeviceLibraryPath("", "/e/libB.so", "/opt/vz/"), "/e/libB.so");
    EXPECT_EQ(DeviceLibraryPath("", "", "/opt/vz/"), "/opt/vz/libTORV.so");
}
