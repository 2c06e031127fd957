/*
 * Parses and prints the sensor parameters through one table that pairs each key with a member
 * pointer and its allowed range. ParseSensorParameters splits the value on commas and hands each
 * piece to ParsePair. ParsePair finds the key in the table, stores the number if it parses and
 * lies in range, and otherwise adds a message to problems. DescribeSensorParameters walks the same
 * table in the same order, so its key=value text uses the keys the parser accepts.
 */
#include "SensorParameters.h"
#include "NumberText.h"

namespace {

struct SensorKey {
    const char* szKey;
    // The member this key sets, written through parameters.*pValue so that one loop serves every
    // key.
    double SensorParameters::*pValue;
    double dMin;
    double dMax;
    bool bMinExcluded; // a gain or a well of 0 would make the model meaningless
};

constexpr SensorKey kSensorKeys[] = {
    {"k", &SensorParameters::dGainLow, 0, 100, true},
    {"k_high", &SensorParameters::dGainHigh, 0, 100, true},
    {"dark_e", &SensorParameters::dDarkNoiseE, 0, 1e5, false},
    {"dsnu_e", &SensorParameters::dDsnuE, 0, 1e5, false},
    {"prnu", &SensorParameters::dPrnuPercent, 0, 100, false},
    {"well_e", &SensorParameters::dFullWellE, 0, 1e9, true},
    {"qe", &SensorParameters::dQuantumEfficiency, 0, 1, false},
    {"dark_current_e", &SensorParameters::dDarkCurrentE, 0, 1e9, false},
};

bool ParseFinite(const std::string& strText, double& dValue) {
    const std::optional<double> d = ParseNumber(strText);
    // On failure dValue becomes 0, but callers use it only when this returns true.
    dValue = d.value_or(0);
    return d.has_value();
}

std::string Figure(double dValue) {
    return GeneralNumber(dValue);
}

std::string Range(const SensorKey& key) {
    // Gives "above 0 to 100" for a gain and "from 0 to 1" for qe, matching the test in ParsePair.
    return (key.bMinExcluded ? "above " : "from ") + Figure(key.dMin) + " to " + Figure(key.dMax);
}

void ParsePair(const std::string& strPair, SensorParameters& parameters,
               std::vector<std::string>& problems) {
    // Without '=' nEquals is npos, so the whole pair is taken as the key, and a known key then
    // fails the npos test below.
    const std::size_t nEquals = strPair.find('=');
    const std::string strKey = strPair.substr(0, nEquals);
    for (const SensorKey& key : kSensorKeys) {
        if (strKey != key.szKey)
            continue;
        double dValue = 0;
        // The lower bound is strict only where bMinExcluded is set: "k=0" is rejected, "qe=0" and
        // "qe=1" are accepted.
        if (nEquals != std::string::npos && ParseFinite(strPair.substr(nEquals + 1), dValue) &&
            (key.bMinExcluded ? dValue > key.dMin : dValue >= key.dMin) && dValue <= key.dMax)
            parameters.*key.pValue = dValue;
        else
            problems.push_back("TORVSIM_SENSOR " + strPair + " ignored: " + strKey +
                               " takes a number " + Range(key));
        // Only the first table entry with this key is used, and a key given twice keeps its later
        // value: "k=1,k=2" leaves dGainLow at 2.
        return;
    }
    // Reached only when no table key matched. The message lists every key, comma-separated, in
    // table order.
    std::string strKeys;
    for (const SensorKey& key : kSensorKeys)
        strKeys += std::string(strKeys.empty() ? "" : ", ") + key.szKey;
    problems.push_back("TORVSIM_SENSOR " + strPair + " ignored: the keys are " + strKeys);
}

} // namespace

void ParseSensorParameters(const std::string& strValue, SensorParameters& parameters,
                           std::vector<std::string>& problems) {
    std::size_t nStart = 0;
    // With <=, an empty value or a trailing comma yields an empty pair, which matches no key and
    // is reported as a problem.
    while (nStart <= strValue.size()) {
        const std::size_t nComma = strValue.find(',', nStart);
        const std::size_t nEnd = nComma == std::string::npos ? strValue.size() : nComma;
        ParsePair(strValue.substr(nStart, nEnd - nStart), parameters, problems);
        nStart = nEnd + 1;
    }
}

std::string DescribeSensorParameters(const SensorParameters& parameters) {
    std::string strText;
    for (const SensorKey& key : kSensorKeys)
        strText += std::string(strText.empty() ? "" : ",") + key.szKey + "=" +
                   Figure(parameters.*key.pValue);
    return strText;
}
