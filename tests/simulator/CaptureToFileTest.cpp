// Capture to file through the library: progress, the file's content, failures.
#include "SimulatorLibrary.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// What the progress function saw; it runs on the capturing thread.
std::vector<int> g_percents;
// The device state read during each progress call, kept in step with g_percents.
std::vector<int> g_statesDuringCapture;
// At -1 the close never fires, because the reported percents run from 0 to 100.
int g_nClosePercent = -1;

// Records each percent and the device state at that moment, and closes the device once the chosen
// percent is reached.
void RecordProgress(int nPercent) {
    g_percents.push_back(nPercent);
    int nState = -1;
    Torv().TORVGetDeviceState(&nState);
    g_statesDuringCapture.push_back(nState);
    if (nPercent == g_nClosePercent)
        Torv().TORVClose();
}

class CaptureToFile : public ::testing::Test {
protected:
    // The globals outlive each test, so they are cleared before every one.
    void SetUp() override {
        g_percents.clear();
        g_statesDuringCapture.clear();
        g_nClosePercent = -1;
    }

    // Points the simulator's capture output at the temporary folder and sets its line rate.
    std::vector<SimSetting> Settings(const char* szLineRate) const {
        return {{"TORVSIM_CAPTURE_DIR", m_folder.string()}, {"TORVSIM_LINE_RATE", szLineRate}};
    }

    // The one file written, whole.
    std::vector<uint8_t> WrittenFile() const {
        // Every entry in the folder is gathered, so any extra file shows up as a failure.
        const std::vector<fs::path> files{fs::directory_iterator(m_folder),
                                          fs::directory_iterator()};
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1)
            return {};
        EXPECT_EQ(files[0].extension(), ".lines");
        // rfind with position 0 returns 0 only when the name begins with the prefix.
        EXPECT_EQ(files[0].filename().string().rfind("TORVCapture_", 0), 0u);
        std::ifstream in(files[0], std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
};

// Reads 4 bytes at offset nAt in host byte order; the caller must keep nAt + 4 within the size.
uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t nAt) {
    uint32_t nValue = 0;
    std::memcpy(&nValue, bytes.data() + nAt, 4);
    return nValue;
}

std::vector<int> AllPercents() {
    std::vector<int> percents(101);
    for (int i = 0; i <= 100; ++i)
        percents[static_cast<std::size_t>(i)] = i;
    return percents;
}

TEST_F(CaptureToFile, WritesTheLinesAsTheyArriveWithEveryPercentInOrder) {
    OpenDevice(Settings("200000"));
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVSetPixelMode(0);
    // The call returns 1 on success, and the progress callback runs before it returns.
    ASSERT_EQ(Torv().TORVCaptureToFile(1000, &RecordProgress), 1);
    EXPECT_EQ(g_percents, AllPercents());
    for (std::size_t i = 0; i < g_statesDuringCapture.size(); ++i)
        ASSERT_EQ(g_statesDuringCapture[i], 4) << "at " << g_percents[i] << " %";
    int nState = -1;
    Torv().TORVGetDeviceState(&nState);
    EXPECT_EQ(nState, 2); // the sensor ran for the file only

    const std::vector<uint8_t> file = WrittenFile();
    // Each record is an 8-byte header, holding the line number and the sample count, plus 256
    // samples of 2 bytes, which makes 520 bytes.
    const std::size_t nRecordBytes = 8 + 2 * 256;
    // The file header is 16 bytes: "TORVLINE", a word holding 1, and the line count. In total that
    // is 16 + 1000 × 520 = 520016 bytes.
    ASSERT_EQ(file.size(), 16 + 1000 * nRecordBytes);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TORVLINE");
    EXPECT_EQ(Word(file, 8), 1u);
    EXPECT_EQ(Word(file, 12), 1000u);
    const uint32_t nFirst = Word(file, 16);
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::size_t nAt = 16 + i * nRecordBytes;
        // Line numbers go up by one from the first record, with no gaps.
        ASSERT_EQ(Word(file, nAt), nFirst + i);
        ASSERT_EQ(Word(file, nAt + 4), 256u);
        std::vector<uint16_t> line(256);
        // The 512 bytes after the record header are the line's 256 samples.
        std::memcpy(line.data(), file.data() + nAt + 8, 512);
        ASSERT_TRUE(IsPatternLine(line.data(), 256));
        ASSERT_EQ(PatternNumber(line.data()), nFirst + i);
    }
    EXPECT_NE(TakeDebugText().find("Capture to file ended: 1000 lines"), std::string::npos);
}

TEST_F(CaptureToFile, FewerLinesThanPercentsStillReportEachPercentOnce) {
    OpenDevice(Settings("host"));
    // With only 7 lines, every percent from 0 to 100 must still be reported once.
    ASSERT_EQ(Torv().TORVCaptureToFile(7, &RecordProgress), 1);
    EXPECT_EQ(g_percents, AllPercents());
    EXPECT_EQ(Word(WrittenFile(), 12), 7u);
}

TEST_F(CaptureToFile, FailsWithoutAnOpenDeviceOrAWritableFolder) {
    // The driver is restarted without opening the device, so the capture must fail.
    RestartDriver(Settings("host"));
    EXPECT_EQ(Torv().TORVCaptureToFile(10, &RecordProgress), 0);

    // With a missing capture folder the file cannot be created, and the failure goes to the debug
    // text.
    OpenDevice({{"TORVSIM_CAPTURE_DIR", (m_folder / "missing").string()}});
    EXPECT_EQ(Torv().TORVCaptureToFile(10, &RecordProgress), 0);
    EXPECT_NE(TakeDebugText().find("cannot create"), std::string::npos);
    // A request for zero lines fails as well.
    EXPECT_EQ(Torv().TORVCaptureToFile(0, &RecordProgress), 0);
    // None of the failing calls ever reached the progress callback.
    EXPECT_TRUE(g_percents.empty());
}

TEST_F(CaptureToFile, ClosingTheDeviceEndsItAsAFailure) {
    OpenDevice(Settings("host"));
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVSetPixelMode(0);
    // The device is closed from inside the callback at 50 %.
    g_nClosePercent = 50;
    // 20000 lines keep the capture running long enough to reach 50 % before the close.
    EXPECT_EQ(Torv().TORVCaptureToFile(20000, &RecordProgress), 0);
    EXPECT_GE(g_percents.back(), 50);
    EXPECT_LT(g_percents.back(), 100);
    // The line count in the header stays 0 when the capture does not complete.
    EXPECT_EQ(Word(WrittenFile(), 12), 0u); // not completed
}

} // namespace
