// A scripted stand-in for the device library, installed without the loader.
//
// Every function answers from its script (replies given one after the other),
// then from its default reply. Stream data, image lines and registers have
// sensible defaults of their own, so most tests only feed data and read the log.
#pragma once

#include "TorvApi.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct FakeReply {
    bool ok = true;             // the function's result
    bool fill = true;           // whether an "out" value or buffer is written at all
    int value = 0;              // int out value; TORVCaptureToFile's result (default 1)
    std::string text;           // text out, NUL-terminated when it fits
    std::vector<uint8_t> bytes; // raw bytes out (text functions: copied as they are, no NUL)
    std::vector<int> percents;  // TORVCaptureToFile: progress values to report

    static FakeReply Fail() {
        FakeReply r;
        r.ok = false;
        return r;
    }
    static FakeReply Value(int n) {
        FakeReply r;
        r.value = n;
        return r;
    }
    static FakeReply Text(std::string s) {
        FakeReply r;
        r.text = std::move(s);
        return r;
    }
};

class CFakeTorv {
public:
    CFakeTorv(); // becomes the library that Api() calls reach; one at a time
    ~CFakeTorv();
    CFakeTorv(const CFakeTorv&) = delete;
    CFakeTorv& operator=(const CFakeTorv&) = delete;

    const TorvApi& Api() const;

    // Replies for szFunction (e.g. "TORVOpen"), taken in order before the default.
    void Script(const std::string& strFunction, std::vector<FakeReply> replies);
    void SetDefault(const std::string& strFunction, FakeReply reply);

    // All ready data: TORVGetTotalCaptureBytes reports what is left of the stream
    // (unless scripted); TORVCaptureBuffer copies exactly what it is asked for and
    // fails when asked for more than is left.
    void AppendStream(const std::vector<uint16_t>& samples);
    std::size_t StreamLeftBytes() const;

    // Image by image: TORVGetCaptureBytes reports the next line's byte length,
    // TORVCapture copies it and takes it off the queue.
    void QueueLine(const std::vector<uint16_t>& samples);

    // Registers 0x00..0xFF, read and written by the register functions.
    uint8_t m_registers[256] = {};

    // Calls as "Name(arg, arg)", in order.
    // Back to a fresh fake: no scripts, stream, lines or calls.
    void Reset();

    std::vector<std::string> Calls() const;
    int CallCount(const std::string& strFunction) const;
    void ClearCalls();

    // The monitor thread's polling (device state, debug text, debug stream) is
    // answered but left out of the log and of m_onCall unless this is set.
    std::atomic<bool> m_bLogMonitorPolling{false};

    // Called after each call is logged, outside the fake's lock, with the call as
    // the log shows it: lets a test look at the program's state at that moment.
    std::function<void(const std::string& strCall)> m_onCall;

    // Used by the library entry points.
    FakeReply Next(const char* szFunction, const std::string& strArgs, bool* pScripted = nullptr);
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_stream;
    std::size_t m_nStreamPos = 0;
    std::deque<std::vector<uint16_t>> m_lines;

private:
    static bool IsMonitorPolling(const std::string& strFunction);
    // The reply for szFunction; pCall, when not null, goes into the log.
    FakeReply TakeReply(const char* szFunction, const std::string* pCall, bool* pScripted);

    std::map<std::string, std::deque<FakeReply>> m_scripts;
    std::map<std::string, FakeReply> m_defaults;
    std::vector<std::string> m_calls;
};
