// The device as the command line uses it: the library loaded, the driver
// initialised and the device opened, then closed and uninitialised again
// whatever happens in between.
#pragma once

#include "CliCommands.h"

#include <string>

class CDeviceSession {
public:
    CDeviceSession() = default;
    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;
    ~CDeviceSession();

    // False with a one-line reason when the library is missing or refuses.
    bool Open(const CliEnvironment& env, std::string& strError);
    const TorvApi& Api() const { return *m_pApi; }
    // The loaded library, also when the device did not open; null without one.
    const TorvApi* Library() const { return m_pApi; }
    // The device was opened and the driver now has none (the cable was pulled).
    bool Gone() const;
    // Why the open device refused szFunction: "the device was disconnected"
    // when it is gone, else "the device library refused szFunction".
    std::string Refused(const char* szFunction) const;

private:
    const TorvApi* m_pApi = nullptr;
    bool m_bInitialised = false;
    bool m_bOpen = false;
};

// A wide text (the core's messages, the dump) as UTF-8.
std::string WideToUtf8(const std::wstring& strText);
