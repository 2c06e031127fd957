// Producing lines and handing them to the host.
#include "SimDevice.h"

#include <algorithm>
#include <climits>

namespace {
// How far the file writer may fall behind the sensor.
constexpr std::size_t kFileBacklogBytes = 64u << 20;
} // namespace

LineSettings CSimDevice::CurrentLineSettings() const {
    LineSettings line;
    line.nPixels = m_registers.PixelCount();
    line.bPattern = m_registers.PatternGeneratorOn();
    line.bMirrored = m_registers.ModeFlag(kMuxInverted);
    line.bHighGain = m_registers.ModeFlag(kHighGain);
    line.nIntegrationUs = m_registers.IntegrationTime();
    line.nDtoA = m_registers.DtoAConverter();
    line.dTemperature = m_thermal.Celsius();
    line.nLightPercent = m_registers.BenchLightPercent();
    return line;
}

void CSimDevice::CatchUp(SimTime now) {
    m_thermal.Advance(now, SensorRunning());
    if (m_settings.pacing != LinePacing::AsFastAsHostTakes && m_lineClock.Running()) {
        const uint64_t nDue = m_lineClock.LinesDue(now);
        if (nDue > m_nProduced)
            Produce(nDue - m_nProduced);
    }
    ReportOverflow(now, false);
    if (SensorRunning())
        ReportStatus(now);
}

// Lines go first to a capture to file that still needs them, then to the queue
// while the host captures; with neither, nobody is reading the sensor.
void CSimDevice::Produce(uint64_t nLines) {
    if (ReplayEnded())
        return;
    const LineSettings line = CurrentLineSettings();
    if (m_file.bActive && m_file.nHanded < m_file.nWanted)
        nLines -= ProduceForFile(std::min(nLines, m_file.nWanted - m_file.nHanded), line);
    if (nLines == 0)
        return;
    if (!m_bCapturing) {
        PassLines(nLines);
        return;
    }
    // Made lines that the queue could not hold anyway are counted, not made;
    // a recording's lines are all read, so that the replay keeps its pace.
    const uint64_t nFit =
        m_pQueue->Capacity() / (kMarkerBytes + 2 * static_cast<std::size_t>(line.nPixels));
    if (!m_pReplay && nLines > nFit) {
        CountDropped(nLines - nFit);
        m_nProduced += nLines - nFit;
        nLines = nFit;
    }
    int nSamples = 0;
    for (uint64_t i = 0; i < nLines; ++i) {
        const uint32_t nNumber = static_cast<uint32_t>(m_nProduced);
        if (!NextSensorLine(nNumber, line, nSamples))
            return;
        ++m_nProduced;
        CountDropped(m_pQueue->Push(m_line.data(), nSamples, nNumber));
    }
}

// Returns the lines consumed; those beyond what the writer's chunk can hold
// (a writer falling behind) are lost to the file and reported.
uint64_t CSimDevice::ProduceForFile(uint64_t nLines, const LineSettings& line) {
    const int nLongest = m_pReplay ? kMaxLinePixels : line.nPixels;
    const std::size_t nRecordBytes =
        kCaptureRecordHeaderBytes + 2 * static_cast<std::size_t>(nLongest);
    const uint64_t nRoom = m_file.chunk.size() < kFileBacklogBytes
                               ? (kFileBacklogBytes - m_file.chunk.size()) / nRecordBytes
                               : 0;
    const uint64_t nToWrite = std::min(nLines, nRoom);
    uint64_t nWritten = 0;
    int nSamples = 0;
    while (nWritten < nToWrite &&
           NextSensorLine(static_cast<uint32_t>(m_nProduced), line, nSamples)) {
        AppendLineRecord(m_file.chunk, static_cast<uint32_t>(m_nProduced++), m_line.data(),
                         nSamples);
        m_nDeliveredBytes += 2 * static_cast<uint64_t>(nSamples);
        ++nWritten;
    }
    m_file.nHanded += nWritten;
    const uint64_t nLost = nLines > nToWrite ? PassLines(nLines - nToWrite) : 0;
    if (nLost != 0) {
        m_file.nLost += nLost;
        Log("Capture to file: the writer fell behind, " + std::to_string(nLost) + " lines lost");
    }
    return nLines;
}

