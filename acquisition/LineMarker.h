// The line marker, the sample pair 0xAAAA 0x5555, and the one rule by which a
// stream of samples is cut into lines: the device's stream as the fetch takes
// it, and a recording read back by the program and by vazi-cli alike.
//
// A line is the run of samples strictly between two markers, wherever a pair
// stands. The samples before the first marker and after the last are no line.
// The fetch takes the stream into its ring in pieces of half the ring, so it
// frames a line whole, wherever the pieces fall, only while the line is at
// most LONGEST_LINE_SAMPLES long: a longer stretch without a marker,
// anywhere in a recording, is damage.
#pragma once

#include "AcquisitionBuffers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr uint16_t LINE_MARKER_FIRST = 0xAAAA;
inline constexpr uint16_t LINE_MARKER_SECOND = 0x5555;
// The most one capture call places in the ring: half of it, so that a piece
// never overwrites samples that framing and the recorder have not yet taken.
inline constexpr int FETCH_PIECE_BYTES = RING_SAMPLES; // half the ring's bytes
// The ring then holds a line's opening marker, the line, its closing marker's
// first word and a whole piece beginning with the second word, and one sample
// short of wrapping onto the opening marker.
inline constexpr uint64_t LONGEST_LINE_SAMPLES = RING_SAMPLES - FETCH_PIECE_BYTES / 2 - 4;

// The first k in [0, nStarts) with p[k] == 0xAAAA and p[k + 1] == 0x5555, or -1.
// Reads p[0] .. p[nStarts].
int FindLineMarker(const uint16_t* p, int nStarts);

// The markers lying whole in p[0] .. p[nSamples - 1].
int CountLineMarkers(const uint16_t* p, int nSamples);

// The markers of a stream fed to it in order, in pieces of any size, a pair
// split between two pieces included, and the stream's lines as the rule has
// them. Positions count samples from the stream's start.
class CMarkerTally {
public:
    // The stream's samples from nSample on are counted apart: MarkersBefore(i)
    // answers for the i-th of these places (ascending; set before feeding).
    explicit CMarkerTally(std::vector<uint64_t> places = {}) : m_places(std::move(places)) {}

    void Feed(const uint16_t* pSamples, std::size_t nSamples);

    uint64_t Samples() const { return m_nSamples; }
    uint64_t Markers() const { return m_nMarkers; }
    uint64_t Lines() const { return m_nMarkers > 0 ? m_nMarkers - 1 : 0; }
    // The samples of all lines together, the markers between them left out.
    uint64_t LineSamples() const;
    uint64_t FirstMarker() const { return m_nFirst; } // its 0xAAAA, when there is one
    uint64_t LastMarker() const { return m_nLast; }
    // Before the first marker (all of them while there is none), after the last.
    uint64_t SamplesBefore() const { return m_nMarkers > 0 ? m_nFirst : m_nSamples; }
    uint64_t SamplesAfter() const { return m_nMarkers > 0 ? m_nSamples - m_nLast - 2 : 0; }
    // The markers lying whole before the i-th place given at construction.
    uint64_t MarkersBefore(std::size_t nPlace) const;

    // Why the stream fed is not one the rule frames whole, as the rest of a
    // sentence about it ("holds no samples"); empty when it is. bEnded: the
    // whole stream was fed; otherwise only a stretch already too long counts.
    std::string Fault(bool bEnded) const;

    // Each marker's 0xAAAA as it is found, in order.
    std::function<void(uint64_t)> m_onMarker;

private:
    void FeedRun(const uint16_t* pSamples, std::size_t nSamples);
    void AddMarker(uint64_t nPos);

    struct Stretch {
        uint64_t nSamples = 0;
        uint64_t nMarkersBefore = 0;
    };
    uint64_t m_nSamples = 0;
    uint64_t m_nMarkers = 0;
    uint64_t m_nFirst = 0;
    uint64_t m_nLast = 0;
    uint16_t m_wLast = 0; // the last sample fed, for a pair split between pieces
    Stretch m_tooLong;    // the first stretch without a marker longer than a line can be
    std::vector<uint64_t> m_places;
    std::vector<uint64_t> m_markersAtPlace; // for the places passed
};
