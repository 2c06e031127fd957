// How a dialog field's text becomes a number, as the classic C library reader
// takes it: decimal fields like scanf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A decimal field read like scanf "%d" / "%u" from its first 63 characters:
// leading blanks, an optional sign, digits; what follows the digits is ignored.
// Empty when the text yields no number. Numbers beyond 32 bits saturate at the
// type's limit; "%u" takes a minus sign modulo 2^32, as scanf does, and gives
// 4294967295 for any magnitude beyond 32 bits, negative or not.
std::optional<int32_t> ScanSignedField(const std::wstring& strText);
std::optional<uint32_t> ScanUnsignedField(const std::wstring& strText);
