// A photon transfer run on the device: a series of integration times, two
// captures A and B at each, with the light on and off, for one or both gain
// modes, reduced by AnalysePhotonTransfer. The program drives it: it hands in
// every line its own fetches take (OnLine) and the time (OnTick); the run
// makes the library calls itself, on the same thread.
#pragma once

#include "PhotonTransfer.h"
#include "PixelStats.h"
#include "TorvApi.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class LightControl { Prompt, Register };
enum class GainChoice { Low, High, Both };

struct CharacteriseSettings {
    // The default series saturates the bundled simulator's sensor at its
    // defaults in both gain modes: 60 e-/us reach its 125,000 e- well at
    // 2,083 us (low gain) and the converter's end at 529 us (high gain).
    int nMinUs = 10;
    int nMaxUs = 3000;
    int nSteps = 50; // 10 to 200
    bool bLogarithmic = false;
    int nLines = 100; // L, per capture, at least 100
    LightControl light = LightControl::Prompt;
    int nLightAddress = 0x40; // a register: the bench light or a shutter
    int nLightOff = 0x00;
    int nLightOn = 0x64;
    GainChoice gain = GainChoice::Low;
    // How often the program fetches: lines made before a new integration
    // time can arrive up to a fetch later.
    std::chrono::milliseconds fetchPeriod{200};
    // No line for this long while capturing ends the run.
    std::chrono::milliseconds noLinesTimeout{5000};
};

// The series for a device integrating nPresentUs now, at the light it has:
// from a hundredth of that to four times it, which passes saturation unless
// the present lines sit below a quarter of full scale, in as many steps (10
// to 50) as keep the captures near kDefaultCaptureSeconds. At the power-up
// 825 us that is 8 to 3300 us in 30 steps, the whole run well under a minute.
inline constexpr double kDefaultCaptureSeconds = 20;
CharacteriseSettings SettingsForIntegrationTime(int nPresentUs);

// Fewest different integration times a series is run with: the fits need
// points below and beyond saturation.
inline constexpr std::size_t kFewestTimes = 10;

// Empty, or why the settings cannot be run.
std::string CheckSettings(const CharacteriseSettings& settings);
// The integration times in microseconds, rising, without repeats.
std::vector<int> IntegrationTimes(const CharacteriseSettings& settings);

enum class RunState { Idle, Running, Prompt, Finished, Failed, Cancelled };

// A device whose data calls keep failing cannot hold a run's settle for ever.
inline constexpr int kMaxDeferredTicks = 1000;

inline constexpr char kCoverPrompt[] = "Cover the sensor";
inline constexpr char kUncoverPrompt[] = "Uncover the sensor";

struct RunProgress {
    int nStep = 0;  // captures done (bright and dark steps alike)
    int nSteps = 0; // all of them
    std::string strPhase;
    double dSecondsLeft = 0;
};

struct GainModeResult {
    int nGain = 0; // 0 low, 1 high
    std::vector<PhotonTransferPoint> points;
    PhotonTransferResults results;
};

class CCharacteriseRun {
public:
    using Clock = std::chrono::steady_clock;

    CCharacteriseRun(const TorvApi& torv, CharacteriseSettings settings);

    // Reads what a cancel restores (integration time, gain, the light
    // register) and begins. False when the run failed at once (Reason()).
    bool Start(Clock::time_point now);
    // Each line the program's fetches take, in order.
    void OnLine(const uint16_t* pSamples, int nLength);
    // The next step, the settle time and the timeout go by the ticks.
    // bCaughtUp: the program's last fetch took every line ready (none was cut
    // short by its time budget, or failed); until one does, lines made with
    // the old integration time or light may still come, and the settle goes
    // on past its time, for at most kMaxDeferredTicks such ticks in a row.
    void OnTick(Clock::time_point now, bool bCaughtUp = true);
    // The operator did what Prompt() asked.
    void Continue(Clock::time_point now);
    // Ends the run; the device as it was before.
    void Cancel();

    RunState State() const { return m_state; }
    bool Active() const { return m_state == RunState::Running || m_state == RunState::Prompt; }
    const std::string& Prompt() const { return m_strPrompt; }
    const std::string& Reason() const { return m_strReason; }
    RunProgress Progress() const;
    // Each gain mode's points and figures, as its series end.
    const std::vector<GainModeResult>& Results() const { return m_results; }
    const CharacteriseSettings& Settings() const { return m_settings; }
    // The present gain mode's points so far, for a live plot: the dark
    // fields are 0 until its dark series has reached them.
    std::vector<PhotonTransferPoint> PointsSoFar() const;

private:
    enum class Stage { Apply, Settle, CaptureA, CaptureB };
    // Per gain mode: the series with the light on, finer steps around the
    // variance peak, then every time taken with the light off.
    enum class Phase { Bright, Finer, Dark };
    struct StepMoments {
        CapturePairMoments pair;
        SpatialMoments spatial;
    };

    void Fail(const std::string& strReason);
    void Restore();
    void Apply(Clock::time_point now);
    void FinishStep();
    void FinishPhase();
    void FinishGain();
    std::vector<int> FinerTimes() const;

    const TorvApi& m_torv;
    CharacteriseSettings m_settings;
    std::vector<int> m_times; // the settings' series
    std::vector<int> m_gains; // 0 low, 1 high, in the order measured

    RunState m_state = RunState::Idle;
    Stage m_stage = Stage::Apply;
    std::string m_strPrompt;
    std::string m_strReason;

    // What the run restores.
    int m_nOldExposure = 0;
    int m_nOldGain = 0;
    uint8_t m_nOldLight = 0;
    bool m_bStarted = false;

    // What the run has set: -1 nothing yet.
    int m_nGainSet = -1;
    int m_nLightSet = -1; // 1 on, 0 off
    int m_nTimeSet = 0;

    std::size_t m_nGain = 0; // into m_gains
    Phase m_phase = Phase::Bright;
    std::vector<int> m_pending; // the phase's times
    std::size_t m_nTime = 0;    // into m_pending
    int m_nDone = 0;
    int m_nPlanned = 0;
    Clock::time_point m_start{};
    Clock::time_point m_now{};
    Clock::time_point m_settleUntil{};
    int m_nDeferredTicks = 0; // settle ticks past its time whose fetch had not caught up
    Clock::time_point m_lastLine{};

    int m_nWidth = 0; // the run's line width, from its first kept line
    int m_nKept = 0;  // lines of the present capture
    std::vector<uint16_t> m_captureA;
    // Capture B against A, line by line: exact, as the pair's moments need.
    uint64_t m_nSumA = 0, m_nSumB = 0, m_nSumSquaredDifference = 0;
    CPixelStats m_pixels; // every pixel over the step's 2L lines

    std::map<int, StepMoments> m_bright, m_dark; // of the present gain, by time
    std::vector<GainModeResult> m_results;
};
