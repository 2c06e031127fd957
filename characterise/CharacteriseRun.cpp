#include "CharacteriseRun.h"
#include "DeviceRefusal.h"
#include "PixelMoments.h"
#include "RegisterMap.h"

#include <algorithm>
#include <cmath>

namespace {


std::chrono::microseconds Us(double dUs) {
    return std::chrono::microseconds(static_cast<int64_t>(std::ceil(dUs)));
}

} // namespace

// The captures take 2 L lines at each step, bright and dark, a line lasting
// its integration time: 4 L times the series' mean time per step.
CharacteriseSettings SettingsForIntegrationTime(int nPresentUs) {
    CharacteriseSettings s;
    const int nPresent = std::max(1, nPresentUs);
    s.nMinUs = std::max(1, nPresent / 100);
    s.nMaxUs = std::max(s.nMinUs + 1, 4 * nPresent);
    const double dStepUs = 4.0 * s.nLines * (s.nMinUs + s.nMaxUs) / 2;
    s.nSteps = static_cast<int>(std::clamp(kDefaultCaptureSeconds * 1e6 / dStepUs, 10.0, 50.0));
    // At least a microsecond apart, so that every step is a time of its own.
    s.nMaxUs = std::max(s.nMaxUs, s.nMinUs + s.nSteps - 1);
    return s;
}

std::string CheckSettings(const CharacteriseSettings& s) {
    if (s.nSteps < 10 || s.nSteps > 200)
        return "the steps must be 10 to 200, not " + std::to_string(s.nSteps);
    if (s.nLines < 100)
        return "a capture needs at least 100 lines, not " + std::to_string(s.nLines);
    if (s.nMinUs < 1 || s.nMaxUs <= s.nMinUs)
        return "the integration times must rise from at least 1 us: " + std::to_string(s.nMinUs) +
               " to " + std::to_string(s.nMaxUs) + " us";
    if (s.light == LightControl::Register &&
        (s.nLightAddress < 0 || s.nLightAddress > 0xFF || s.nLightOff < 0 || s.nLightOff > 0xFF ||
         s.nLightOn < 0 || s.nLightOn > 0xFF || s.nLightOff == s.nLightOn))
        return "the light register needs an address and two different values, 00 to FF";
    // Whole microseconds: a narrow range gives fewer times than steps.
    if (const std::size_t nTimes = IntegrationTimes(s).size(); nTimes < kFewestTimes)
        return "the integration times " + std::to_string(s.nMinUs) + " to " +
               std::to_string(s.nMaxUs) + " us give only " + std::to_string(nTimes) +
               " different steps, at least " + std::to_string(kFewestTimes) +
               ": widen the range";
    return {};
}

std::vector<int> IntegrationTimes(const CharacteriseSettings& s) {
    std::vector<int> times;
    for (int i = 0; i < s.nSteps; ++i) {
        const double f = static_cast<double>(i) / (s.nSteps - 1);
        const double dUs = s.bLogarithmic ? s.nMinUs * std::pow(double(s.nMaxUs) / s.nMinUs, f)
                                          : s.nMinUs + f * (s.nMaxUs - s.nMinUs);
        const int nUs = static_cast<int>(std::lround(dUs));
        if (times.empty() || nUs > times.back())
            times.push_back(nUs);
    }
    return times;
}

CCharacteriseRun::CCharacteriseRun(const TorvApi& torv, CharacteriseSettings settings)
    : m_torv(torv), m_settings(settings) {
    // The operator starts with the sensor uncovered; a register is set at once.
    m_nLightSet = m_settings.light == LightControl::Prompt ? 1 : -1;
    m_times = IntegrationTimes(m_settings);
    if (m_settings.gain != GainChoice::High)
        m_gains.push_back(0);
    if (m_settings.gain != GainChoice::Low)
        m_gains.push_back(1);
    m_pending = m_times;
    m_nPlanned = static_cast<int>(2 * m_times.size() * m_gains.size());
}

