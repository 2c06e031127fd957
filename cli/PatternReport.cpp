#include "PatternReport.h"
#include "StreamHealthText.h"

CJsonObject PatternJson(const PatternCheckResult& r) {
    CJsonObject json;
    json.Add("good_lines", r.nGoodLines)
        .Add("lost_lines", r.nLostLines)
        .Add("repeated_lines", r.nRepeatedLines)
        .Add("damaged_lines", r.nDamagedLines)
        .Add("first_number", static_cast<uint64_t>(r.nFirstNumber))
        .Add("last_number", static_cast<uint64_t>(r.nLastNumber))
        .Add("clean", r.Clean());
    return json;
}

std::string PatternText(const PatternCheckResult& r) {
    return "pattern: " + GroupedNumber(r.nGoodLines) + " good, " + GroupedNumber(r.nLostLines) +
           " lost, " + GroupedNumber(r.nRepeatedLines) + " repeated, " +
           GroupedNumber(r.nDamagedLines) + " damaged" + (r.Clean() ? " (clean)" : "");
}
