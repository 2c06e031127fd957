// Timing for the benchmarks: the median of many runs of one operation, so that a
// figure and its reference, measured in the same run, compare on a noisy machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

template <typename Operation> double MedianSeconds(int nRuns, Operation&& operation) {
    operation(); // warm caches and page tables
    std::vector<double> seconds;
    seconds.reserve(nRuns);
    for (int i = 0; i < nRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        const auto stop = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + nRuns / 2, seconds.end());
    return seconds[nRuns / 2];
}
