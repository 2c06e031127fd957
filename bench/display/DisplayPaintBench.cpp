// Time to paint one full-HD picture of the view, the line image with every row
// showing a line and the oscilloscope with a 512-sample trace, also as the
// first paint after a resize and drawn corrected by dark and flat references,
// each beside a plain fill of a buffer of the same size measured in the same run.
#include "Acquisition.h"
#include "BenchTiming.h"
#include "LineCorrection.h"
#include "LineImage.h"
#include "ViewPainter.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr int kRuns = 101;

// Full lines of a ramp with noise; every hundredth line numbered for its tick.
void FillStore() {
    uint32_t dwNoise = 12345;
    for (int s = 0; s < LINE_STORE_SLOTS; ++s) {
        for (int i = 0; i < LINE_SLOT_SAMPLES; ++i) {
            dwNoise = dwNoise * 1664525u + 1013904223u;
            g_wLineStore[s][i] = static_cast<uint16_t>(i * 120 + (dwNoise >> 22));
        }
        g_nLineLength[s] = LINE_SLOT_SAMPLES;
        g_dwLineNumber[s] = static_cast<uint32_t>(s + 1);
    }
}

void Report(const char* szWhat, double dSeconds, double dFill) {
    std::printf("  %-40s %8.3f ms  (%.2f x plain fill)\n", szWhat, dSeconds * 1e3,
                dSeconds / dFill);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TorvApi api; // nothing is fetched: the store is filled here
    CAcquisition acq(api);
    CViewPainter painter;
    FillStore();
    acq.m_nLineIndex = 1000;
    acq.m_nBrightness = 2;

    std::vector<uint32_t> buffer(static_cast<std::size_t>(W) * H);
    uint32_t dwValue = 0xFF000000u;
    const double dFill =
        MedianSeconds(kRuns, [&] { std::fill(buffer.begin(), buffer.end(), ++dwValue); });
    const double dCoreFill = MedianSeconds(
        kRuns, [&] { FillLineImage(buffer.data(), W, W, H, acq.m_nLineIndex, acq.m_nBrightness); });
    const QSize size(W, H);
    LineCorrection correction;
    for (int i = 0; i < LINE_SLOT_SAMPLES; ++i) {
        correction.dark.push_back(static_cast<float>(100 + i % 7));
        correction.gain.push_back(1.0f + static_cast<float>(i % 13) / 100.0f);
    }
    const double dImage =
        MedianSeconds(kRuns, [&] { painter.Render(&acq, DISPLAY_SIZE_AUTO, size); });
    const double dImageCorrected =
        MedianSeconds(kRuns, [&] { painter.Render(&acq, DISPLAY_SIZE_AUTO, size, &correction); });
    acq.m_bOscilloscope = 1;
    const double dScope =
        MedianSeconds(kRuns, [&] { painter.Render(&acq, DISPLAY_SIZE_AUTO, size); });
    const double dScopeCorrected =
        MedianSeconds(kRuns, [&] { painter.Render(&acq, DISPLAY_SIZE_AUTO, size, &correction); });
    // The view's painter after its window was dragged a step: each timed paint
    // at W x H follows one at a slightly smaller size.
    const QSize smaller(W - 7, H - 5);
    std::vector<double> resized;
    for (int i = 0; i <= kRuns; ++i) {
        painter.Render(&acq, DISPLAY_SIZE_AUTO, smaller);
        const auto start = std::chrono::steady_clock::now();
        painter.Render(&acq, DISPLAY_SIZE_AUTO, size);
        resized.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    resized.erase(resized.begin()); // the first warms caches
    std::nth_element(resized.begin(), resized.begin() + kRuns / 2, resized.end());
    const double dScopeResized = resized[kRuns / 2];

    std::printf("View paint at %d x %d (median of %d; goal: each paint at most 3 x plain fill)\n",
                W, H, kRuns);
    std::printf("  %-40s %8.3f ms\n", "plain fill of W x H pixels", dFill * 1e3);
    Report("line image pixels only", dCoreFill, dFill);
    Report("line image paint (pixels + texts)", dImage, dFill);
    // Beyond the goal's reach: every row's 512 samples go through the correction.
    Report("line image paint, corrected", dImageCorrected, dFill);
    Report("oscilloscope paint (512 samples)", dScope, dFill);
    Report("oscilloscope paint, corrected", dScopeCorrected, dFill);
    Report("oscilloscope, first paint after a resize", dScopeResized, dFill);
    return buffer[W * H / 2] == 0 ? 1 : 0;
}
