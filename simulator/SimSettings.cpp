/*
 * Turns TORVSIM_ environment entries into one SimSettings. ParseSimSettings walks the entries in
 * order and hands each known name to its own parser. Each parser either stores the value or
 * appends a message to problems and leaves the setting alone. DescribeSettings renders the result
 * as one line. OneSecondOfLinesBytes and WantedQueueBytes size the capture queue from a line rate.
 */
#include "SimSettings.h"
#include "LineQueue.h"
#include "NumberText.h"
#include "ReplayFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

// The POSIX process environment: an array of "NAME=value" strings ended by a null pointer.
extern char** environ;

namespace {

constexpr std::string_view kPrefix = "TORVSIM_";
// Checked only after every exact name has failed to match, so a misspelt setting with this prefix
// is reported as a failure name.
constexpr std::string_view kFailPrefix = "TORVSIM_FAIL_";
constexpr double kMaxFixedLinesPerSecond = 1e8;
// Keeps a time point built from the seconds within the clock's range.
constexpr double kMaxCableSeconds = 1e6;
// Upper bound for TORVSIM_LIGHT; 0, a dark flat scene, is allowed.
constexpr double kMaxPhotonsPerUs = 1e9;

bool ParseDouble(const std::string& strText, double& dValue) {
    // dValue falls back to 0 when the text is not a number, so callers read it only after a true
    // result.
    const std::optional<double> d = ParseNumber(strText);
    dValue = d.value_or(0);
    return d.has_value();
}

bool ParseUnsigned(const std::string& strText, uint64_t& nValue, std::size_t& nSuffixAt) {
    // Requiring a leading digit rejects the whitespace and signs that strtoull would otherwise
    // accept, so "-1" cannot wrap to a huge value.
    if (strText.empty() || strText[0] < '0' || strText[0] > '9')
        return false;
    char* pEnd = nullptr;
    // strtoull only sets errno on overflow, so it must be cleared first for the check below to
    // mean this call.
    errno = 0;
    nValue = std::strtoull(strText.c_str(), &pEnd, 10);
    // The index of the first unparsed character, e.g. 2 for "64K"; each caller decides whether
    // text may follow.
    nSuffixAt = static_cast<std::size_t>(pEnd - strText.c_str());
    return errno == 0;
}

// Bytes with an optional binary K, M or G suffix.
bool ParseByteCount(const std::string& strText, uint64_t& nBytes) {
    std::size_t nSuffixAt = 0;
    if (!ParseUnsigned(strText, nBytes, nSuffixAt))
        return false;
    const std::string strSuffix = strText.substr(nSuffixAt);
    int nShift = 0;
    if (strSuffix == "K" || strSuffix == "k")
        nShift = 10;
    else if (strSuffix == "M" || strSuffix == "m")
        nShift = 20;
    else if (strSuffix == "G" || strSuffix == "g")
        nShift = 30;
    else if (!strSuffix.empty())
        return false;
    if (nBytes > (uint64_t{1} << 40))
        return false;
    // Example: "64K" gives 64 << 10 = 65536.
    nBytes <<= nShift;
    return true;
}

// Accepts "device", "host" or a rate in lines per second above 0 and up to 1e8; "2500" selects
// FixedRate at 2500.
void ParseLineRate(const std::string& strValue, SimSettings& settings,
                   std::vector<std::string>& problems) {
    double dRate = 0;
    if (strValue == "device")
        settings.pacing = LinePacing::DeviceTiming;
    else if (strValue == "host")
        settings.pacing = LinePacing::AsFastAsHostTakes;
    else if (ParseDouble(strValue, dRate) && dRate > 0 && dRate <= kMaxFixedLinesPerSecond) {
        settings.pacing = LinePacing::FixedRate;
        settings.dFixedLinesPerSecond = dRate;
    } else
        problems.push_back("TORVSIM_LINE_RATE=" + strValue +
                           " ignored: use device, host or lines per second up to 1e8");
}

void ParseQueueBytes(const std::string& strValue, SimSettings& settings,
                     std::vector<std::string>& problems) {
    uint64_t nBytes = 0;
    // The bounds are 4096 and 536870912 bytes, so "4K" and "512M" are the extremes; a given size
    // replaces the rate-derived one in WantedQueueBytes.
    if (ParseByteCount(strValue, nBytes) && nBytes >= kMinQueueBytes && nBytes <= kMaxQueueBytes) {
        settings.nQueueBytes = nBytes;
        settings.bQueueBytesGiven = true;
    } else
        problems.push_back("TORVSIM_QUEUE_BYTES=" + strValue + " ignored: use 4K to 512M");
}

// Returns true whenever the name after TORVSIM_FAIL_ is a library function, even if its value is
// rejected, so the caller reports only unknown names as not being settings. Example:
// TORVSIM_FAIL_TORVOpen=0.25 sets that function's slot to 0.25.
bool ParseFailure(const std::string& strName, const std::string& strValue, SimSettings& settings,
                  std::vector<std::string>& problems) {
    const std::string_view function = std::string_view(strName).substr(kFailPrefix.size());
    for (std::size_t i = 0; i < kTorvFunctionCount; ++i) {
        if (function != kTorvFunctionNames[i])
            continue;
        double dProbability = 0;
        if (ParseDouble(strValue, dProbability) && dProbability >= 0 && dProbability <= 1)
            settings.failProbability[i] = dProbability;
        else
            problems.push_back(strName + "=" + strValue +
                               " ignored: use a probability from 0 to 1");
        return true;
    }
    return false;
}

void ParseReplay(const std::string& strValue, SimSettings& settings,
                 std::vector<std::string>& problems) {
    std::string strProblem;
    // An empty list is the failure signal, with strProblem as the reason; a rejected value
    // therefore leaves the list empty, which means lines are made.
    settings.replayFiles = ResolveReplayFiles(strValue, strProblem);
    if (settings.replayFiles.empty())
        problems.push_back("TORVSIM_REPLAY=" + strValue + " ignored: " + strProblem);
}

bool ParseCableSeconds(const std::string& strText, double& dSeconds) {
    return ParseDouble(strText, dSeconds) && dSeconds >= 0 && dSeconds <= kMaxCableSeconds;
}

// "TORVSetExposureTime#3": the third call of a function that every call of
// counts (all but TORVInitialize and TORVUninitialize, which read and end the
// settings).
bool ParseUnplugCall(const std::string& strText, SimSettings::UnplugAtCall& call) {
    // Example: "TORVOpen#2" gives the function "TORVOpen" and the call text "2".
    const std::size_t nHash = strText.find('#');
    const std::string strFunction = strText.substr(0, nHash);
    if (nHash == std::string::npos || strFunction == "TORVInitialize" ||
        strFunction == "TORVUninitialize")
        return false;
    const auto it = std::find(kTorvFunctionNames.begin(), kTorvFunctionNames.end(), strFunction);
    const std::string strCall = strText.substr(nHash + 1);
    std::size_t nSuffixAt = 0;
    // The whole call text must be digits, and #0 is refused because calls are counted from 1.
    if (it == kTorvFunctionNames.end() || !ParseUnsigned(strCall, call.nCall, nSuffixAt) ||
        nSuffixAt != strCall.size() || call.nCall < 1)
        return false;
    // The name's position in kTorvFunctionNames is its TorvFn value.
    call.fn = static_cast<TorvFn>(it - kTorvFunctionNames.begin());
    return true;
}

void ParseUnplug(const std::string& strValue, SimSettings& settings,
                 std::vector<std::string>& problems) {
    const std::size_t nColon = strValue.find(':');
    const std::string strPull = strValue.substr(0, nColon);
    double dPull = 0;
    double dBack = 0;
    SimSettings::UnplugAtCall call{};
    // A '#' before the colon chooses the call form; otherwise the pull part is seconds.
    const bool bAtCall = strPull.find('#') != std::string::npos;
    const bool bBackGiven = nColon != std::string::npos;
    // Both parts must parse before anything is stored, so a bad replug time also leaves the pull
    // unset. Example: "TORVStart#3:2.5" pulls at the third TORVStart call and plugs back 2.5 s
    // later; "10" pulls at 10 s for good.
    if ((bAtCall ? ParseUnplugCall(strPull, call) : ParseCableSeconds(strPull, dPull)) &&
        (!bBackGiven || ParseCableSeconds(strValue.substr(nColon + 1), dBack))) {
        if (bAtCall)
            settings.unplugAtCall = call;
        else
            settings.unplugSeconds = dPull;
        if (bBackGiven)
            settings.replugSeconds = dBack;
    } else
        problems.push_back("TORVSIM_UNPLUG=" + strValue +
                           " ignored: use S or S:T, seconds from 0 to 1e6, or FUNCTION#N or "
                           "FUNCTION#N:T for the Nth call of a library function");
}

void ParseScene(const std::string& strValue, SimSettings& settings,
                std::vector<std::string>& problems) {
    if (strValue == "conveyor")
        settings.scene = SceneKind::Conveyor;
    else if (strValue == "flat")
        settings.scene = SceneKind::Flat;
    else
        problems.push_back("TORVSIM_SCENE=" + strValue + " ignored: use conveyor or flat");
}

void ParseLight(const std::string& strValue, SimSettings& settings,
                std::vector<std::string>& problems) {
    double dLight = 0;
    // A comparison with NaN is false, so a NaN value is rejected along with out-of-range ones.
    if (ParseDouble(strValue, dLight) && dLight >= 0 && dLight <= kMaxPhotonsPerUs)
        settings.dFlatPhotonsPerUs = dLight;
    else
        problems.push_back("TORVSIM_LIGHT=" + strValue +
                           " ignored: use photons per pixel per microsecond from 0 to 1e9");
}

std::string Figure(double dValue) {
    return GeneralNumber(dValue);
}

} // namespace

