// The device's states, versions, debug text and reports.
#include "SimDevice.h"
#include "NumberText.h"

#include <algorithm>
#include <cstdio>

namespace {

// Status lines are logged at most once per this many seconds of the status window.
constexpr double kStatusIntervalSeconds = 2.0;
// Between unforced overflow reports at least this much time passes.
constexpr double kOverflowReportSeconds = 1.0;
// TakeDebugText waits at most this long for log text once the lock is released.
constexpr auto kDebugTextWait = std::chrono::milliseconds(20);

} // namespace

// A queue of the default size exists from construction, so QueueCapacity works before Initialize.
// Initialize replaces it with one of the configured size.
CSimDevice::CSimDevice(ISimClock& clock, EnvironmentSource environment,
                       std::string strProgramFolder)
    : m_time(clock), m_environment(std::move(environment)),
      m_strProgramFolder(std::move(strProgramFolder)), m_created(clock.Now()), m_thermal(m_created),
      m_pQueue(std::make_unique<CLineQueue>(kDefaultQueueBytes)) {}

void CSimDevice::Log(const std::string& strMessage) {
    // Log times are seconds since the device object was created.
    m_log.Add(SecondsBetween(m_created, m_time.Now()), strMessage);
}

// Always returns false, so the Need checks can chain it with || and hand its result back to the
// caller.
bool CSimDevice::Refuse(TorvFn fn, const std::string& strReason) {
    Log(std::string(TorvFunctionName(fn)) + " failed: " + strReason);
    return false;
}

bool CSimDevice::NeedDriver(TorvFn fn) {
    return m_bDriverUp || Refuse(fn, "the driver is not initialised");
}

bool CSimDevice::NeedDevice(TorvFn fn) {
    // The driver is checked first, so a call without a driver reports that, not the missing
    // device.
    return NeedDriver(fn) && (m_cable.bPresent || Refuse(fn, "no device is connected"));
}

bool CSimDevice::NeedOpen(TorvFn fn) {
    return NeedDevice(fn) && (m_bOpen || Refuse(fn, "the device is not open"));
}

// Returns true when this call is to fail by injection. The cable pull is applied first, and no
// random number is drawn when the probability is 0, so unconfigured calls leave the random
// sequence unchanged.
bool CSimDevice::BeginCall(TorvFn fn) {
    const auto lock = Lock();
    PullCableAtCall(fn);
    const double dProbability = m_settings.failProbability[static_cast<std::size_t>(fn)];
    if (dProbability <= 0 ||
        std::uniform_real_distribution<double>(0.0, 1.0)(m_random) >= dProbability)
        return false;
    Refuse(fn, "injected failure");
    return true;
}

bool CSimDevice::Initialize() {
    const auto lock = Lock();
    // A second call keeps the settings and the sensor already in use and does not read the
    // environment again.
    if (m_bDriverUp)
        return true;
    std::vector<std::string> problems;
    m_settings = ParseSimSettings(m_environment(), problems);
    // With a given seed the injected failures and the sensor's pixel pattern, seeded below from
    // m_random, repeat from run to run.
    m_random.seed(m_settings.bSeedGiven ? m_settings.nSeed : std::random_device()());
    for (const std::string& strProblem : problems)
        Log("Setting ignored: " + strProblem);
    const double dProbability =
        m_settings.failProbability[static_cast<std::size_t>(TorvFn::TORVInitialize)];
    if (dProbability > 0 &&
        std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < dProbability)
        return Refuse(TorvFn::TORVInitialize, "injected failure");

    m_sensor.emplace(m_settings.scene, m_settings.dFlatPhotonsPerUs, m_settings.sensor, m_random());
    // Any lines still in the old queue are lost here.
    m_pQueue = std::make_unique<CLineQueue>(m_settings.nQueueBytes);
    m_registers.Reset();
    m_cable = Cable();
    m_bDriverUp = true;
    Log("Driver initialised: " + LibraryVersion() + ", USB 3.0 bridge driver 1.6.0 (simulated)");
    Log(DescribeSettings(m_settings));
    return true;
}

bool CSimDevice::Uninitialize() {
    const auto lock = Lock();
    if (!m_bDriverUp)
        return true;
    // An open device is closed first, so capture and file capture end before the settings are
    // reset.
    if (m_bOpen)
        CloseDevice(m_time.Now());
    m_bDriverUp = false;
    m_settings = SimSettings(); // injected failures and a pulled cable end with the driver
    m_cable = Cable();
    Log("Driver uninitialised");
    return true;
}

