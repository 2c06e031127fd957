/*
 * Builds a recording file's name from its local start time and reads such names back into a
 * seven-number key, so that a folder's recordings can be put in the order they were begun.
 * ParseRecordingName accepts only six numbers joined by ".", ".", "_", ".", ".", an optional "_n"
 * with n of 2 or more, and ".dat". RecordingsInWrittenOrder sorts by that key rather than by the
 * name's text.
 */
#include "RecordingNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

// Reads a decimal number of one to nine digits at p, moving p past it.
bool ReadNumber(const char*& p, const char* pEnd, int& nValue) {
    const char* pStart = p;
    // Nine digits are at most 999999999, so every number read fits an int.
    while (p < pEnd && *p >= '0' && *p <= '9' && p - pStart < 9)
        ++p;
    return p > pStart && std::from_chars(pStart, p, nValue).ec == std::errc{};
}

bool Expect(const char*& p, const char* pEnd, char c) {
    if (p == pEnd || *p != c)
        return false;
    ++p;
    return true;
}

} // namespace

std::optional<RecordingNameKey> ParseRecordingName(const std::string& strFileName) {
    constexpr char kSeparators[] = {'.', '.', '_', '.', '.'};
    const std::string strExtension = ".dat";
    if (strFileName.size() <= strExtension.size() ||
        strFileName.compare(strFileName.size() - strExtension.size(), strExtension.size(),
                            strExtension) != 0)
        return std::nullopt;
    const char* p = strFileName.data();
    const char* pEnd = p + strFileName.size() - strExtension.size();
    RecordingNameKey key{};
    for (int i = 0; i < 6; ++i) {
        if (!ReadNumber(p, pEnd, key[i]))
            return std::nullopt;
        if (i < 5 && !Expect(p, pEnd, kSeparators[i]))
            return std::nullopt;
    }
    // A name without a suffix is the first file of its second, key 1, so "..._0.dat" sorts before
    // "..._0_2.dat".
    key[6] = 1;
    // "_1" is refused because the first file of a second carries no suffix, which keeps each key
    // to a single name.
    if (p != pEnd && (!Expect(p, pEnd, '_') || !ReadNumber(p, pEnd, key[6]) || key[6] < 2))
        return std::nullopt;
    if (p != pEnd)
        return std::nullopt;
    return key;
}

std::vector<std::filesystem::path> RecordingsInWrittenOrder(const std::filesystem::path& folder) {
    std::vector<std::pair<RecordingNameKey, std::filesystem::path>> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty list rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (const auto key = ParseRecordingName(entry.path().filename().string()))
            found.emplace_back(*key, entry.path());
    }
    // Pairs compare by key first, field by field as numbers, so month 3 comes before month 10,
    // unlike plain text order.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> paths;
    paths.reserve(found.size());
    for (auto& [key, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

std::string RecordingFileName(const std::tm& t, int nSameSecond) {
    char sz[96];
    if (nSameSecond <= 1)
        std::snprintf(sz, sizeof(sz), "%d.%d.%d_%d.%d.%d.dat", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    else
        std::snprintf(sz, sizeof(sz), "%d.%d.%d_%d.%d.%d_%d.dat", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, nSameSecond);
    return sz;
}
