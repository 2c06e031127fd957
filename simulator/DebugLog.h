// The device's debug text: one line per event, kept until the host reads it.
// A reader waits a short while for new text, as a read from the device does, on
// this log's own lock, so that a polling reader neither spins nor holds up the
// device's other calls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

class CDebugLog {
public:
    // Adds "[seconds] message". A message equal to the previous one is only
    // counted; the count is reported before the next different message.
    void Add(double dSeconds, const std::string& strMessage);

    // Waits up to wait for text, then returns as many whole lines as fit in
    // nMaxBytes, joined by CR LF (a single longer line is cut). Empty when
    // nothing arrived in time.
    std::string Take(std::size_t nMaxBytes, std::chrono::milliseconds wait);

private:
    void Append(double dSeconds, const std::string& strMessage);

    static constexpr std::size_t kMaxPendingLines = 2000;

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_pending;
    std::size_t m_nLost = 0;
    std::string m_strLast;
    std::size_t m_nRepeats = 0;
};
