// The whole window against the bundled simulator as an operator drives it:
// the test pattern captured and recorded through all ready data, a stretch of
// image by image, the oscilloscope and the register dump in between. The
// rolling recording files, joined in the order they were written, must hold
// the pattern's lines in order.
#include "EventWait.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "RecordingNames.h"
#include "SimulatorLibrary.h"
#include "TempFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLineSamples = 512; // the sensor's power-up width

std::vector<uint16_t> JoinedSamples(const std::vector<fs::path>& files) {
    std::vector<char> bytes;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(bytes.size() % 2, 0u) << "the files end on a whole sample";
    std::vector<uint16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The samples between marker pairs; the first piece precedes the first marker,
// the last one follows the last.
std::vector<std::vector<uint16_t>> SplitAtMarkers(const std::vector<uint16_t>& samples) {
    std::vector<std::vector<uint16_t>> pieces(1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i + 1 < samples.size() && samples[i] == 0xAAAA && samples[i + 1] == 0x5555) {
            pieces.emplace_back();
            ++i;
        } else {
            pieces.back().push_back(samples[i]);
        }
    }
    return pieces;
}

// Whole pattern lines with consecutive numbers, one after another.
::testing::AssertionResult ConsecutivePatternLines(const uint16_t* pSamples, std::size_t nLines,
                                                   uint32_t nFirstNumber) {
    for (std::size_t n = 0; n < nLines; ++n) {
        const uint16_t* pLine = pSamples + n * kLineSamples;
        if (!IsPatternLine(pLine, kLineSamples))
            return ::testing::AssertionFailure() << "line " << n << " is not a pattern line";
        if (PatternNumber(pLine) != nFirstNumber + n)
            return ::testing::AssertionFailure()
                   << "line " << n << " has number " << PatternNumber(pLine) << ", expected "
                   << nFirstNumber + n;
    }
    return ::testing::AssertionSuccess();
}

// What the recording must show:
// - all ready data: one pattern line between each two markers, numbered one
//   after the other;
// - the switch to image by image: the line that all ready data had begun is
//   dropped by the device, so its start may stand alone before the unmarked
//   whole lines; they go on at most one number later;
// - back to all ready data: the next marked line follows the last unmarked one
//   directly.
// The pieces before the first and after the last marker are parts of lines
// and are only bounded in length.
void ExpectPatternRecording(const std::vector<uint16_t>& samples) {
    const std::vector<std::vector<uint16_t>> pieces = SplitAtMarkers(samples);
    ASSERT_GE(pieces.size(), 3u) << "no complete line was recorded";
    EXPECT_LE(pieces.front().size(), kLineSamples + 1u);
    EXPECT_LE(pieces.back().size(), kLineSamples + 1u);

    int nSwitches = 0;
    std::size_t nMarkedLines[2] = {0, 0};
    std::size_t nUnmarkedLines = 0;
    bool bNumberKnown = false;
    uint32_t nNext = 0;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::vector<uint16_t>& piece = pieces[i];
        if (piece.size() == kLineSamples) {
            ASSERT_TRUE(ConsecutivePatternLines(piece.data(), 1,
                                                bNumberKnown ? nNext : PatternNumber(piece.data())))
                << "marked line " << i;
            nNext = PatternNumber(piece.data()) + 1;
            bNumberKnown = true;
            ++nMarkedLines[nSwitches];
            continue;
        }
        ASSERT_EQ(nSwitches, 0) << "a second unmarked stretch at piece " << i;
        ++nSwitches;
        const std::size_t nBegun = piece.size() % kLineSamples;
        const std::size_t nLines = piece.size() / kLineSamples;
        ASSERT_GT(nLines, 0u) << "image by image recorded no line";
        const uint16_t* pLines = piece.data() + nBegun;
        const uint32_t nFirst = PatternNumber(pLines);
        EXPECT_TRUE(nFirst == nNext || nFirst == nNext + 1)
            << "after line " << nNext - 1 << " image by image began at " << nFirst;
        ASSERT_TRUE(ConsecutivePatternLines(pLines, nLines, nFirst)) << "unmarked lines";
        nUnmarkedLines = nLines;
        nNext = nFirst + static_cast<uint32_t>(nLines);
    }
    EXPECT_EQ(nSwitches, 1) << "the image by image stretch is missing";
    EXPECT_GT(nMarkedLines[0], 100u) << "all ready data before image by image";
    EXPECT_GT(nUnmarkedLines, 100u) << "image by image";
    EXPECT_GT(nMarkedLines[1], 100u) << "all ready data after image by image";
}

TEST(WholeWindow, RecordsThePatternThroughBothFetchModesTheOscilloscopeAndTheRegisterDump) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    // Fast enough for several rolling files, slow enough for an offscreen run.
    ::setenv("TORVSIM_LINE_RATE", "8000", 1);
    {
        CMainFrame frame(Torv());
        g_strAppFolder = folder.string() + "/"; // the recordings and the state files go there
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        CPropertiesDialog& panel = frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
        const auto Trigger = [&frame](int nId) { frame.CommandButton(nId)->trigger(); };

        // Each stretch lasts as many lines, however long they take to come.
        const auto FetchedMore = [&frame](uint64_t nLines) {
            const uint64_t nUntil = frame.m_streamStats.Lines() + nLines;
            return QTest::qWaitFor([&] { return frame.m_streamStats.Lines() >= nUntil; },
                                   kEventWaitMs);
        };

        for (int nId :
             {ID_DRIVER_INIT, ID_USB_OPEN, ID_PATTERN_GENERATOR, ID_START_CAPTURE, ID_WRITE_FILES})
            Trigger(nId);
        ASSERT_TRUE(frame.CommandButton(ID_WRITE_FILES)->isChecked());
        ASSERT_TRUE(frame.CommandButton(ID_ALL_READY_DATA)->isChecked());
        ASSERT_TRUE(FetchedMore(8000));

        Trigger(ID_IMAGE_BY_IMAGE);
        ASSERT_TRUE(FetchedMore(4000));
        Trigger(ID_ALL_READY_DATA);
        ASSERT_TRUE(FetchedMore(4000));

        Trigger(ID_OSCILLOSCOPE);
        ASSERT_TRUE(FetchedMore(2000));
        Trigger(ID_OSCILLOSCOPE);
        EXPECT_FALSE(frame.CommandButton(ID_OSCILLOSCOPE)->isChecked());

        QTest::mouseClick(qobject_cast<QAbstractButton*>(panel.GetDlgItem(IDC_READ_ALL)),
                          Qt::LeftButton);
        EXPECT_FALSE(panel.GetDlgItemText(IDC_REG_DUMP).empty());
        // Into a second file, some way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return RecordingsInWrittenOrder(folder).size() >= 2; },
                                    kEventWaitMs));
        ASSERT_TRUE(FetchedMore(1000));

        Trigger(ID_WRITE_FILES);
        EXPECT_FALSE(frame.CommandButton(ID_WRITE_FILES)->isChecked());
        frame.close();
    }
    ::unsetenv("TORVSIM_LINE_RATE");

    const std::vector<fs::path> files = RecordingsInWrittenOrder(folder);
    EXPECT_GE(files.size(), 2u) << "the recording rolls over into further files";
    ExpectPatternRecording(JoinedSamples(files));
}

} // namespace
