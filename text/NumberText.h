// Numbers as text and back, the same whatever the process's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The shortest text that reads back as d exactly: "21165.734567891", "1234567",
// "1e-07"; JSON's and CSV's form. Empty for infinity or NaN.
std::string ShortestNumber(double d);
// d as JSON: ShortestNumber, or null for infinity or NaN, which JSON has not.
std::string JsonNumber(double d);
// A figure that could not be had as JSON's null.
std::string JsonNumber(const std::optional<double>& d);
// d with nSignificant significant digits, as printf's %g in the C locale;
// empty for infinity or NaN.
std::string GeneralNumber(double d, int nSignificant = 6);
// d with nDecimals decimals exactly as printf's "%.*f" in the C locale, "-0.0"
// for -0.04 included; empty for infinity or NaN.
std::string PrintfFixed(double d, int nDecimals);
// d with nDecimals decimals, "12.3"; no "-0.0" for a value that rounds to
// zero. Empty for infinity or NaN.
std::string FixedNumber(double d, int nDecimals);

// For a person: 390625 as "390,625".
std::string GroupedNumber(uint64_t n);
// For a person: 1234.5678 with 2 decimals as "1,234.57"; "-" for infinity or NaN.
std::string FixedText(double dValue, int nDecimals);
// For a person, a plot's scale value in few characters: whole numbers grouped
// ("2,500", "-1,200"), others with 4 significant digits ("0.005", "12.5").
std::string ScaleNumber(double d);
// A scale value in thousands: 12500 as "12.5 k".
std::string KiloNumber(double d);

// The whole of text as a finite number in the C syntax ("12.5", "-3", "1e-3");
// nothing for anything else (blanks, a decimal comma, "inf", a range overflow).
std::optional<double> ParseNumber(std::string_view text);
