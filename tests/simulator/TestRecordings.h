// Recordings made by the tests: lines laid out as the program records the
// stream (markers, then samples, little-endian), written into files of a
// temporary folder that is removed again.
#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using SampleLine = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::vector<uint16_t>& samples) {
    Bytes bytes;
    for (const uint16_t nSample : samples) {
        bytes.push_back(static_cast<uint8_t>(nSample & 0xFF));
        bytes.push_back(static_cast<uint8_t>(nSample >> 8));
    }
    return bytes;
}

// Each line as it travels: the marker pair, then its samples.
inline Bytes StreamOf(const std::vector<SampleLine>& lines) {
    std::vector<uint16_t> samples;
    for (const SampleLine& line : lines) {
        samples.push_back(0xAAAA);
        samples.push_back(0x5555);
        samples.insert(samples.end(), line.begin(), line.end());
    }
    return BytesOf(samples);
}

inline Bytes Joined(const std::vector<Bytes>& parts) {
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The lines as the replay delivers them: at most 512 samples each.
inline std::vector<SampleLine> CutTo512(std::vector<SampleLine> lines) {
    for (SampleLine& line : lines)
        if (line.size() > 512)
            line.resize(512);
    return lines;
}

// The bytes cut into consecutive files at the given offsets, named as the
// recorder names the files it begins within one second.
inline std::vector<std::string> WriteRecording(const CTempFolder& folder, const Bytes& bytes,
                                               const std::vector<std::size_t>& cuts) {
    std::vector<std::string> files;
    std::size_t nFrom = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t nTo = i < cuts.size() ? cuts[i] : bytes.size();
        const std::string strName =
            "2026.12.14_3.54.37" + (i == 0 ? std::string() : "_" + std::to_string(i + 1)) + ".dat";
        files.push_back(
            folder.Write(strName, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(nTo))));
        nFrom = nTo;
    }
    return files;
}

// Lines of the given lengths with samples that differ from line to line and
// never hold 0xAAAA, so that no marker pair appears inside a line.
inline std::vector<SampleLine> VariedLines(const std::vector<std::size_t>& lengths) {
    std::vector<SampleLine> lines;
    uint32_t nState = 12345;
    for (const std::size_t nLength : lengths) {
        SampleLine line(nLength);
        for (uint16_t& nSample : line) {
            nState = nState * 1103515245u + 12345u;
            nSample = static_cast<uint16_t>(nState >> 16);
            if (nSample == 0xAAAA)
                nSample = 0xAAAB;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