bool CSimDevice::Open() {
    const auto lock = Lock();
    if (!NeedDevice(TorvFn::TORVOpen))
        return false;
    // A second Open keeps the counters, the queue and the replay as they are.
    if (m_bOpen)
        return true;
    ScheduleCablePull(m_time.Now());
    m_bOpen = true;
    m_nProduced = 0;
    m_nDropped = 0;
    m_nDroppedUnreported = 0;
    m_lineClock.Reset();
    m_pQueue->Clear();
    Log("Device opened: " + std::to_string(m_registers.PixelCount()) + " pixels, " +
        DescribeTiming());
    BeginReplay();
    return true;
}

bool CSimDevice::Close() {
    const auto lock = Lock();
    if (!NeedDriver(TorvFn::TORVClose))
        return false;
    if (m_bOpen)
        CloseDevice(m_time.Now());
    return true;
}

void CSimDevice::CloseDevice(SimTime now) {
    // A file capture is cut before the capture stops, so it is logged as aborted and not as
    // completed.
    if (m_file.bActive) {
        CutFileCapture("the device was closed");
        Log("Capture to file aborted: the device is closing");
    }
    if (m_bCapturing)
        StopCapture(now);
    // Runs after StopCapture has cleared m_bCapturing, so the line clock can stop when nothing
    // else keeps the sensor running.
    StopSensorIfIdle(now);
    m_pQueue->Clear();
    m_pReplay.reset();
    m_bOpen = false;
    Log("Device closed");
}

bool CSimDevice::Start() {
    const auto lock = Lock();
    if (!NeedOpen(TorvFn::TORVStart))
        return false;
    if (m_bCapturing)
        return true;
    CatchUp(m_time.Now());
    PrepareQueue();
    // The sensor starts once its queue is ready: a large one takes a while.
    const SimTime now = m_time.Now();
    m_bCapturing = true;
    m_bHostFoundQueueEmpty = true;
    // The line clock can still be running, because StopSensorIfIdle stops it only when the sensor
    // is idle. It is started only when stopped, so a running clock keeps its timing.
    if (!m_lineClock.Running())
        m_lineClock.Start(now, LinePeriodNs());
    ResetStatusWindow(now);
    Log("Capture started: " + std::to_string(m_registers.PixelCount()) + " pixels, " +
        DescribeTiming());
    return true;
}

bool CSimDevice::Stop() {
    const auto lock = Lock();
    if (!NeedOpen(TorvFn::TORVStop))
        return false;
    if (m_bCapturing)
        StopCapture(m_time.Now());
    return true;
}

void CSimDevice::StopCapture(SimTime now) {
    // Runs before m_bCapturing is cleared, so the catch-up to now still counts as capture.
    CatchUp(now);
    m_bCapturing = false;
    StopSensorIfIdle(now);
    // Forced, so drops not yet reported appear before the summary, whatever the one-second limit.
    ReportOverflow(now, true);
    Log("Capture stopped: " + std::to_string(m_nProduced) + " lines since open, " +
        std::to_string(m_nDropped) + " dropped");
}

void CSimDevice::StopSensorIfIdle(SimTime now) {
    if (!SensorRunning() && m_lineClock.Running())
        m_lineClock.Stop(now);
}

int CSimDevice::State() {
    const auto lock = Lock();
    if (!m_bDriverUp)
        return kStateUninitialised;
    if (!m_bOpen)
        return kStateInitialised;
    // File capture outranks plain capturing, so a device capturing to file reports
    // kStateCaptureToFile.
    if (m_file.bActive)
        return kStateCaptureToFile;
    return m_bCapturing ? kStateCapturing : kStateOpen;
}

std::string CSimDevice::LibraryVersion() {
    return "TORV-SIM 1.0.0";
}

bool CSimDevice::DriverVersion(std::string& strText) {
    const auto lock = Lock();
    if (!NeedDriver(TorvFn::TORVGetDriverVersion))
        return false;
    strText = "1.6.0-sim";
    return true;
}

bool CSimDevice::FirmwareVersion(std::string& strText) {
    const auto lock = Lock();
    if (!NeedOpen(TorvFn::TORVGetFirmwareVersion))
        return false;
    const uint8_t nRevision = m_registers.Byte(Reg::FirmwareRevision);
    const uint32_t nDate = m_registers.Value(Reg::FirmwareDate, 4);
    char szText[64];
    // The revision's high nibble comes before the dot and its low nibble after: 0x12 gives "1.2".
    // Each of the date's three low bytes prints as two hex digits.
    std::snprintf(szText, sizeof(szText), "%u.%u %02x-%02x-%02x", nRevision >> 4, nRevision & 0xFu,
                  (nDate >> 16) & 0xFFu, (nDate >> 8) & 0xFFu, nDate & 0xFFu);
    strText = szText;
    return true;
}

std::string CSimDevice::TakeDebugText(std::size_t nMaxBytes) {
    {
        const auto lock = Lock();
        const SimTime now = m_time.Now();
        // The catch-up happens only once a status interval has passed, so a status line can be
        // due. The lock is released before the wait on the log, so other calls are not held up for
        // up to 20 ms.
        if (SensorRunning() && SecondsBetween(m_statusStart, now) >= kStatusIntervalSeconds)
            CatchUp(now);
    }
    return m_log.Take(nMaxBytes, kDebugTextWait);
}