bool CCharacteriseRun::Start(Clock::time_point now) {
    m_now = m_start = now;
    const std::string strProblem = CheckSettings(m_settings);
    if (!strProblem.empty()) {
        m_state = RunState::Failed;
        m_strReason = strProblem;
        return false;
    }
    unsigned char nModes = 0;
    if (!m_torv.TORVGetExposureTime(&m_nOldExposure)) {
        m_state = RunState::Failed;
        m_strReason = RefusalReason(m_torv, "TORVGetExposureTime");
        return false;
    }
    if (!m_torv.TORVGetRegisters(&nModes, 1, MODES_REGISTER)) {
        m_state = RunState::Failed;
        m_strReason = RefusalReason(m_torv, "TORVGetRegisters");
        return false;
    }
    m_nOldGain = ModeOf(nModes, GAIN_BIT);
    if (m_settings.light == LightControl::Register &&
        !m_torv.TORVGetRegisters(&m_nOldLight, 1,
                                 static_cast<unsigned char>(m_settings.nLightAddress))) {
        m_state = RunState::Failed;
        m_strReason = RefusalReason(m_torv, "TORVGetRegisters");
        return false;
    }
    m_bStarted = true;
    m_state = RunState::Running;
    Apply(now);
    return m_state != RunState::Failed;
}

void CCharacteriseRun::Fail(const std::string& strReason) {
    m_strReason = strReason;
    Restore();
    m_state = RunState::Failed;
}

// Every call is tried, a refused one does not stop the others.
void CCharacteriseRun::Restore() {
    if (!m_bStarted)
        return;
    m_torv.TORVSetExposureTime(m_nOldExposure);
    m_torv.TORVSetGain(m_nOldGain);
    if (m_settings.light == LightControl::Register) {
        unsigned char nValue = m_nOldLight;
        m_torv.TORVSetRegisters(&nValue, 1, static_cast<unsigned char>(m_settings.nLightAddress));
    }
}

void CCharacteriseRun::Cancel() {
    if (!Active())
        return;
    Restore();
    m_state = RunState::Cancelled;
    m_strReason = "cancelled";
}

// The first step of a series sets its gain and light; every step its time.
//
// Waiting for the new integration time: the library changes the timing
// from the moment of the call, but lines made before it and not yet fetched
// keep the old time and light. A fetch takes every line made up to its
// start (one cut short by its time budget is followed at once by the next),
// so once two fetch periods have passed since the call, every line
// made before it has been handed in; four line periods (a line lasts at least
// its integration time) more cover a line in the making. Lines until then
// are ignored.
void CCharacteriseRun::Apply(Clock::time_point now) {
    const bool bBright = m_phase != Phase::Dark;
    if (m_nTime == 0) {
        const int nGain = m_gains[m_nGain];
        if (nGain != m_nGainSet) {
            if (!m_torv.TORVSetGain(nGain))
                return Fail(RefusalReason(m_torv, "TORVSetGain"));
            m_nGainSet = nGain;
        }
        const int nLight = bBright ? 1 : 0;
        if (nLight != m_nLightSet) {
            if (m_settings.light == LightControl::Prompt) {
                m_state = RunState::Prompt;
                m_strPrompt = bBright ? kUncoverPrompt : kCoverPrompt;
                return;
            }
            unsigned char nValue =
                static_cast<unsigned char>(bBright ? m_settings.nLightOn : m_settings.nLightOff);
            if (!m_torv.TORVSetRegisters(&nValue, 1,
                                         static_cast<unsigned char>(m_settings.nLightAddress)))
                return Fail(RefusalReason(m_torv, "TORVSetRegisters"));
            m_nLightSet = nLight;
        }
    }
    const int nUs = m_pending[m_nTime];
    if (!m_torv.TORVSetExposureTime(nUs))
        return Fail(RefusalReason(m_torv, "TORVSetExposureTime"));
    const int nLongest = std::max(nUs, m_nTimeSet);
    m_nTimeSet = nUs;
    m_settleUntil = now + 2 * m_settings.fetchPeriod + Us(4.0 * nLongest);
    m_stage = Stage::Settle;
}

void CCharacteriseRun::Continue(Clock::time_point now) {
    if (m_state != RunState::Prompt)
        return;
    m_now = now;
    m_state = RunState::Running;
    m_strPrompt.clear();
    m_nLightSet = m_phase != Phase::Dark ? 1 : 0;
    Apply(now);
}

