// A recording played in the window: its lines found once when it is opened,
// then handed to the acquisition core as the device library would hand over
// "All Ready Data", at the pace of a clock and a speed, paused, or moved to any
// line. The core frames it along its own fetch path, so everything fed by the
// fetches sees the recording as it saw the device.
#pragma once

#include "JournalFollower.h"
#include "RecordingPlayback.h"
#include "RecordingStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Lines per second at x1 when the recording does not tell its own rate.
inline constexpr double PLAYBACK_NOMINAL_LINE_RATE = 1000;
// The speed that offers the whole rest of the recording at every fetch.
inline constexpr double PLAYBACK_AS_FAST_AS_POSSIBLE = 0;

class CRecordingPlayer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    CRecordingPlayer() = default;
    CRecordingPlayer(const CRecordingPlayer&) = delete;
    CRecordingPlayer& operator=(const CRecordingPlayer&) = delete;

    // Index, then Start.
    bool Open(const std::vector<std::string>& operands, std::string& strError);

    // The slow part of opening, on any thread but the one fetching: finds the
    // files the operands name (a folder stands for its recordings), every line
    // and the journal's events; false with a one-line reason when a file is
    // missing or unreadable, the files are no recording the framing rule reads
    // whole, the journal cannot be read, or Cancel was called.
    bool Index(const std::vector<std::string>& operands, std::string& strError);
    // From any thread: Index gives up soon.
    void Cancel() { m_bCancel = true; }
    // How far Index has come, from any thread: bytes read of those to read.
    uint64_t IndexedBytes() const { return m_nIndexedBytes + m_nJournalBytesRead; }
    uint64_t BytesToIndex() const { return m_nBytesToIndex; }

    // Called by Index before each read of the recording (tests hold it there).
    std::function<void()> m_onIndexStep;

    // After Index succeeded, on the thread that fetches: the library's
    // functions become the recording's and it stands, paused, at line 1.
    bool Start(std::string& strError);

    // The functions the core fetches through; only after Start succeeded.
    const TorvApi& Api() const { return m_playback->Api(); }
    const CRecordingStream& Stream() const { return m_stream; }
    // The recording's lines, each between two markers, as the core frames them.
    uint64_t Lines() const { return m_nLines; }
    // The newest line framed from what was handed over: the line shown.
    uint64_t Position() const;
    bool AtEnd() const { return m_stream.RemainingBytes() == 0; }
    // Why reading the recording failed; empty while nothing has.
    const std::string& Error() const { return m_playback->Error(); }

    bool Playing() const { return m_bPlaying; }
    void Play();
    void Pause();
    // A factor of the line rate, or PLAYBACK_AS_FAST_AS_POSSIBLE.
    void SetSpeed(double dFactor);
    double Speed() const { return m_dSpeed; }
    // Lines per second at x1.
    void SetLineRate(double dLinesPerSecond);
    double LineRate() const { return m_dLineRate; }

    // The journal beside the recording's first file, followed as it plays:
    // the events reached since the last call, one line of text each.
    std::vector<std::string> TakeJournalEvents();
    const CJournalFollower& Journal() const { return m_journal; }
    // Why the journal could not be read; empty when it was or there is none.
    const std::string& JournalProblem() const { return m_strJournalProblem; }

    // Line nLine (1 to Lines()) becomes the newest one: the lines before it
    // that the line store holds, up to it, are handed over at once, whether
    // playing or not, and the playback goes on after it. False with a reason
    // when the files cannot be read there.
    bool SeekToLine(uint64_t nLine, std::string& strError);
    // The lines a seek hands over at once are still to be fetched.
    bool Filling() const { return m_stream.Offset() < m_nFillUntil && Error().empty(); }

    // Called, on the thread that fetches, when a read of the recording fails
    // during a fetch: Error() says why.
    std::function<void()> m_onReadFailure;

    // The clock that paces the lines (replaceable in tests).
    TimePoint (*m_pfnNow)() = &std::chrono::steady_clock::now;

private:
    bool FindLines(std::string& strError);
    // Where marker nMarker (1 to Lines() + 1) begins, in bytes.
    bool MarkerOffset(uint64_t nMarker, uint64_t& nOffset, std::string& strError);
    // The first line a seek to nLine hands over.
    uint64_t FillStart(uint64_t nLine) const;
    // The most bytes the clock lets out now.
    uint64_t PacedBytes() const;
    // The pace is counted again from this moment and this place.
    void Anchor();

    CRecordingStream m_stream;
    // Made once the recording has started, so that a recording that fails
    // leaves the library's functions with the one playing.
    std::optional<CRecordingPlayback> m_playback;
    // Marker 1, then every kIndexStride-th marker and the first after every
    // kIndexBytes: a marker is found by scanning a few MiB at most.
    struct IndexEntry {
        uint64_t nMarker = 0;
        uint64_t nOffset = 0;
    };
    std::vector<IndexEntry> m_index;
    uint64_t m_nLines = 0;
    uint64_t m_nFirstRecordingLines = 0; // the lines of the files the journal is for
    double m_dBytesPerLine = 0;
    std::atomic<bool> m_bCancel = false;
    std::atomic<uint64_t> m_nIndexedBytes = 0;
    std::atomic<uint64_t> m_nJournalBytesRead = 0;
    std::atomic<uint64_t> m_nBytesToIndex = 0;

    uint64_t m_nBaseLine = 1;  // the first line handed over since the last seek
    uint64_t m_nFillUntil = 0; // the byte a seek hands over at once
    bool m_bPlaying = false;
    double m_dSpeed = 1;
    double m_dLineRate = PLAYBACK_NOMINAL_LINE_RATE;
    CJournalFollower m_journal;
    std::string m_strJournalProblem;
    TimePoint m_anchorTime;
    uint64_t m_nAnchorOffset = 0;
};
