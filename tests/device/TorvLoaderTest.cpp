/*
 * Checks how CTorvLibrary::Load reports a path that does not exist and a library that lacks one
 * function, and checks that a complete library resolves every function. The test libraries are
 * found in the folder of the running test program. A failed load leaves every function pointer in
 * Api() null and puts the path and the reason into strError. A successful load fills all 38
 * entries that TORV_FOR_EACH_FUNCTION lists.
 */
#include "TorvLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The libraries built for these tests lie beside the test program.
std::string BinFolder() {
    // readlink does not end the text with a NUL, so only n bytes are used. On failure n is -1, the
    // string is empty, and rfind's npos + 1 wraps to 0, which gives an empty folder.
    char szPath[4096];
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    std::string strPath(szPath, n > 0 ? static_cast<std::size_t>(n) : 0);
    return strPath.substr(0, strPath.rfind('/') + 1);
}

} // namespace

TEST(TorvLoader, MissingFileNamesTheFileAndTheReason) {
    CTorvLibrary library;
    std::string strError;
    const std::string strPath = BinFolder() + "no-such-folder/libTORV.so";
    EXPECT_FALSE(library.Load(strPath, strError));
    EXPECT_NE(strError.find(strPath), std::string::npos) << strError;
    // The reason comes from the system's text for a missing file.
    EXPECT_NE(strError.find("No such file"), std::string::npos) << strError;
    EXPECT_EQ(library.Api().TORVOpen, nullptr);
}

TEST(TorvLoader, MissingFunctionIsNamedAndNothingIsResolved) {
    CTorvLibrary library;
    std::string strError;
    // This library lacks only TORVGetDebugStream.
    const std::string strPath = BinFolder() + "libvz_stub_torv_no_stream.so";
    EXPECT_FALSE(library.Load(strPath, strError));
    EXPECT_NE(strError.find(strPath), std::string::npos) << strError;
    EXPECT_NE(strError.find("TORVGetDebugStream"), std::string::npos) << strError;
    // Loading is all or nothing: functions that the library does have, such as TORVGetVersion,
    // stay null too.
    EXPECT_EQ(library.Api().TORVGetVersion, nullptr);
    EXPECT_EQ(library.Api().TORVOpen, nullptr);
}

TEST(TorvLoader, CompleteLibraryResolvesAll38Functions) {
    CTorvLibrary library;
    std::string strError;
    ASSERT_TRUE(library.Load(BinFolder() + "libvz_stub_torv_full.so", strError)) << strError;
    int nResolved = 0;
// Adds 1 for each pointer that is not null; the bool converts to 0 or 1.
#define COUNT_RESOLVED(name) nResolved += library.Api().name != nullptr;
    TORV_FOR_EACH_FUNCTION(COUNT_RESOLVED)
#undef COUNT_RESOLVED
    EXPECT_EQ(nResolved, 38);
    // The full test library's TORVOpen answers true.
    EXPECT_TRUE(library.Api().TORVOpen());
}
