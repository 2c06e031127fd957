// The pulled cable of TORVSIM_UNPLUG. No thread watches the clock: every
// operation first brings the cable up to the present, so that the device is
// gone for every call from the moment the cable is pulled, whether at its
// time or as the call the setting names begins.
#include "SimDevice.h"

namespace {

SimDuration Seconds(double dSeconds) {
    return std::chrono::duration_cast<SimDuration>(std::chrono::duration<double>(dSeconds));
}

} // namespace

std::unique_lock<std::mutex> CSimDevice::Lock() {
    std::unique_lock<std::mutex> lock(m_mutex);
    FollowCable(m_time.Now());
    return lock;
}

void CSimDevice::ScheduleCablePull(SimTime now) {
    if (!m_settings.unplugSeconds || m_cable.bPullScheduled)
        return;
    m_cable.bPullScheduled = true;
    m_cable.pullAt = now + Seconds(*m_settings.unplugSeconds);
}

void CSimDevice::PullCableAtCall(TorvFn fn) {
    const std::optional<SimSettings::UnplugAtCall>& call = m_settings.unplugAtCall;
    if (!call || call->fn != fn || m_cable.bPullScheduled || ++m_cable.nCountedCalls < call->nCall)
        return;
    m_cable.bPullScheduled = true;
    const SimTime now = m_time.Now();
    RemoveDevice(now);
    if (m_settings.replugSeconds)
        m_cable.backAt = now + Seconds(*m_settings.replugSeconds);
}

void CSimDevice::FollowCable(SimTime now) {
    if (m_cable.pullAt && now >= *m_cable.pullAt) {
        const SimTime pulled = *m_cable.pullAt;
        m_cable.pullAt.reset();
        RemoveDevice(pulled);
        if (m_settings.replugSeconds)
            m_cable.backAt = pulled + Seconds(*m_settings.replugSeconds);
    }
    if (m_cable.backAt && now >= *m_cable.backAt) {
        m_cable.backAt.reset();
        m_cable.bPresent = true;
        m_registers.Reset(); // the camera lost its power with the cable
        Log("Device connected.");
    }
}

void CSimDevice::RemoveDevice(SimTime at) {
    m_cable.bPresent = false;
    std::string strText = "Device removed.";
    if (m_bOpen) {
        CatchUp(at); // the lines made until the pull die with the queue
        if (m_bCapturing)
            strText += " Capture stopped after " + std::to_string(m_nProduced) +
                       " lines since open.";
        if (m_file.bActive) {
            CutFileCapture("the device was removed");
            strText += " Capture to file cut short.";
        }
        m_bCapturing = false;
        StopSensorIfIdle(at);
        const std::size_t nLost = m_pQueue->ReadyBytes();
        if (nLost != 0)
            strText += " " + std::to_string(nLost) + " bytes waiting in the queue lost.";
        m_pQueue->Clear();
        m_pReplay.reset();
        m_bOpen = false;
    }
    Log(strText);
}
