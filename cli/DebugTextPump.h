// The device's debug text, read on a thread of its own as the program's
// monitor thread reads it (the library may wait for text in the call), and
// handed to the command's thread a line at a time.
#pragma once

#include "TorvApi.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDebugTextPump {
public:
    explicit CDebugTextPump(const TorvApi& torv);
    CDebugTextPump(const CDebugTextPump&) = delete;
    CDebugTextPump& operator=(const CDebugTextPump&) = delete;
    ~CDebugTextPump(); // stops

    // The lines read since the last call, without their line ends.
    std::vector<std::string> Take();
    // Ends the reading thread and reads what the device still has; idempotent.
    void Stop();

private:
    void Run();

    const TorvApi& m_torv;
    std::atomic<bool> m_bStop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_lines; // under m_mutex
    std::thread m_thread;
};

// What the device has in its debug text now, line by line.
std::vector<std::string> ReadDebugText(const TorvApi& torv);
