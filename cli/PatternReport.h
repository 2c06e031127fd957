// The test-pattern check's result as inspect and record report it.
#pragma once

#include "CliJson.h"
#include "PatternCheck.h"

#include <string>

// Passed: pattern lines were found and none was lost, repeated or damaged. A
// stream without a single pattern line proves nothing and does not pass.
bool PatternPassed(const PatternCheckResult& result);

CJsonObject PatternJson(const PatternCheckResult& result);
// "pattern: 1,234 good, 0 lost, 0 repeated, 0 damaged (clean)"
std::string PatternText(const PatternCheckResult& result);
// Why the check did not pass, in one line; empty when it passed.
std::string PatternProblem(const PatternCheckResult& result);
