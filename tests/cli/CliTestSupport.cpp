/*
 * Overwrites strPath with each sample as two bytes, low then high, then pads it with nExtraBytes
 * bytes of 0x7F, which tests use to make damaged files.
 */
#include "CliTestSupport.h"

#include <fstream>

void WriteSamples(const std::string& strPath, const std::vector<uint16_t>& samples,
                  int nExtraBytes) {
    std::ofstream file(strPath, std::ios::binary);
    for (const uint16_t w : samples) {
        const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        file.write(bytes, 2);
    }
    for (int i = 0; i < nExtraBytes; ++i)
        file.put('\x7F');
}
