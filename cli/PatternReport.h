// The test-pattern check's result as inspect and record report it.
#pragma once

#include "CliJson.h"
#include "PatternCheck.h"

#include <string>

CJsonObject PatternJson(const PatternCheckResult& result);
// "pattern: 1,234 good, 0 lost, 0 repeated, 0 damaged (clean)"
std::string PatternText(const PatternCheckResult& result);
