// A journal followed as its recording plays: events in turn, and a journal
// too long to show whole passed over in counted stretches.
#include "JournalFollower.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// "line 1234  ..." to 1234.
uint64_t LineOfText(const std::string& strText) {
    return std::stoull(strText.substr(5));
}

} // namespace

// As fast as it goes, 50,000 lines come in one step: the first events are
// shown, the bulk passed over and counted, and the last ones shown again,
// in order, up to the line reached and no further.
TEST(JournalFollower, EventsReachedInBulkArePassedOverAndCounted) {
    const CTempFolder folder;
    const fs::path path = folder.Path() / "a.journal";
    {
        std::ofstream journal(path, std::ios::binary);
        for (int n = 0; n < 100000; ++n)
            journal << R"({"time":"2026-12-14T17:30:37.000Z","line":)" << n
                    << R"(,"event":"debug_text","text":"x"})"
                    << "\n";
    }
    CJournalFollower follower;
    std::atomic<bool> bCancel = false;
    std::atomic<uint64_t> nRead = 0;
    std::string strError;
    ASSERT_TRUE(follower.Index(path, 100000, bCancel, nRead, strError)) << strError;
    EXPECT_EQ(nRead, fs::file_size(path));
    EXPECT_EQ(follower.PaceProblem(),
              "journal " + path.string() +
                  " line 100000: the last event in place is not later than the first");
    ASSERT_TRUE(follower.Seek(0, strError)) << strError;

    uint64_t nShown = 0, nPassed = 0, nLast = 0;
    for (std::vector<std::string> texts = follower.Take(50000, false); !texts.empty();
         texts = follower.Take(50000, false)) {
        for (const std::string& strText : texts) {
            if (strText.rfind("... ", 0) == 0) {
                EXPECT_GT(nShown, 0u) << "the first events are shown";
                std::string strCount = strText.substr(4, strText.find(' ', 4) - 4);
                std::erase(strCount, ',');
                nPassed += std::stoull(strCount);
                EXPECT_EQ(strText, "... " + strCount.insert(strCount.size() - 3, ",") +
                                       " events passed over");
                continue;
            }
            const uint64_t nLine = LineOfText(strText);
            EXPECT_EQ(nLine, nShown + nPassed) << "in turn";
            ++nShown;
            nLast = nLine;
        }
    }
    EXPECT_EQ(nShown + nPassed, 50001u) << "every event up to line 50,000, once";
    EXPECT_EQ(nLast, 50000u);
    EXPECT_LT(nShown, 5000u) << "the bulk passed over";
}
