// How a dialog field's text becomes a number, as the classic C library readers
// take it: decimal fields like scanf, hexadecimal ones like wcstoul.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A register address or data text, read like wcstoul with base 16: leading
// blanks, an optional sign, an optional "0x", hexadecimal digits up to the first
// other character. No digits give 0, a value beyond 32 bits 0xFFFFFFFF, a minus
// sign negates modulo 2^32.
uint32_t ParseHexText(const std::wstring& strText);

// A decimal field read like scanf "%d" / "%u" from its first 63 characters:
// leading blanks, an optional sign, digits; what follows the digits is ignored.
// Empty when the text yields no number. Numbers beyond 32 bits saturate at the
// type's limit; "%u" takes a minus sign modulo 2^32, as scanf does, and gives
// 4294967295 for any magnitude beyond 32 bits, negative or not.
std::optional<int32_t> ScanSignedField(const std::wstring& strText);
std::optional<uint32_t> ScanUnsignedField(const std::wstring& strText);
