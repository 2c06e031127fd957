// Text for the report's files: numbers written the same whatever the
// program's locale (a window program takes the user's, whose decimal comma
// would break JSON, CSV and SVG), and text escaped for HTML and JSON.
#pragma once

#include <string>

// d with nSignificant significant digits, as printf's %g in the C locale;
// empty for infinity or NaN.
std::string GeneralNumber(double d, int nSignificant = 6);
// d with nDecimals decimals; empty for infinity or NaN.
std::string FixedNumber(double d, int nDecimals);
// d as JSON: a number, or null for infinity or NaN, which JSON has not.
std::string JsonNumberOf(double d);

// s as HTML or XML text or attribute value.
std::string HtmlEscaped(const std::string& s);
// s as a JSON string, quoted and escaped.
std::string JsonQuoted(const std::string& s);
