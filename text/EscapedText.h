// Text from outside (a file's name, a journal's fields, a device's words) made
// safe to show and to put into JSON: bytes that are no UTF-8 become U+FFFD,
// and control characters (C0, DEL and C1) are written as escapes, "\n", "\r",
// "\t" or "\u001b", so that none reaches a terminal or a window raw.
#pragma once

#include <string>
#include <string_view>

// s with every byte that is no UTF-8 (overlong forms, surrogates and values
// past U+10FFFF included) replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

// s as valid UTF-8 that still tells every byte: one that is no UTF-8 is
// written as "\xNN" (a Latin-1 e-acute as "\xe9"), the rest kept as it is.
std::string Utf8WithByteEscapes(std::string_view s);

// s as valid UTF-8 with its control characters escaped: for a terminal or a
// line of a window.
std::string EscapedControls(std::string_view s);

// s as a JSON string: quoted, '"' and '\' escaped, as valid UTF-8 with its
// control characters escaped.
std::string JsonQuote(std::string_view s);
void AppendJsonQuoted(std::string& out, std::string_view s);
