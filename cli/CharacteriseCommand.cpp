// characterise: the photon transfer run on the device through the program's
// own fetch path, its figures and points printed and, when asked, its report
// written.
#include "Acquisition.h"
#include "CharacteriseFigures.h"
#include "CharacteriseReport.h"
#include "CharacteriseRun.h"
#include "CliCommands.h"
#include "DeviceRefusal.h"
#include "DeviceSession.h"
#include "RegisterMap.h"
#include "ReportDocuments.h"
#include "ReportInput.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <thread>

namespace {

// The collector fetches this often: short, so that waiting out lines of an
// old integration time (two fetch periods) costs little per step.
constexpr auto kFetchPeriod = std::chrono::milliseconds(10);

// Accepts "prompt" or "register:ADDR=OFF/ON". For "register:40=00/64", the rest "40=00/64" splits
// at = and / into address 40, off 00 and on 64. The settings are written only when all three
// parse, and a slash before the equals sign is refused.
std::optional<LightControl> ParseLight(const std::string& strText, CharacteriseSettings& s) {
    if (strText == "prompt")
        return LightControl::Prompt;
    const std::string strPrefix = "register:";
    if (strText.rfind(strPrefix, 0) != 0)
        return std::nullopt;
    const std::string strRest = strText.substr(strPrefix.size());
    const std::size_t nEquals = strRest.find('=');
    const std::size_t nSlash = strRest.find('/');
    if (nEquals == std::string::npos || nSlash == std::string::npos || nSlash < nEquals)
        return std::nullopt;
    const auto nAddress = ParseRegisterByte(strRest.substr(0, nEquals));
    const auto nOff = ParseRegisterByte(strRest.substr(nEquals + 1, nSlash - nEquals - 1));
    const auto nOn = ParseRegisterByte(strRest.substr(nSlash + 1));
    if (!nAddress || !nOff || !nOn)
        return std::nullopt;
    s.nLightAddress = static_cast<int>(*nAddress);
    s.nLightOff = static_cast<int>(*nOff);
    s.nLightOn = static_cast<int>(*nOn);
    return LightControl::Register;
}

std::optional<CharacteriseSettings> ParseSettings(const CliCommand& command,
                                                  std::string& strError) {
    CharacteriseSettings s;
    // Each option is read only when the one before it succeeded, so strError keeps the first
    // failure; the settings' current values serve as the defaults.
    const auto nSteps = RangeOption(command, "--steps", 10, 200, strError, s.nSteps);
    const auto nLines =
        nSteps ? RangeOption(command, "--lines", 100, 100000, strError, s.nLines) : std::nullopt;
    const auto nMin =
        nLines ? RangeOption(command, "--min-us", 1, 1 << 30, strError, s.nMinUs) : std::nullopt;
    const auto nMax =
        nMin ? RangeOption(command, "--max-us", 2, 1 << 30, strError, s.nMaxUs) : std::nullopt;
    if (!nMax)
        return std::nullopt;
    s.nSteps = static_cast<int>(*nSteps);
    s.nLines = static_cast<int>(*nLines);
    s.nMinUs = static_cast<int>(*nMin);
    s.nMaxUs = static_cast<int>(*nMax);
    s.bLogarithmic = command.Has("--log");
    if (command.Has("--light")) {
        const auto light = ParseLight(command.Option("--light"), s);
        if (!light) {
            strError = "--light must be prompt or register:ADDR=OFF/ON (hexadecimal, e.g. "
                       "register:40=00/64), not \"" +
                       command.Option("--light") + "\"";
            return std::nullopt;
        }
        s.light = *light;
    }
    if (command.Has("--gain")) {
        const std::string& strGain = command.Option("--gain");
        if (strGain == "low")
            s.gain = GainChoice::Low;
        else if (strGain == "high")
            s.gain = GainChoice::High;
        else if (strGain == "both")
            s.gain = GainChoice::Both;
        else {
            strError = "--gain must be low, high or both, not \"" + strGain + "\"";
            return std::nullopt;
        }
    }
    // Operands are refused only after every option was checked, so an option's error is reported
    // first.
    if (!command.operands.empty()) {
        strError = "characterise takes no operand";
        return std::nullopt;
    }
    s.fetchPeriod = kFetchPeriod;
    // CheckSettings gives an empty string when it accepts the whole set.
    strError = CheckSettings(s);
    if (!strError.empty())
        return std::nullopt;
    return s;
}

// The dialog's figure rows, then the points; a series without figures gives
// only its points, its reason said as the command's failure.
void PrintText(std::ostream& out, const GainModeResult& gain) {
    out << "gain " << GainName(gain) << ":\n";
    // Figures are printed only from a valid result; the reason for an invalid one is reported by
    // RunCharacterise after all output.
    if (gain.results.bValid)
        for (const FigureText& row : CharacteriseFigureRows(gain.results, gain.points.size()))
            out << "  " << row.strName << ": " << row.strValue << "\n";
    else
        out << "  no figures\n";
    out << "  exposure_us mean_dn variance_dn2 dark_mean_dn dark_variance_dn2\n";
    for (const PhotonTransferPoint& p : gain.points)
        out << "  " << Fixed(p.dExposureUs, 0) << " " << Fixed(p.dMean, 2) << " "
            << Fixed(p.dVariance, 3) << " " << Fixed(p.dDarkMean, 2) << " "
            << Fixed(p.dDarkVariance, 3) << "\n";
}

// Fetches every period (at once again after a fetch that left data behind),
// ticks the run and asks the operator on the terminal, until the run ends,
// Ctrl+C cancels it or the device goes away.
std::string Drive(const CDeviceSession& device, CAcquisition& acq, CCharacteriseRun& run, CliIo& io,
                  const CliEnvironment& env) {
    std::istream& in = env.pIn != nullptr ? *env.pIn : std::cin;
    auto nextFetch = std::chrono::steady_clock::now();
    while (run.Active()) {
        // The stop request is checked first on each pass, so a pending Ctrl+C cancels before
        // another prompt or fetch.
        if (env.pStop != nullptr && env.pStop->load()) {
            run.Cancel();
            return "cancelled: the device is as it was";
        }
        if (run.State() == RunState::Prompt) {
            io.err << run.Prompt() << ", then press Enter\n";
            std::string strAnswer;
            // End of input counts as no answer, since waiting for one would never end, so the run
            // is cancelled.
            if (!std::getline(in, strAnswer)) {
                run.Cancel();
                return "no answer on the terminal: cancelled, the device is as it was";
            }
            // Lines made while waiting go before the light changes.
            do
                acq.FetchAllReadyData();
            while (acq.m_bFetchUnfinished);
            run.Continue(std::chrono::steady_clock::now());
            continue;
        }
        if (device.Gone()) {
            run.Cancel();
            return kDeviceDisconnected;
        }
        const auto now = std::chrono::steady_clock::now();
        // Fetches when the period is up, or at once when the last fetch left data behind. Only a
        // timed fetch moves the schedule, so catching up does not delay the next timed fetch.
        if (now >= nextFetch || acq.m_bFetchUnfinished) {
            acq.FetchAllReadyData();
            if (now >= nextFetch)
                nextFetch = now + kFetchPeriod;
        }
        // The run is told whether the last fetch left nothing behind.
        run.OnTick(std::chrono::steady_clock::now(), !acq.m_bFetchUnfinished);
        // The short sleep happens only when fetching has caught up; otherwise the loop fetches
        // again at once.
        if (!acq.m_bFetchUnfinished)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An empty string means the run ended without failing.
    return run.State() == RunState::Failed ? run.Reason() : std::string();
}

} // namespace

int RunCharacterise(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    std::string strError;
    const std::optional<CharacteriseSettings> settings = ParseSettings(command, strError);
    if (!settings)
        return Fail(io, strError, EXIT_USAGE);
    // The report's folder is made and checked before the device is touched.
    std::optional<std::string> report;
    if (command.Has("--report")) {
        report = command.Option("--report");
        if (!CheckReportFolder(*report, strError))
            return Fail(io, strError);
    }

    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    const TorvApi& torv = device.Api();
    CAcquisition acq(torv);
    CCharacteriseRun run(torv, *settings);
    // Every line the acquisition fetches goes straight to the run. The sink refers to run, so it
    // is cleared once Drive returns, before capture stops.
    acq.m_lineSink = [&run](const uint16_t* pSamples, int nLength) {
        run.OnLine(pSamples, nLength);
    };
    // Start comes before TORVStart, so a refused start means capture never begins.
    if (!run.Start(std::chrono::steady_clock::now()))
        return Fail(io, run.Reason());
    if (!torv.TORVStart()) {
        // The run is cancelled so that it ends before the refusal is reported.
        run.Cancel();
        return Fail(io, device.Refused("TORVStart"));
    }
    strError = Drive(device, acq, run, io, env);
    acq.m_lineSink = nullptr;
    // Capture stops whatever Drive returned, also after a cancel or a failure.
    torv.TORVStop();
    if (!strError.empty())
        return Fail(io, strError);

    const CharacteriseReportInput input = GatherReportInput(run, torv);
    if (command.bJson) {
        io.out << ReportJson(input);
    } else {
        for (const GainModeResult& gain : input.gains)
            PrintText(io.out, gain);
    }
    // What was measured is written and printed before a failure is said.
    if (report && !WriteCharacteriseReport(*report, input, strError))
        return Fail(io, strError);
    // A gain mode without figures fails the command only after every output was written; the first
    // such mode is the one named.
    for (const GainModeResult& gain : input.gains)
        if (!gain.results.bValid)
            return Fail(io, std::string("no figures for gain ") + GainName(gain) + ": " +
                                gain.results.strReason);
    return EXIT_OK;
}