SimSettings ParseSimSettings(const std::vector<std::string>& environment,
                             std::vector<std::string>& problems) {
    SimSettings settings;
    for (const std::string& strEntry : environment) {
        const std::size_t nEquals = strEntry.find('=');
        // Entries without the prefix or without '=' are skipped silently; compare is safe on
        // entries shorter than the prefix.
        if (strEntry.compare(0, kPrefix.size(), kPrefix) != 0 || nEquals == std::string::npos)
            continue;
        const std::string strName = strEntry.substr(0, nEquals);
        // Example: "TORVSIM_SCENE=flat" gives the name "TORVSIM_SCENE" and the value "flat"; an
        // empty value is kept as empty.
        const std::string strValue = strEntry.substr(nEquals + 1);
        std::size_t nSuffixAt = 0;
        if (strName == "TORVSIM_LINE_RATE")
            ParseLineRate(strValue, settings, problems);
        else if (strName == "TORVSIM_QUEUE_BYTES")
            ParseQueueBytes(strValue, settings, problems);
        else if (strName == "TORVSIM_CAPTURE_DIR")
            settings.strCaptureFolder = strValue;
        else if (strName == "TORVSIM_REPLAY")
            ParseReplay(strValue, settings, problems);
        else if (strName == "TORVSIM_UNPLUG")
            ParseUnplug(strValue, settings, problems);
        else if (strName == "TORVSIM_SCENE")
            ParseScene(strValue, settings, problems);
        else if (strName == "TORVSIM_LIGHT")
            ParseLight(strValue, settings, problems);
        else if (strName == "TORVSIM_SENSOR")
            ParseSensorParameters(strValue, settings.sensor, problems);
        else if (strName == "TORVSIM_SEED") {
            // The seed must be digits only, so "12abc" is refused rather than read as 12.
            settings.bSeedGiven =
                ParseUnsigned(strValue, settings.nSeed, nSuffixAt) && nSuffixAt == strValue.size();
            if (!settings.bSeedGiven)
                problems.push_back("TORVSIM_SEED=" + strValue +
                                   " ignored: use an unsigned integer");
        } else if (strName.compare(0, kFailPrefix.size(), kFailPrefix) != 0 ||
                   !ParseFailure(strName, strValue, settings, problems))
            problems.push_back(strName + " is not a setting of this simulator");
    }
    return settings;
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> environment;
    // Copies each entry so that later changes to the environment do not affect the parsed list.
    for (char** p = environ; p != nullptr && *p != nullptr; ++p)
        environment.emplace_back(*p);
    return environment;
}

