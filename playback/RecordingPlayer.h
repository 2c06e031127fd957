// A recording played in the window: its lines found once when it is opened,
// then handed to the acquisition core as the device library would hand over
// "All Ready Data", at the pace of a clock and a speed, paused, or moved to any
// line. The core frames it along its own fetch path, so everything fed by the
// fetches sees the recording as it saw the device.
#pragma once

#include "JournalReader.h"
#include "RecordingPlayback.h"
#include "RecordingStream.h"

#include <chrono>
#include <cstdint>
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

    // Opens the files the operands name (a folder stands for its recordings)
    // and finds every line; false with a one-line reason when a file is
    // missing or unreadable, damaged, or holds no recording. Paused at line 1.
    bool Open(const std::vector<std::string>& operands, std::string& strError);

    // The functions the core fetches through; only after Open succeeded.
    const TorvApi& Api() const { return m_playback->Api(); }
    const CRecordingStream& Stream() const { return m_stream; }
    // The recording's lines: each begins at a marker, the last runs to the end.
    uint64_t Lines() const { return m_nLines; }
    // The last line begun in what was handed over, or the line a seek went to
    // while none has been since.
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

    // The events of the journal beside the recording's first file that the
    // playback has reached since the last call: those at a line count the
    // core has framed, and at the end all that are left.
    std::vector<const JournalEvent*> TakeJournalEvents();
    const JournalContents& Journal() const { return m_journal; }
    // Why the journal could not be read; empty when it was or there is none.
    const std::string& JournalProblem() const { return m_strJournalProblem; }

    // Line nLine (1 to Lines()) is the next one handed over; false with a
    // reason when the files cannot be read there.
    bool SeekToLine(uint64_t nLine, std::string& strError);

    // The clock that paces the lines (replaceable in tests).
    TimePoint (*m_pfnNow)() = &std::chrono::steady_clock::now;

private:
    bool FindLines(std::string& strError);
    void ReadJournal();
    // The most bytes the clock lets out now.
    uint64_t PacedBytes() const;
    // The pace is counted again from this moment and this place.
    void Anchor();

    CRecordingStream m_stream;
    // Made once the recording has opened, so that a recording that fails
    // leaves the library's functions with the one playing.
    std::optional<CRecordingPlayback> m_playback;
    // The byte offset of every kIndexStride-th line's marker, from line 1.
    std::vector<uint64_t> m_index;
    uint64_t m_nLines = 0;
    double m_dBytesPerLine = 0;
    uint64_t m_nBaseLine = 1; // the line the last seek went to
    bool m_bPlaying = false;
    double m_dSpeed = 1;
    double m_dLineRate = PLAYBACK_NOMINAL_LINE_RATE;
    JournalContents m_journal;
    std::string m_strJournalProblem;
    std::size_t m_nNextEvent = 0;
    TimePoint m_anchorTime;
    uint64_t m_nAnchorOffset = 0;
};