void CCharacteriseRun::OnTick(Clock::time_point now, bool bCaughtUp) {
    m_now = now;
    if (m_state != RunState::Running)
        return;
    switch (m_stage) {
    case Stage::Apply:
        Apply(now);
        break;
    case Stage::Settle:
        if (now >= m_settleUntil && !bCaughtUp && ++m_nDeferredTicks <= kMaxDeferredTicks)
            break;
        if (now >= m_settleUntil) {
            m_nDeferredTicks = 0;
            m_stage = Stage::CaptureA;
            m_nKept = 0;
            m_nSumA = m_nSumB = m_nSumSquaredDifference = 0;
            m_pixels.Reset();
            m_lastLine = now;
        }
        break;
    case Stage::CaptureA:
    case Stage::CaptureB:
        if (now - m_lastLine > m_settings.noLinesTimeout)
            Fail("no lines arrived for " +
                 std::to_string(
                     std::chrono::duration_cast<std::chrono::seconds>(m_settings.noLinesTimeout)
                         .count()) +
                 " s");
        break;
    }
}

void CCharacteriseRun::OnLine(const uint16_t* pSamples, int nLength) {
    if (m_state != RunState::Running)
        return;
    m_lastLine = m_now;
    if (m_stage != Stage::CaptureA && m_stage != Stage::CaptureB)
        return;
    if (m_nWidth == 0) {
        if (nLength < 1 || nLength > PIXEL_MAX_WIDTH)
            return Fail("a line of " + std::to_string(nLength) + " samples arrived");
        m_nWidth = nLength;
        m_captureA.assign(static_cast<std::size_t>(m_nWidth) * m_settings.nLines, 0);
        m_pixels.SetWidth(m_nWidth);
    } else if (nLength != m_nWidth) {
        return Fail("a line of " + std::to_string(nLength) + " samples arrived among lines of " +
                    std::to_string(m_nWidth));
    }
    m_pixels.OnLine(pSamples, nLength);
    const auto w = static_cast<std::size_t>(m_nWidth);
    uint16_t* pA = m_captureA.data() + static_cast<std::size_t>(m_nKept) * w;
    const bool bA = m_stage == Stage::CaptureA;
    if (bA) {
        std::copy(pSamples, pSamples + w, pA);
    } else {
        for (std::size_t x = 0; x < w; ++x) {
            const int64_t d = int64_t{pSamples[x]} - pA[x];
            m_nSumA += pA[x];
            m_nSumB += pSamples[x];
            m_nSumSquaredDifference += static_cast<uint64_t>(d * d);
        }
    }
    if (++m_nKept < m_settings.nLines)
        return;
    m_nKept = 0;
    if (bA)
        m_stage = Stage::CaptureB;
    else
        FinishStep();
}

// Per pixel over the step's 2L lines: its mean and temporal variance; the
// spatial variance is that of the means across the line.
void CCharacteriseRun::FinishStep() {
    CapturePairSums pair;
    pair.nSamples = static_cast<uint64_t>(m_nWidth) * static_cast<uint64_t>(m_settings.nLines);
    pair.dSumA = static_cast<double>(m_nSumA);
    pair.dSumB = static_cast<double>(m_nSumB);
    pair.dSumSquaredDifference = static_cast<double>(m_nSumSquaredDifference);
    StepMoments step;
    step.pair = PairMoments(pair);
    const PixelSums sums = m_pixels.Sums();
    const std::vector<double> means = PixelMeans(sums);
    step.spatial.dMean = MeanOf(means);
    step.spatial.dSpatialVariance = SpatialVariance(means);
    step.spatial.dTemporalVariance = MeanOf(PixelVariances(sums));
    step.spatial.nLines = sums.nLines;
    (m_phase != Phase::Dark ? m_bright : m_dark)[m_pending[m_nTime]] = step;
    ++m_nDone;
    m_stage = Stage::Apply;
    if (++m_nTime == m_pending.size())
        FinishPhase();
}