uint32_t CSimDevice::DeliveredKilobytes() {
    const auto lock = Lock();
    // Whole kilobytes, rounded down: 2047 bytes give 1.
    return static_cast<uint32_t>(m_nDeliveredBytes / 1024);
}

std::size_t CSimDevice::QueueCapacity() {
    const auto lock = Lock();
    return m_pQueue->Capacity();
}

// The program fetches every 200 ms by default and every 500 ms at the
// longest, plus the fetch's own time: a second of lines at the present rate
// lets it fall that far behind without a loss.
void CSimDevice::PrepareQueue() {
    const double dLinesPerSecond =
        m_settings.pacing == LinePacing::AsFastAsHostTakes ? 0 : 1e9 / LinePeriodNs();
    const std::size_t nWanted = WantedQueueBytes(m_settings, dLinesPerSecond);
    // The queue only grows. A smaller need keeps the larger queue.
    if (nWanted > m_pQueue->Capacity()) {
        m_pQueue->Grow(nWanted);
        Log("Queue now " + std::to_string(nWanted) + " bytes, one second of lines");
    }
    m_pQueue->Touch(OneSecondOfLinesBytes(dLinesPerSecond));
}

double CSimDevice::LinePeriodNs() const {
    if (m_settings.pacing == LinePacing::FixedRate)
        return 1e9 / m_settings.dFixedLinesPerSecond;
    // Read-out at a 200 MHz base clock: 5 ns per pixel and divider step.
    const double dReadoutNs =
        m_registers.PixelCount() * 5.0 * std::max<uint32_t>(1, m_registers.ClockDivider());
    // The longer of read-out and integration sets the period. 512 pixels at divider 2 read out in
    // 5120 ns, but a 10 us integration (10000 ns) makes the period 10000 ns. A divider of 0 counts
    // as 1.
    return std::max(dReadoutNs, m_registers.IntegrationTime() * 1000.0);
}

std::string CSimDevice::DescribeTiming() const {
    if (m_settings.pacing == LinePacing::AsFastAsHostTakes)
        return "lines as fast as the host takes them";
    const double dPeriodNs = LinePeriodNs();
    // A line is its marker plus two bytes per pixel.
    const double dBytesPerLine = static_cast<double>(kMarkerBytes + 2 * m_registers.PixelCount());
    // Bytes per nanosecond times 1e3 give MB/s. A 10000 ns period gives 100000 lines/s.
    return "line period " + FixedNumber(dPeriodNs / 1000, 3) + " us, " +
           FixedNumber(1e9 / dPeriodNs, 0) + " lines/s, " +
           FixedNumber(1e3 * dBytesPerLine / dPeriodNs, 2) + " MB/s";
}

void CSimDevice::ResetStatusWindow(SimTime now) {
    // The starting time and the counters at this moment are the base that the next status line's
    // rates are measured from.
    m_statusStart = now;
    m_nStatusProduced = m_nProduced;
    m_nStatusDelivered = m_nDeliveredBytes;
}

void CSimDevice::ReportStatus(SimTime now) {
    const double dSeconds = SecondsBetween(m_statusStart, now);
    // Before the interval has passed nothing is logged and the window keeps running.
    if (dSeconds < kStatusIntervalSeconds)
        return;
    const double dLines = static_cast<double>(m_nProduced - m_nStatusProduced);
    const double dBytes = static_cast<double>(m_nDeliveredBytes - m_nStatusDelivered);
    Log("Status: " + FixedNumber(dLines / dSeconds, 0) + " lines/s, " +
        FixedNumber(dBytes / dSeconds / 1e6, 2) + " MB/s delivered, sensor " +
        FixedNumber(m_thermal.Celsius(), 1) + " C, " + std::to_string(m_nDropped) +
        " lines dropped since open");
    ResetStatusWindow(now);
}

void CSimDevice::ReportOverflow(SimTime now, bool bForce) {
    // Nothing is logged unless lines were dropped since the last report.
    if (m_nDroppedUnreported == 0)
        return;
    // The first report is never held back, because no earlier report time is recorded.
    if (!bForce && m_lastOverflowReport &&
        SecondsBetween(*m_lastOverflowReport, now) < kOverflowReportSeconds)
        return;
    Log("Queue overflow: " + std::to_string(m_nDroppedUnreported) + " oldest lines dropped (" +
        std::to_string(m_nDropped) + " since open)");
    // Clearing the count lets the next report cover only later drops, while m_nDropped keeps the
    // total since open.
    m_nDroppedUnreported = 0;
    m_lastOverflowReport = now;
}
