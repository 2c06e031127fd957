/*
 * Reads the device library's debug text through TORVGetDebugInformation and splits each call's
 * buffer into non-empty lines without carriage returns. CDebugTextPump polls on its own thread
 * until m_bStop is set, sleeping 10 ms after a call that yields nothing, and appends lines to
 * m_lines under m_mutex, where Take swaps them out. Stop, also run by the destructor, joins that
 * thread and then drains the rest with ReadDebugText, which reads until a call yields nothing or
 * 64 calls have yielded text.
 */
#include "DebugTextPump.h"

#include <chrono>

namespace {

constexpr auto kIdlePause = std::chrono::milliseconds(10);
// Reads that come back full in a row before a final read gives up: a library
// that always has text must not hold the command's end.
constexpr int kMaxFinalReads = 64;

// One call's text: false when there is none.
bool ReadOnce(const TorvApi& torv, std::vector<std::string>& lines) {
    char szText[4096];
    szText[0] = '\0';
    if (!torv.TORVGetDebugInformation(szText, sizeof(szText)))
        return false;
    // The library may fill all 4096 bytes without a terminator, so the last byte is forced to end
    // the scan.
    szText[sizeof(szText) - 1] = '\0';
    bool bAny = false;
    std::string strLine;
    for (const char* p = szText;; ++p) {
        if (*p == '\n' || *p == '\0') {
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            if (!strLine.empty()) {
                lines.push_back(strLine);
                bAny = true;
            }
            strLine.clear();
            if (*p == '\0')
                break;
        } else {
            strLine += *p;
        }
    }
    // False both when the call is refused and when the text held only blank lines.
    return bAny;
}

} // namespace

std::vector<std::string> ReadDebugText(const TorvApi& torv) {
    std::vector<std::string> lines;
    for (int i = 0; i < kMaxFinalReads && ReadOnce(torv, lines); ++i) {
    }
    return lines;
}

// m_thread is the last member declared, so the thread starts only after m_torv, m_bStop and
// m_mutex are built.
CDebugTextPump::CDebugTextPump(const TorvApi& torv) : m_torv(torv), m_thread([this] { Run(); }) {}

CDebugTextPump::~CDebugTextPump() {
    Stop();
}

void CDebugTextPump::Run() {
    std::vector<std::string> lines;
    while (!m_bStop.load()) {
        if (!ReadOnce(m_torv, lines)) {
            std::this_thread::sleep_for(kIdlePause);
            continue;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
        lines.clear();
    }
}

std::vector<std::string> CDebugTextPump::Take() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

void CDebugTextPump::Stop() {
    if (!m_thread.joinable())
        return;
    m_bStop.store(true);
    m_thread.join();
    // Read only after the join, so this call never overlaps one from Run.
    const std::vector<std::string> rest = ReadDebugText(m_torv);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.insert(m_lines.end(), rest.begin(), rest.end());
}