void CSimDevice::TopUpForHost() {
    if (m_settings.pacing != LinePacing::AsFastAsHostTakes || !m_bCapturing)
        return;
    const LineSettings line = CurrentLineSettings();
    // A recording's next line may be of any length up to the longest.
    const std::size_t nLineBytes =
        m_pReplay ? kMaxLineBytes : kMarkerBytes + 2 * static_cast<std::size_t>(line.nPixels);
    int nSamples = 0;
    while (m_pQueue->FreeBytes() >= nLineBytes &&
           NextSensorLine(static_cast<uint32_t>(m_nProduced), line, nSamples)) {
        const uint32_t nNumber = static_cast<uint32_t>(m_nProduced++);
        m_pQueue->Push(m_line.data(), nSamples, nNumber);
    }
}

void CSimDevice::CountDropped(uint64_t nLines) {
    m_nDropped += nLines;
    m_nDroppedUnreported += nLines;
}

bool CSimDevice::ReadyBytes(int& nBytes) {
    const auto lock = Lock();
    if (!NeedOpen(TorvFn::TORVGetTotalCaptureBytes))
        return false;
    CatchUp(m_time.Now());
    TopUpForHost();
    nBytes = static_cast<int>(std::min<std::size_t>(m_pQueue->ReadyBytes(), INT_MAX));
    return true;
}

bool CSimDevice::TakeBytes(void* pBuffer, int nBytes) {
    const auto lock = Lock();
    constexpr TorvFn fn = TorvFn::TORVCaptureBuffer;
    if (!NeedOpen(fn))
        return false;
    if (nBytes < 0 || (pBuffer == nullptr && nBytes > 0))
        return Refuse(fn, "no buffer or a negative length");
    CatchUp(m_time.Now());
    if (static_cast<std::size_t>(nBytes) > m_pQueue->ReadyBytes())
        TopUpForHost();
    const std::size_t nReady = m_pQueue->ReadyBytes();
    if (static_cast<std::size_t>(nBytes) > nReady)
        return Refuse(fn, "asked for " + std::to_string(nBytes) + " bytes, " +
                              std::to_string(nReady) + " ready");
    m_pQueue->TakeBytes(static_cast<uint8_t*>(pBuffer), static_cast<std::size_t>(nBytes));
    m_nDeliveredBytes += static_cast<uint64_t>(nBytes);
    return true;
}

// A host that switches to image by image in the middle of a line has seen its
// start already: the rest is dropped and the next whole line follows.
void CSimDevice::DiscardPartialLine() {
    if (!m_pQueue->HasPartial())
        return;
    Log("Image by image: the rest of line " + std::to_string(m_pQueue->PartialNumber()) +
        ", begun as all ready data, discarded");
    m_pQueue->DiscardPartial();
}

void CSimDevice::SkipEmptyLines() {
    while (m_pQueue->WholeLines() != 0 && m_pQueue->NextLineSampleBytes() == 0)
        m_pQueue->TakeLine(m_line.data());
}

bool CSimDevice::NextLineBytes(int& nBytes) {
    const auto lock = Lock();
    if (!NeedOpen(TorvFn::TORVGetCaptureBytes))
        return false;
    CatchUp(m_time.Now());
    DiscardPartialLine();
    SkipEmptyLines();
    // As fast as the host takes: a host that drains the queue line by line
    // finds it empty once, which ends its loop, and full again at its next look.
    if (m_pQueue->WholeLines() == 0 && m_bHostFoundQueueEmpty) {
        TopUpForHost();
        SkipEmptyLines();
    }
    const std::size_t nLineBytes = m_pQueue->NextLineSampleBytes();
    m_bHostFoundQueueEmpty = nLineBytes == 0;
    if (nLineBytes == 0)
        return false;
    nBytes = static_cast<int>(nLineBytes);
    return true;
}

bool CSimDevice::TakeLine(uint16_t* pSamples, int nBytes) {
    const auto lock = Lock();
    constexpr TorvFn fn = TorvFn::TORVCapture;
    if (!NeedOpen(fn))
        return false;
    if (pSamples == nullptr)
        return Refuse(fn, "no buffer");
    CatchUp(m_time.Now());
    DiscardPartialLine();
    SkipEmptyLines();
    const std::size_t nLineBytes = m_pQueue->NextLineSampleBytes();
    if (nLineBytes == 0)
        return false;
    if (nBytes < 0 || static_cast<std::size_t>(nBytes) < nLineBytes)
        return Refuse(fn, "a buffer of " + std::to_string(nBytes) +
                              " bytes cannot hold a line of " + std::to_string(nLineBytes));
    m_pQueue->TakeLine(pSamples);
    m_nDeliveredBytes += nLineBytes;
    return true;
}
