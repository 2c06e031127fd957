/*
 * Collects timestamped debug lines from any thread and hands them out in batches. Add folds a
 * repeated message into a count, which is written only when a different message comes. The queue
 * keeps at most kMaxPendingLines, dropping and counting the oldest. Take waits for text and joins
 * lines with CRLF.
 */
#include "DebugLog.h"
#include "NumberText.h"

#include <algorithm>

void CDebugLog::Add(double dSeconds, const std::string& strMessage) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (strMessage == m_strLast) {
            ++m_nRepeats;
            return;
        }
        if (m_nRepeats != 0)
            Append(dSeconds,
                   "(previous message repeated " + std::to_string(m_nRepeats) + " more times)");
        m_nRepeats = 0;
        m_strLast = strMessage;
        Append(dSeconds, strMessage);
    }
    m_arrived.notify_all();
}

void CDebugLog::Append(double dSeconds, const std::string& strMessage) {
    const std::string strSeconds = FixedNumber(dSeconds, 3);
    // The time is right-aligned in ten characters so that the messages start in one column.
    m_pending.push_back("[" + std::string(10 - std::min<std::size_t>(strSeconds.size(), 10), ' ') +
                        strSeconds + "] " + strMessage);
    if (m_pending.size() > kMaxPendingLines) {
        m_pending.pop_front();
        ++m_nLost;
    }
}

std::string CDebugLog::Take(std::size_t nMaxBytes, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_arrived.wait_for(lock, wait, [this] { return !m_pending.empty(); }) || nMaxBytes == 0)
        return {};

    std::string strText;
    if (m_nLost != 0) {
        strText = "(" + std::to_string(m_nLost) + " lines of debug text lost)";
        m_nLost = 0;
    }
    while (!m_pending.empty()) {
        const std::string& strLine = m_pending.front();
        const std::size_t nNeeded =
            strText.empty() ? strLine.size() : strText.size() + 2 + strLine.size();
        // When the text is still empty, a line is taken even past nMaxBytes, so a batch never
        // comes back empty; the cut below shortens it.
        if (nNeeded > nMaxBytes && !strText.empty())
            break;
        if (!strText.empty())
            strText += "\r\n";
        strText += strLine;
        m_pending.pop_front();
    }
    if (strText.size() > nMaxBytes)
        strText.resize(nMaxBytes);
    return strText;
}
