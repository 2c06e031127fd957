// The player paced by a clock of the test's, its journal's pace included.
#include "RecordingPlayer.h"
#include "Acquisition.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kLineSamples = 256;

std::chrono::steady_clock::time_point g_now;
std::chrono::steady_clock::time_point TestNow() {
    return g_now;
}

class RecordingPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strPath = (m_folder / "2026.12.14_17.30.37.dat").string();
        std::ofstream file(m_strPath, std::ios::binary);
        for (int n = 1; n <= 2001; ++n) // 2,000 lines, and the last begun
            for (int i = 0; i < kLineSamples + 2; ++i) {
                const uint16_t w = i == 0 ? 0xAAAA : i == 1 ? 0x5555 : static_cast<uint16_t>(n);
                file.put(static_cast<char>(w & 0xFF)).put(static_cast<char>(w >> 8));
            }
    }

    // Lines 0 and nLines, with the times written as given.
    void WriteJournal(const std::string& strFirst, const std::string& strLast, uint64_t nLines) {
        std::ofstream journal(JournalPathFor(m_strPath), std::ios::binary);
        journal << R"({"time":")" << strFirst << R"(","line":0,"event":"capture_started"})"
                << "\n"
                << R"({"time":")" << strLast << R"(","line":)" << nLines
                << R"(,"event":"capture_stopped"})"
                << "\n";
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    std::string m_strPath;
};

} // namespace

// Half a second at x1 and 1,000 lines/s hands over 500 lines after the one
// shown; a rate far beyond any number of bytes hands over the rest, and no
// more.
TEST_F(RecordingPlayerTest, TheClockPacesTheLines) {
    CRecordingPlayer player;
    player.m_pfnNow = &TestNow;
    std::string strError;
    ASSERT_TRUE(player.Open({m_strPath}, strError)) << strError;
    EXPECT_EQ(player.Lines(), 2000u);
    EXPECT_DOUBLE_EQ(player.LineRate(), PLAYBACK_NOMINAL_LINE_RATE) << "no journal";
    CAcquisition acq(player.Api());
    acq.m_pfnNow = &StillClock;
    acq.FetchAllReadyData(); // line 1, as a seek hands it over
    EXPECT_EQ(player.Position(), 1u);
    player.Play();
    g_now += std::chrono::milliseconds(500);
    acq.FetchAllReadyData();
    EXPECT_EQ(player.Position(), 501u);
    EXPECT_EQ(acq.m_nLineCount, 501u);

    player.SetLineRate(1e300);
    g_now += std::chrono::hours(24);
    acq.FetchAllReadyData();
    EXPECT_TRUE(player.AtEnd());
    EXPECT_EQ(player.Position(), 2000u);
}

// 1,500 lines in 1.5 s are 1,000 lines/s; read as whole seconds, as a decimal
// comma would have them, 1,500.
TEST_F(RecordingPlayerTest, TheJournalsPaceIsReadWhateverTheLocale) {
    WriteJournal("2026-12-14T17:30:37.123Z", "2026-12-14T17:30:38.623Z", 1500);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale";
    CRecordingPlayer player;
    std::string strError;
    const bool bOpened = player.Open({m_strPath}, strError);
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(bOpened) << strError;
    EXPECT_NEAR(player.LineRate(), 1000, 1e-6);
    EXPECT_EQ(player.Journal().PaceProblem(), "");
}

// An event at more lines than the recording holds tells no pace: the default,
// and the reason.
TEST_F(RecordingPlayerTest, AJournalPastTheRecordingTellsNoPace) {
    WriteJournal("2026-12-14T17:30:37.000Z", "2026-12-14T17:30:39.000Z", 9000000);
    CRecordingPlayer player;
    std::string strError;
    ASSERT_TRUE(player.Open({m_strPath}, strError)) << strError;
    EXPECT_DOUBLE_EQ(player.LineRate(), PLAYBACK_NOMINAL_LINE_RATE);
    EXPECT_EQ(player.Journal().PaceProblem(),
              "journal " + JournalPathFor(m_strPath).string() +
                  " line 2: event at line 9,000,000, past the recording's 2,000 lines");
}
