// Entries of the replay setting that are not regular files are refused with
// the reason before anything is opened: opening a pipe waits for a writer that
// may never come, and a folder or a device holds no recording.
#include "ReplayFiles.h"
#include "TestRecordings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ReplaySetting, EntriesThatAreNotRegularFilesAreRefused) {
    CTempFolder withPipe;
    const std::string strPipe = (withPipe.Path() / "2026.12.14_4.34.49.dat").string();
    ASSERT_EQ(::mkfifo(strPipe.c_str(), 0600), 0);
    withPipe.Write("2026.12.14_4.34.50.dat", StreamOf({{1, 2, 3}}));
    CTempFolder withFolder;
    const std::string strInner = (withFolder.Path() / "2026.12.14_4.34.49.dat").string();
    std::filesystem::create_directory(strInner);

    const struct {
        std::string strValue;
        std::string strProblem;
    } cases[] = {
        {strPipe, strPipe + " is not a regular file"},
        {withPipe.Path().string(), strPipe + " is not a regular file"},
        {withFolder.Path().string(), strInner + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strValue);
        std::string strProblem;
        EXPECT_TRUE(ResolveReplayFiles(c.strValue, strProblem).empty());
        EXPECT_EQ(strProblem, c.strProblem);
    }
}

} // namespace
