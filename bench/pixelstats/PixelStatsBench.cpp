// What the pixel statistics cost at the sensor's full rate: one second of
// lines (390,625 lines of 512 samples) fed to CPixelStats, as a share of one
// core, beside a plain memcpy of the same lines in the same run; and what a
// snapshot of the newest million lines with its figures takes. The per-line
// loop has an AVX2 copy chosen at run time; the line says which one ran.
//
//   vz_pixelstats_bench
#include "BenchTiming.h"
#include "PixelFigures.h"
#include "PixelStats.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kLinesPerSecond = 390625;
constexpr int kSourceLines = 4096; // as many as the line store holds

} // namespace

int main() {
    std::vector<uint16_t> source(static_cast<std::size_t>(kSourceLines) * kWidth);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 40);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] =
            static_cast<uint16_t>(20000 + 30 * static_cast<int>(i % kWidth) / 16 + noise(random));

    CPixelStats stats;
    stats.SetWidth(kWidth);
    const auto feedSecond = [&] {
        for (int t = 0; t < kLinesPerSecond; ++t)
            stats.OnLine(&source[static_cast<std::size_t>(t % kSourceLines) * kWidth], kWidth);
    };
    std::vector<uint16_t> copy(kWidth);
    const auto copySecond = [&] {
        for (int t = 0; t < kLinesPerSecond; ++t) {
            std::memcpy(copy.data(), &source[static_cast<std::size_t>(t % kSourceLines) * kWidth],
                        sizeof(uint16_t) * kWidth);
            asm volatile("" : : "r"(copy.data()) : "memory"); // keep every copy
        }
    };

    const double dStats = MedianSeconds(7, feedSecond);
    const double dCopy = MedianSeconds(7, copySecond);
    std::printf("pixel statistics (%s loop): %.1f %% of one core at full rate (%.2f ns per line)\n",
                __builtin_cpu_supports("avx2") ? "AVX2" : "baseline x86-64", 100 * dStats,
                1e9 * dStats / kLinesPerSecond);
    std::printf("memcpy of the same lines: %.1f %% of one core\n", 100 * dCopy);

    const double dSnapshot = MedianSeconds(5, [&] {
        const PixelFigures figures = ComputePixelFigures(stats.Sums(PIXEL_WINDOW_LINES));
        asm volatile("" : : "r"(figures.mean.data()) : "memory");
    });
    std::printf("snapshot of the newest %lld lines with its figures: %.1f ms\n",
                static_cast<long long>(stats.Sums(PIXEL_WINDOW_LINES).nLines), 1e3 * dSnapshot);
    return 0;
}
