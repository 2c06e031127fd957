// Capture to file: the sensor's next lines go to a file instead of the queue.
// The file is written outside the device's lock, so the other calls go on.
#include "NumberText.h"
#include "SimDevice.h"

#include <algorithm>

namespace {
// Lines asked for at once when the host sets the pace.
constexpr uint64_t kHostPacedChunkLines = 1024;
// The longest sleep between looks, so that a close is noticed soon.
constexpr auto kLongestWait = std::chrono::milliseconds(10);
// The shortest, so that fast lines are written in batches.
constexpr auto kShortestWait = std::chrono::milliseconds(1);
} // namespace

// Capture to file runs in three phases: under the lock it checks the request and sets up m_file
// and the line clock; outside the lock it loops, writing whatever lines CatchUp or Produce have
// put into m_file.chunk; then EndFileCapture settles the device state under the lock again.
int CSimDevice::CaptureToFile(int nLines, ProgressCallback pfnProgress) {
    constexpr TorvFn fn = TorvFn::TORVCaptureToFile;
    CCaptureFile file;
    uint64_t nSession = 0;
    SimTime began;
    {
        const auto lock = Lock();
        if (!NeedOpen(fn))
            return 0;
        if (nLines < 1)
            return Refuse(fn, "the line count must be at least 1, not " + std::to_string(nLines));
        if (m_file.bActive)
            return Refuse(fn, "a capture to file is already running");
        std::string strError;
        if (!file.Create(m_settings.strCaptureFolder.empty() ? m_strProgramFolder
                                                             : m_settings.strCaptureFolder,
                         strError))
            return Refuse(fn, strError);
        began = m_time.Now();
        // The catch-up has to come before bActive is set: lines due up to now go to the queue, and
        // only lines made after this point go to the file.
        CatchUp(began); // lines completed before now belong to the queue
        m_file.bActive = true;
        // The session number is kept both locally and in m_file, so the writer loop can tell a
        // capture that was cut short, or replaced by a newer one, from its own.
        m_file.nSession = nSession = ++m_nFileSessions;
        m_file.nWanted = static_cast<uint64_t>(nLines);
        m_file.nHanded = 0;
        m_file.nLost = 0;
        m_file.chunk.clear();
        PrepareQueue();
        // If a host capture is already running, the clock keeps its pace and the file simply takes
        // the next lines. Otherwise the clock starts only after PrepareQueue, whose memory
        // touching takes time, so began is read again.
        if (!m_lineClock.Running()) {
            began = m_time.Now(); // once the queue is ready
            m_lineClock.Start(began, LinePeriodNs());
        }
        ResetStatusWindow(began);
        Log("Capture to file begun: " + std::to_string(nLines) + " lines to " + file.Path());
    }

    if (pfnProgress != nullptr)
        pfnProgress(0);
    int nPercent = 0;
    uint64_t nWritten = 0;
    std::vector<uint8_t> chunk;
    std::string strError;
    bool bOk = true;
    while (bOk && nWritten < static_cast<uint64_t>(nLines)) {
        uint64_t nChunkLines = 0;
        SimTime wake;
        {
            const auto lock = Lock();
            // CutFileCapture clears bActive, and strCutShort holds its reason.
            if (!m_file.bActive || m_file.nSession != nSession) {
                strError = m_file.strCutShort;
                bOk = false;
                break;
            }
            const SimTime now = m_time.Now();
            CatchUp(now);
            // When the host sets the pace, lines are made on demand: at most 1024 per look, and
            // never more than are still wanted. For example, with 3000 wanted and 2500 handed, 500
            // are made.
            if (m_settings.pacing == LinePacing::AsFastAsHostTakes)
                Produce(std::min(kHostPacedChunkLines, m_file.nWanted - m_file.nHanded));
            // nHanded counts every line put into a chunk so far, so subtracting the lines already
            // written leaves this chunk's lines.
            nChunkLines = m_file.nHanded - nWritten;
            // If the replay has ended and nothing new has come, no more lines can arrive, so the
            // loop stops instead of sleeping forever.
            if (nChunkLines == 0 && ReplayEnded()) {
                strError = "the replay has ended";
                bOk = false;
                break;
            }
            // The swap hands out the filled chunk and gives m_file back the buffer emptied by the
            // last write, so no bytes are copied under the lock.
            chunk.swap(m_file.chunk);
            // The writer sleeps until the next line is due, but for at least 1 ms and at most 10
            // ms. With a 50 µs line period it sleeps 1 ms and then writes about 20 lines at once;
            // with a 100 ms period it wakes every 10 ms to notice a cut.
            wake = std::clamp(m_lineClock.CompletionTime(m_nProduced + 1), now + kShortestWait,
                              now + kLongestWait);
        }
        if (nChunkLines == 0) {
            m_time.SleepUntil(wake);
            continue;
        }
        bOk = file.Write(chunk, strError);
        chunk.clear();
        nWritten += nChunkLines;
        // For example, with nLines 3000 and nWritten 1024 this gives 34, and the callback then
        // receives each percent from the last one reported up to 34, one call per step.
        const int nReached = static_cast<int>(nWritten * 100 / static_cast<uint64_t>(nLines));
        while (bOk && pfnProgress != nullptr && nPercent < nReached)
            pfnProgress(++nPercent);
    }
    // The line count stored by Finish is narrowed to 32 bits.
    if (bOk)
        bOk = file.Finish(static_cast<uint32_t>(nWritten), strError);
    return EndFileCapture(nSession, nWritten, bOk, strError, began) ? 1 : 0;
}

void CSimDevice::CutFileCapture(const std::string& strWhy) {
    // The writer thread is not told directly: it notices on its next look under the lock.
    m_file.bActive = false; // the writer sees this and fails
    m_file.strCutShort = strWhy;
}

bool CSimDevice::EndFileCapture(uint64_t nSession, uint64_t nWritten, bool bOk,
                                const std::string& strError, SimTime began) {
    const auto lock = Lock();
    const SimTime now = m_time.Now();
    uint64_t nLost = 0;
    // Only this session's own capture is wound down here. A capture already cut or replaced has
    // had its state handled by whoever cut it.
    if (m_file.bActive && m_file.nSession == nSession) {
        CatchUp(now);
        m_file.bActive = false;
        nLost = m_file.nLost;
        StopSensorIfIdle(now);
    }
    // A failure is reported through Refuse together with the number of lines written before it.
    if (!bOk)
        return Refuse(TorvFn::TORVCaptureToFile, "capture to file ended after " +
                                                     std::to_string(nWritten) +
                                                     " lines: " + strError);
    Log("Capture to file ended: " + std::to_string(nWritten) + " lines in " +
        FixedNumber(SecondsBetween(began, now), 3) + " s" +
        (nLost != 0 ? ", " + std::to_string(nLost) + " lines lost" : std::string()));
    return true;
}