std::string DescribeSettings(const SimSettings& settings) {
    std::string strText = "Simulator settings: line rate ";
    switch (settings.pacing) {
    case LinePacing::DeviceTiming:
        strText += "from the registers";
        break;
    case LinePacing::FixedRate:
        strText += "fixed at " + Figure(settings.dFixedLinesPerSecond) + " lines/s";
        break;
    case LinePacing::AsFastAsHostTakes:
        strText += "as fast as the host takes";
        break;
    }
    // Without a given size the text cannot state bytes, because the queue size then depends on the
    // line rate at capture.
    strText += settings.bQueueBytesGiven
                   ? ", queue " + std::to_string(settings.nQueueBytes) + " bytes"
                   : ", queue one second of lines, at least " + std::to_string(kDefaultQueueBytes) +
                         " bytes";
    const std::vector<std::string>& replay = settings.replayFiles;
    if (replay.size() == 1)
        strText += ", lines replayed from " + replay.front();
    else if (!replay.empty())
        strText += ", lines replayed from " + std::to_string(replay.size()) + " recording files, " +
                   replay.front() + " to " + replay.back();
    // Time and call pulls are reported independently; the replug time is mentioned only when at
    // least one pull is set.
    if (settings.unplugSeconds)
        strText += ", cable pulled " + Figure(*settings.unplugSeconds) + " s after the first open";
    if (settings.unplugAtCall)
        strText += ", cable pulled at call " + std::to_string(settings.unplugAtCall->nCall) +
                   " of " + TorvFunctionName(settings.unplugAtCall->fn);
    if (settings.unplugSeconds || settings.unplugAtCall)
        strText += settings.replugSeconds ? ", back " + Figure(*settings.replugSeconds) + " s later"
                                          : std::string(" for good");
    strText +=
        settings.scene == SceneKind::Flat
            ? ", flat scene of " + Figure(settings.dFlatPhotonsPerUs) + " photons per pixel per us"
            : std::string(", conveyor scene");
    strText += ", sensor " + DescribeSensorParameters(settings.sensor);
    // Only functions with a nonzero failure probability are listed.
    for (std::size_t i = 0; i < kTorvFunctionCount; ++i)
        if (settings.failProbability[i] > 0)
            strText += ", " + std::string(kTorvFunctionNames[i]) + " fails with probability " +
                       Figure(settings.failProbability[i]);
    return strText;
}

std::size_t OneSecondOfLinesBytes(double dLinesPerSecond) {
    // One second of the longest possible lines, rounded up to whole bytes.
    const double dOneSecond = std::ceil(dLinesPerSecond * static_cast<double>(kMaxLineBytes));
    // Written as a negated comparison so that zero, negative and NaN rates all give 0.
    if (!(dOneSecond > 0))
        return 0;
    // Capped before the conversion so that a huge rate cannot overflow size_t.
    return dOneSecond >= static_cast<double>(kMaxQueueBytes) ? kMaxQueueBytes
                                                             : static_cast<std::size_t>(dOneSecond);
}

std::size_t WantedQueueBytes(const SimSettings& settings, double dLinesPerSecond) {
    if (settings.bQueueBytesGiven)
        return settings.nQueueBytes;
    // A rate of 0 makes OneSecondOfLinesBytes give 0, so the queue falls back to the 64 MiB
    // default; the result never exceeds 512 MiB, since both terms are bounded.
    return std::max(OneSecondOfLinesBytes(dLinesPerSecond), kDefaultQueueBytes);
}
