// The terminal's text, bounded: it never holds more than kTextLimit characters
// after an append, and when an append passes that it keeps only its last
// kTextKeptOnDrop characters, so that rewriting the whole text stays cheap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kTextLimit = 8192;
inline constexpr std::size_t kTextKeptOnDrop = 1024;

// Appends strMore to strText and drops all but the last kTextKeptOnDrop
// characters when the result is longer than kTextLimit. The cut falls where
// the count puts it, also inside a line or a line break.
void AppendBounded(std::wstring& strText, std::wstring_view strMore);
