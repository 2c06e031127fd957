// When the disk is slower than the stream the writer's queue fills up. The
// recorder then leaves lines out, whole: it stops at the start of a line and
// goes on at the start of a later one, once half the queue is free again, and
// counts the lines it left out. The files then hold only whole lines, and the
// lines in them plus the count are the lines that arrived.
//
// In the stream a line starts at its marker (0xAAAA 0x5555); image by image
// each stretch the recorder is given is one line.
#include "Acquisition.h"
#include "JournalEvent.h"
#include "LineMarker.h"
#include "StreamHealthText.h"

#include <algorithm>

namespace {
// Room kept in the queue so that a line begun in it can be finished there.
constexpr std::size_t kReserveBytes = 1024 * 1024;
} // namespace

std::size_t CAcquisition::RecordReserveSamples() const {
    return std::min(kReserveBytes, m_recordWriter.QueueBytes() / 8) / 2;
}

// Recording goes on once half the queue is free, so that it does not flap on
// and off at the edge.
bool CAcquisition::RecordQueueHasRoom() const {
    return m_recordWriter.FreeBytes() >= m_recordWriter.QueueBytes() / 2;
}

void CAcquisition::RecordStretch(int nPos, int nSamples, bool bOneLine) {
    while (nSamples > 0) {
        if (m_bRecordDropping) {
            const int nLeftOut = bOneLine ? SkipLine(nSamples) : SkipToLineStart(nPos, nSamples);
            nPos = RingPos(nPos + nLeftOut);
            nSamples -= nLeftOut;
            continue;
        }
        const std::size_t nFree = m_recordWriter.FreeBytes() / 2;
        const std::size_t nReserve = bOneLine ? 0 : RecordReserveSamples();
        if (static_cast<std::size_t>(nSamples) + nReserve <= nFree) {
            WriteRun(nPos, nSamples);
            return;
        }
        // Full: what fits is kept up to the last line start in it, and that
        // line is the first one left out. A line longer than the room (a
        // stream without markers) is cut where the room ends.
        const int nFit = static_cast<int>(std::min<std::size_t>(nSamples, nFree));
        const int nCut = bOneLine ? -1 : LastLineStart(nPos, nFit);
        if (nCut < 0 && !bOneLine && nFit == nSamples) {
            WriteRun(nPos, nSamples); // the line goes on in the reserve
            return;
        }
        const int nKeep = nCut >= 0 ? nCut : bOneLine ? 0 : nFit;
        if (nKeep > 0)
            WriteRun(nPos, nKeep);
        m_bRecordDropping = true;
        m_wDropCarry = 0;
        int nLeftOut = nKeep;
        if (bOneLine || nCut >= 0) {
            ++m_nLinesLeftOut;
            nLeftOut = bOneLine ? nSamples : nCut + 2;
        }
        nPos = RingPos(nPos + nLeftOut);
        nSamples -= nLeftOut;
    }
}

// The offset of the last marker lying whole in the first nSamples, or -1.
int CAcquisition::LastLineStart(int nPos, int nSamples) const {
    const uint16_t* p = g_wSampleRing + nPos;
    int nLast = -1;
    for (int i = 0; i < nSamples - 1;) {
        const int k = FindLineMarker(p + i, nSamples - 1 - i);
        if (k < 0)
            break;
        nLast = i + k;
        i += k + 2;
    }
    return nLast;
}

// Counts the lines starting in the stretch until one starts with room in the
// queue; returns the samples left out before it (all of them when none does).
int CAcquisition::SkipToLineStart(int nPos, int nSamples) {
    const uint16_t* p = g_wSampleRing + nPos;
    if (m_wDropCarry == LINE_MARKER_FIRST && p[0] == LINE_MARKER_SECOND)
        ++m_nLinesLeftOut; // a marker across the end of the last stretch
    m_wDropCarry = 0;
    const bool bRoom = RecordQueueHasRoom();
    for (int i = 0; i < nSamples - 1;) {
        const int k = FindLineMarker(p + i, nSamples - 1 - i);
        if (k < 0)
            break;
        if (bRoom) {
            m_bRecordDropping = false;
            return i + k;
        }
        ++m_nLinesLeftOut;
        i += k + 2;
    }
    m_wDropCarry = p[nSamples - 1];
    return nSamples;
}

int CAcquisition::SkipLine(int nSamples) {
    if (RecordQueueHasRoom()) {
        m_bRecordDropping = false;
        return 0;
    }
    ++m_nLinesLeftOut;
    return nSamples;
}

// Once when lines are first left out, and at the stop when more were since;
// at the end again when the writer thread lost lines too.
void CAcquisition::SayLinesNotRecorded(uint64_t nLines, bool bEnded) {
    if (nLines <= m_nLinesNotRecordedSaid)
        return;
    m_nLinesNotRecordedSaid = nLines;
    const std::string strLines = GroupedNumber(nLines) + " lines not recorded";
    const std::string strText = bEnded                    ? "Recording ended with " + strLines
                                : m_nRecordOpenError != 0 ? "No recording file could be created in time: " + strLines
                                                          : "Disk too slow: " + strLines;
    SayRecorderProblem(std::wstring(strText.begin(), strText.end()), JournalKind::kDiskFailure);
}
