// File permissions bind this thread while the object lives, also when the
// tests run as root: the capabilities that override them leave its effective
// set, and come back after.
#pragma once

#include <cstdint>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class CPermissionsEnforced {
public:
    CPermissionsEnforced() {
        __user_cap_data_struct data[2] = {};
        if (!Capabilities(data, false))
            return;
        m_effective[0] = data[0].effective;
        m_effective[1] = data[1].effective;
        data[0].effective &= ~kOverrides;
        Capabilities(data, true);
    }
    ~CPermissionsEnforced() {
        __user_cap_data_struct data[2] = {};
        if (!Capabilities(data, false))
            return;
        data[0].effective = m_effective[0];
        data[1].effective = m_effective[1];
        Capabilities(data, true);
    }
    CPermissionsEnforced(const CPermissionsEnforced&) = delete;
    CPermissionsEnforced& operator=(const CPermissionsEnforced&) = delete;

private:
    static constexpr uint32_t kOverrides =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

    // The thread's capability sets, read or written whole.
    static bool Capabilities(__user_cap_data_struct (&data)[2], bool bWrite) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(bWrite ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    uint32_t m_effective[2] = {};
};
