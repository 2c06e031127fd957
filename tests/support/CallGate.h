// Holds the scripted fake library inside the first call whose log line starts
// with a given text, until the test releases it: a device call that hangs, at
// a moment the test chooses.
#pragma once

#include "EventWait.h"
#include "FakeTorv.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class CCallGate {
public:
    // The monitor's polling calls reach the gate only while the fake logs them.
    CCallGate(CFakeTorv& fake, std::string strCall) : m_strCall(std::move(strCall)) {
        fake.m_onCall = [this](const std::string& strLogged) {
            if (strLogged.rfind(m_strCall, 0) != 0)
                return;
            std::unique_lock lock(m_mutex);
            m_bEntered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bReleased; });
        };
    }
    bool WaitEntered() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventWait, [this] { return m_bEntered; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    const std::string m_strCall;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bEntered = false;
    bool m_bReleased = false;
};
