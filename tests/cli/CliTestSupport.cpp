#include "CliTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The thread's capability sets, read or written whole.
bool Capabilities(__user_cap_data_struct (&data)[2], bool bWrite) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(bWrite ? SYS_capset : SYS_capget, &header, data) == 0;
}

constexpr uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

} // namespace

CPermissionsEnforced::CPermissionsEnforced() {
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    data[0].effective &= ~kOverrides;
    Capabilities(data, true);
}

CPermissionsEnforced::~CPermissionsEnforced() {
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    Capabilities(data, true);
}

CTempFolder::CTempFolder() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "vz_cli_XXXXXX").string();
    m_path = ::mkdtemp(strTemplate.data());
}

CTempFolder::~CTempFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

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
