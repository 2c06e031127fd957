// The simulator's settings for tests and benchmarks, read from environment
// variables beginning with TORVSIM_ when the driver is initialised (see README).
#pragma once

#include "SensorParameters.h"
#include "TorvFunctionIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class LinePacing {
    DeviceTiming,      // line period from the registers, in real time
    FixedRate,         // a fixed number of lines per second
    AsFastAsHostTakes, // whatever the host asks for is ready
};

enum class SceneKind {
    Conveyor, // objects passing on a belt
    Flat,     // the same light on every pixel, for measurements
};

inline constexpr double kDefaultFlatPhotonsPerUs = 100.0;

inline constexpr std::size_t kDefaultQueueBytes = 64u << 20;
inline constexpr std::size_t kMinQueueBytes = 4u << 10;
// The host keeps only bits 1 to 29 of the ready count.
inline constexpr std::size_t kMaxQueueBytes = 512u << 20;

struct SimSettings {
    LinePacing pacing = LinePacing::DeviceTiming;
    double dFixedLinesPerSecond = 0;
    std::size_t nQueueBytes = kDefaultQueueBytes;
    bool bQueueBytesGiven = false; // TORVSIM_QUEUE_BYTES fixes the queue's size
    std::array<double, kTorvFunctionCount> failProbability{};
    bool bSeedGiven = false;
    uint64_t nSeed = 0;
    std::string strCaptureFolder; // empty: the program's folder
    // The recording whose lines the sensor delivers, its files in order;
    // empty: lines are made.
    std::vector<std::string> replayFiles;
    // TORVSIM_UNPLUG: the cable is pulled this many seconds after an open, or
    // as a given call of a library function begins, and, when the second
    // value is given, plugged in again that many seconds after the pull;
    // none: it stays in, or once pulled stays out.
    std::optional<double> unplugSeconds;
    struct UnplugAtCall {
        TorvFn fn;
        uint64_t nCall; // 1 for the function's first call since the driver was initialised
    };
    std::optional<UnplugAtCall> unplugAtCall;
    std::optional<double> replugSeconds;
    SceneKind scene = SceneKind::Conveyor;
    double dFlatPhotonsPerUs = kDefaultFlatPhotonsPerUs; // per pixel, at 100 % light
    SensorParameters sensor;
};

// Reads the settings from "NAME=value" entries, ignoring names without the
// TORVSIM_ prefix. Each entry it cannot use is described in problems and left
// at its default.
SimSettings ParseSimSettings(const std::vector<std::string>& environment,
                             std::vector<std::string>& problems);

// One second of the longest lines at the given rate, at most the largest queue.
std::size_t OneSecondOfLinesBytes(double dLinesPerSecond);

// The queue's size for capture at dLinesPerSecond: one second of the longest
// lines, never less than the default nor more than the host can count; the
// setting, when given, instead.
std::size_t WantedQueueBytes(const SimSettings& settings, double dLinesPerSecond);

// The process's environment as "NAME=value" entries.
std::vector<std::string> ProcessEnvironment();

// One line for the debug text: pacing, queue size, replay, pulled cable,
// scene and sensor, injected failures.
std::string DescribeSettings(const SimSettings& settings);
