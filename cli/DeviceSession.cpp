/*
 * Loads, initialises and opens the device library, then undoes in the destructor only those steps
 * that succeeded. Open stops at the first step that fails and leaves m_bInitialised and m_bOpen to
 * tell the destructor what to undo. Refusals become one-line reasons, naming a disconnect only
 * once the device was open.
 */
#include "DeviceSession.h"
#include "DeviceRefusal.h"

namespace {

std::string LibraryRefused(const char* szFunction) {
    return std::string("the device library refused ") + szFunction;
}

} // namespace

CDeviceSession::~CDeviceSession() {
    // Closed before uninitialising, the reverse of Open's order.
    if (m_bOpen)
        m_pApi->TORVClose();
    if (m_bInitialised)
        m_pApi->TORVUninitialize();
}

bool CDeviceSession::Open(const CliEnvironment& env, std::string& strError) {
    m_pApi = env.loadLibrary(env.strDeviceLibrary, strError);
    if (m_pApi == nullptr)
        return false;
    m_bInitialised = m_pApi->TORVInitialize();
    if (!m_bInitialised) {
        strError = LibraryRefused("TORVInitialize");
        return false;
    }
    m_bOpen = m_pApi->TORVOpen();
    if (!m_bOpen)
        strError = LibraryRefused("TORVOpen") + " (no device, or another program has it)";
    return m_bOpen;
}

bool CDeviceSession::Gone() const {
    return m_bOpen && DeviceNoLongerOpen(*m_pApi);
}

std::string CDeviceSession::Refused(const char* szFunction) const {
    return m_bOpen ? RefusalReason(*m_pApi, szFunction) : LibraryRefused(szFunction);
}

std::string WideToUtf8(const std::wstring& strText) {
    std::string out;
    for (const wchar_t wc : strText) {
        auto c = static_cast<uint32_t>(wc);
        // Each wide character is taken as one code point, so a lone surrogate half, as UTF-16
        // halves are, becomes U+FFFD rather than being joined to its pair.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example 0xE9 gives 0xC3 then 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
