/*
 * Turns a PatternCheckResult into the forms inspect and record report: a pass verdict, a JSON
 * object, a summary line and a one-line reason for failing. All of them go through PatternPassed,
 * so a result without a single good line is never called clean, even when Clean() holds.
 */
#include "PatternReport.h"
#include "StreamHealthText.h"

bool PatternPassed(const PatternCheckResult& r) {
    return r.Clean() && r.nGoodLines > 0;
}

CJsonObject PatternJson(const PatternCheckResult& r) {
    CJsonObject json;
    json.Add("good_lines", r.nGoodLines)
        .Add("lost_lines", r.nLostLines)
        .Add("repeated_lines", r.nRepeatedLines)
        .Add("damaged_lines", r.nDamagedLines)
        .Add("first_number", static_cast<uint64_t>(r.nFirstNumber))
        .Add("last_number", static_cast<uint64_t>(r.nLastNumber))
        .Add("clean", PatternPassed(r));
    return json;
}

std::string PatternText(const PatternCheckResult& r) {
    return "pattern: " + GroupedNumber(r.nGoodLines) + " good, " + GroupedNumber(r.nLostLines) +
           " lost, " + GroupedNumber(r.nRepeatedLines) + " repeated, " +
           GroupedNumber(r.nDamagedLines) + " damaged" + (PatternPassed(r) ? " (clean)" : "");
}

std::string PatternProblem(const PatternCheckResult& r) {
    if (PatternPassed(r))
        return "";
    std::string strFaults;
    // Joins only the nonzero counts, e.g. 2 lost and 1 damaged give "2 lost, 1 damaged".
    const auto add = [&strFaults](uint64_t n, const char* szWhat) {
        if (n != 0)
            strFaults += (strFaults.empty() ? "" : ", ") + GroupedNumber(n) + " " + szWhat;
    };
    add(r.nLostLines, "lost");
    add(r.nRepeatedLines, "repeated");
    add(r.nDamagedLines, "damaged");
    // With no good lines, the missing pattern is the reason, and any faults become an optional
    // detail.
    if (r.nGoodLines == 0)
        return "no test-pattern line found" +
               (strFaults.empty() ? "" : " (lines: " + strFaults + ")");
    return "the test pattern is not whole (lines: " + strFaults + ")";
}