// Saturation lies between two steps; where they are far apart (in high gain
// the converter's end comes at a quarter of low gain's time) the figures
// would be taken a step early. Finer steps, about 2 % of the time apart,
// fill the two gaps beside the variance peak.
std::vector<int> CCharacteriseRun::FinerTimes() const {
    constexpr int kMostFinerSteps = 20;
    std::vector<std::pair<int, double>> steps;
    for (const auto& [nUs, step] : m_bright)
        steps.emplace_back(nUs, step.pair.dVariance);
    const auto peak =
        std::max_element(steps.begin(), steps.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (peak == steps.begin() || peak + 1 == steps.end())
        return {};
    const double dLow = std::prev(peak)->first;
    const double dHigh = std::next(peak)->first;
    const int nSteps = std::min(
        kMostFinerSteps,
        static_cast<int>(std::ceil((dHigh - dLow) / std::max(1.0, 0.02 * peak->first))) - 1);
    std::vector<int> times;
    for (int j = 1; j <= nSteps; ++j) {
        const int nUs = static_cast<int>(std::lround(dLow + (dHigh - dLow) * j / (nSteps + 1)));
        if (m_bright.count(nUs) == 0 && (times.empty() || nUs > times.back()))
            times.push_back(nUs);
    }
    return times;
}

void CCharacteriseRun::FinishPhase() {
    m_nTime = 0;
    if (m_phase == Phase::Bright) {
        m_pending = FinerTimes();
        m_phase = Phase::Finer;
        m_nPlanned += static_cast<int>(2 * m_pending.size());
        if (!m_pending.empty())
            return;
    }
    if (m_phase == Phase::Finer) {
        m_pending.clear();
        for (const auto& entry : m_bright)
            m_pending.push_back(entry.first);
        m_phase = Phase::Dark;
        return;
    }
    FinishGain();
    m_phase = Phase::Bright;
    m_pending = m_times;
    if (++m_nGain == m_gains.size()) {
        Restore();
        m_state = RunState::Finished;
    }
}

std::vector<PhotonTransferPoint> CCharacteriseRun::PointsSoFar() const {
    std::vector<PhotonTransferPoint> points;
    for (const auto& [nUs, bright] : m_bright) {
        PhotonTransferPoint point;
        point.dExposureUs = nUs;
        point.dMean = bright.pair.dMean;
        point.dVariance = bright.pair.dVariance;
        const auto dark = m_dark.find(nUs);
        if (dark != m_dark.end()) {
            point.dDarkMean = dark->second.pair.dMean;
            point.dDarkVariance = dark->second.pair.dVariance;
        }
        points.push_back(point);
    }
    return points;
}

// DSNU and PRNU come from the step whose signal lies nearest 50 % of
// saturation and the dark capture at the same integration time.
void CCharacteriseRun::FinishGain() {
    GainModeResult result;
    result.nGain = m_gains[m_nGain];
    result.points = PointsSoFar();
    PhotonTransferInput input;
    input.points = result.points;
    const PhotonTransferResults first = AnalysePhotonTransfer(input);
    if (first.bValid) {
        int nHalfUs = 0;
        double dBest = 1e300;
        for (const PhotonTransferPoint& p : input.points) {
            const double dOff = std::abs(p.dMean - p.dDarkMean - 0.5 * first.dSaturationDn);
            if (dOff < dBest) {
                dBest = dOff;
                nHalfUs = static_cast<int>(p.dExposureUs);
            }
        }
        input.dark = m_dark.at(nHalfUs).spatial;
        input.half = m_bright.at(nHalfUs).spatial;
    }
    result.results = AnalysePhotonTransfer(input);
    m_results.push_back(std::move(result));
    m_bright.clear();
    m_dark.clear();
}

RunProgress CCharacteriseRun::Progress() const {
    RunProgress progress;
    progress.nStep = m_nDone;
    progress.nSteps = m_nPlanned;
    if (m_state == RunState::Prompt) {
        progress.strPhase = m_strPrompt;
    } else if (Active()) {
        progress.strPhase = std::string(m_phase != Phase::Dark ? "light" : "dark") + ", gain " +
                            (m_gains[m_nGain] != 0 ? "high" : "low") + ", " +
                            std::to_string(m_pending[m_nTime]) + " us";
    }
    // What the remaining steps take at least, settling and 2L lines each, at
    // the mean time of the series.
    if (Active()) {
        double dMeanUs = 0;
        for (const int nUs : m_times)
            dMeanUs += nUs;
        dMeanUs /= static_cast<double>(m_times.size());
        const double dStep = (2.0 * m_settings.nLines + 4) * dMeanUs * 1e-6 +
                             2 * std::chrono::duration<double>(m_settings.fetchPeriod).count();
        progress.dSecondsLeft = (m_nPlanned - m_nDone) * dStep;
    }
    return progress;
}
