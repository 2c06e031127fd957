/*
 * Stands in for the device library in tests. Every entry point goes through Next, which logs the
 * call as "Name(args)", takes the function's next scripted reply, or else its default, or else a
 * plain FakeReply, and then runs the m_onCall hook. Only one CFakeTorv may exist at a time: its
 * constructor installs it in a global that the free functions reach, and Api hands out the table
 * of those functions. The data calls serve test-fed state held under m_mutex: a byte stream with a
 * read position for all-ready data, a queue of whole lines for image-by-image capture, and a
 * register image indexed modulo 256.
 */
#include "FakeTorv.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The installed fake. The constructor sets it and the destructor clears it.
CFakeTorv* g_pFake = nullptr;

// Throws when no fake is installed, so a call made outside a fake's lifetime fails loudly instead
// of dereferencing null.
CFakeTorv& Fake() {
    if (g_pFake == nullptr)
        throw std::logic_error("no CFakeTorv installed");
    return *g_pFake;
}

// Joins the values with ", ", so {3, 7} gives "3, 7", which becomes the logged text inside the
// parentheses.
std::string Args(std::initializer_list<long long> values) {
    std::string s;
    for (long long v : values)
        s += (s.empty() ? "" : ", ") + std::to_string(v);
    return s;
}

TORVBOOL Plain(const char* szName) {
    return Fake().Next(szName, "").ok;
}

TORVBOOL SetInt(const char* szName, int n) {
    return Fake().Next(szName, Args({n})).ok;
}

// Writes the output only when the reply asks for it, so otherwise the caller's variable keeps its
// value.
TORVBOOL GetInt(const char* szName, int* pn) {
    const FakeReply r = Fake().Next(szName, "");
    if (r.fill)
        *pn = r.value;
    return r.ok;
}

// Raw bytes are copied up to nSize with no terminator added; text is cut to nSize-1 and
// terminated, so "abc" with nSize 3 gives "ab". The nSize > 0 guard keeps nSize-1 from
// underflowing.
TORVBOOL GetText(const char* szName, char* szText, int nSize) {
    const FakeReply r = Fake().Next(szName, Args({nSize}));
    if (r.fill && nSize > 0) {
        if (!r.bytes.empty()) {
            std::memcpy(szText, r.bytes.data(), std::min<std::size_t>(r.bytes.size(), nSize));
        } else {
            const std::size_t n = std::min<std::size_t>(r.text.size(), nSize - 1);
            std::memcpy(szText, r.text.data(), n);
            szText[n] = '\0';
        }
    }
    return r.ok;
}

// A scripted or default reply wins; otherwise the answer is the front queued line's size in bytes,
// and false when no line is queued.
TORVBOOL FakeGetCaptureBytes(int* pnBytes) {
    CFakeTorv& fake = Fake();
    bool bScripted = false;
    const FakeReply r = fake.Next("TORVGetCaptureBytes", "", &bScripted);
    if (bScripted) {
        if (r.fill)
            *pnBytes = r.value;
        return r.ok;
    }
    std::lock_guard lock(fake.m_mutex);
    if (fake.m_lines.empty())
        return false;
    *pnBytes = static_cast<int>(fake.m_lines.front().size() * 2);
    return true;
}

// The script may refuse first. Otherwise at most nBytes of the front line are copied, and the line
// is removed either way.
TORVBOOL FakeCapture(uint16_t* pSamples, int nBytes) {
    CFakeTorv& fake = Fake();
    if (!fake.Next("TORVCapture", Args({nBytes})).ok)
        return false;
    std::lock_guard lock(fake.m_mutex);
    if (fake.m_lines.empty())
        return false;
    const std::vector<uint16_t>& line = fake.m_lines.front();
    std::memcpy(pSamples, line.data(), std::min<std::size_t>(line.size() * 2, nBytes));
    fake.m_lines.pop_front();
    return true;
}

// Without a scripted count, the unread stream bytes are reported, clamped to the largest int.
// StreamLeftBytes takes m_mutex itself, so it is called here without holding it.
TORVBOOL FakeGetTotalCaptureBytes(int* pnBytes) {
    CFakeTorv& fake = Fake();
    bool bScripted = false;
    const FakeReply r = fake.Next("TORVGetTotalCaptureBytes", "", &bScripted);
    if (bScripted) {
        if (r.fill)
            *pnBytes = r.value;
        return r.ok;
    }
    *pnBytes = static_cast<int>(std::min<std::size_t>(fake.StreamLeftBytes(), 0x7FFFFFFF));
    return true;
}

TORVBOOL FakeCaptureBuffer(void* pBuffer, int nBytes) {
    CFakeTorv& fake = Fake();
    if (!fake.Next("TORVCaptureBuffer", Args({nBytes})).ok)
        return false;
    std::lock_guard lock(fake.m_mutex);
    // A negative size or more than is left is refused and takes nothing. A size of zero succeeds
    // without touching the buffer.
    if (nBytes < 0 || fake.m_stream.size() - fake.m_nStreamPos < static_cast<std::size_t>(nBytes))
        return false;
    if (nBytes == 0)
        return true;
    std::memcpy(pBuffer, fake.m_stream.data() + fake.m_nStreamPos, nBytes);
    fake.m_nStreamPos += nBytes;
    return true;
}

// Bytes from the reply cover the first registers and the register image supplies the rest;
// addresses wrap, so address 0xFE with a count of 3 reads 0xFE, 0xFF, 0x00.
TORVBOOL FakeGetRegisters(unsigned char* pData, int nCount, unsigned char nAddress) {
    CFakeTorv& fake = Fake();
    const FakeReply r = fake.Next("TORVGetRegisters", Args({nCount, nAddress}));
    if (r.fill) {
        for (int i = 0; i < nCount; ++i)
            pData[i] = i < static_cast<int>(r.bytes.size())
                           ? r.bytes[i]
                           : fake.m_registers[(nAddress + i) & 0xFF];
    }
    return r.ok;
}

// Logs the count, the address and the first byte. The register image changes only when the reply
// succeeds.
TORVBOOL FakeSetRegisters(unsigned char* pData, int nCount, unsigned char nAddress) {
    CFakeTorv& fake = Fake();
    const FakeReply r = fake.Next("TORVSetRegisters", Args({nCount, nAddress, pData[0]}));
    if (r.ok) {
        for (int i = 0; i < nCount; ++i)
            fake.m_registers[(nAddress + i) & 0xFF] = pData[i];
    }
    return r.ok;
}

// The reply's percents reach the callback in order before the call returns. The result is the
// reply's value whenever a script or default exists, which the constructor's default makes the
// usual case.
int FakeCaptureToFile(int nLines, TORVProgressFunc pfnProgress) {
    bool bScripted = false;
    const FakeReply r = Fake().Next("TORVCaptureToFile", Args({nLines}), &bScripted);
    if (pfnProgress != nullptr) {
        for (int nPercent : r.percents)
            pfnProgress(nPercent);
    }
    return bScripted ? r.value : 1;
}

// The four bytes of the reply's value are copied only into a buffer of at least four bytes.
TORVBOOL FakeGetDebugStream(void* pBuffer, int nSize) {
    const FakeReply r = Fake().Next("TORVGetDebugStream", Args({nSize}));
    if (r.fill && nSize >= 4)
        std::memcpy(pBuffer, &r.value, 4);
    return r.ok;
}

// Each macro defines Fake##name around a shared helper and passes #name as the function name that
// is logged and scripted.
#define PLAIN(name)                                                                                \
    TORVBOOL Fake##name() {                                                                        \
        return Plain(#name);                                                                       \
    }
#define SET_INT(name)                                                                              \
    TORVBOOL Fake##name(int n) {                                                                   \
        return SetInt(#name, n);                                                                   \
    }
#define GET_INT(name)                                                                              \
    TORVBOOL Fake##name(int* pn) {                                                                 \
        return GetInt(#name, pn);                                                                  \
    }
#define GET_TEXT(name)                                                                             \
    TORVBOOL Fake##name(char* sz, int n) {                                                         \
        return GetText(#name, sz, n);                                                              \
    }

PLAIN(TORVInitialize)
PLAIN(TORVUninitialize)
PLAIN(TORVOpen)
PLAIN(TORVClose)
PLAIN(TORVStart)
PLAIN(TORVStop)
GET_TEXT(TORVGetVersion)
GET_TEXT(TORVGetDriverVersion)
GET_TEXT(TORVGetFirmwareVersion)
GET_TEXT(TORVGetDebugInformation)
SET_INT(TORVSetPatternGenerator)
SET_INT(TORVSetPixelMode)
SET_INT(TORVSetInterfaceSpeed)
SET_INT(TORVSetInterfaceStyle)
SET_INT(TORVSetMuxControl)
SET_INT(TORVSetGain)
SET_INT(TORVSetPixelClockDivider)
SET_INT(TORVSetExposureTime)
SET_INT(TORVSetDigitalPotentiometer1)
SET_INT(TORVSetDigitalPotentiometer2)
SET_INT(TORVSetDtoAConverter)
GET_INT(TORVGetDeviceState)
GET_INT(TORVGetPixelClockDivider)
GET_INT(TORVGetExposureTime)
GET_INT(TORVGetDigitalPotentiometer1)
GET_INT(TORVGetDigitalPotentiometer2)
GET_INT(TORVGetDtoAConverter)
GET_INT(TORVGetAtoDChannel0)
GET_INT(TORVGetAtoDChannel1)
GET_INT(TORVGetAtoDChannel2)

#define FakeTORVGetCaptureBytes FakeGetCaptureBytes
#define FakeTORVCapture FakeCapture
#define FakeTORVGetTotalCaptureBytes FakeGetTotalCaptureBytes
#define FakeTORVCaptureBuffer FakeCaptureBuffer
#define FakeTORVGetRegisters FakeGetRegisters
#define FakeTORVSetRegisters FakeSetRegisters
#define FakeTORVCaptureToFile FakeCaptureToFile
#define FakeTORVGetDebugStream FakeGetDebugStream

const TorvApi kFakeApi = [] {
    TorvApi api;
// TORV_FOR_EACH_FUNCTION applies FAKE_ENTRY to every function name; the #defines above route the
// eight names with special behaviour to their hand-written functions.
#define FAKE_ENTRY(name) api.name = &Fake##name;
    TORV_FOR_EACH_FUNCTION(FAKE_ENTRY)
#undef FAKE_ENTRY
    return api;
}();

} // namespace

CFakeTorv::CFakeTorv() {
    if (g_pFake != nullptr)
        throw std::logic_error("a CFakeTorv is installed already");
    g_pFake = this;
    // By default a capture to file succeeds with 1.
    m_defaults["TORVCaptureToFile"] = FakeReply::Value(1);
    // No state to report unless a test scripts one, so that the monitor thread
    // leaves the frame's state code to the commands under test.
    m_defaults["TORVGetDeviceState"] = FakeReply::Fail();
}

CFakeTorv::~CFakeTorv() {
    g_pFake = nullptr;
}

const TorvApi& CFakeTorv::Api() const {
    return kFakeApi;
}

// Replies queue per function and are used in order before any default applies.
void CFakeTorv::Script(const std::string& strFunction, std::vector<FakeReply> replies) {
    std::lock_guard lock(m_mutex);
    for (FakeReply& r : replies)
        m_scripts[strFunction].push_back(std::move(r));
}

void CFakeTorv::SetDefault(const std::string& strFunction, FakeReply reply) {
    std::lock_guard lock(m_mutex);
    m_defaults[strFunction] = std::move(reply);
}

// Bytes are appended in the host's memory order of the samples.
void CFakeTorv::AppendStream(const std::vector<uint16_t>& samples) {
    std::lock_guard lock(m_mutex);
    const auto* p = reinterpret_cast<const uint8_t*>(samples.data());
    m_stream.insert(m_stream.end(), p, p + samples.size() * 2);
}

std::size_t CFakeTorv::StreamLeftBytes() const {
    std::lock_guard lock(m_mutex);
    return m_stream.size() - m_nStreamPos;
}

void CFakeTorv::QueueLine(const std::vector<uint16_t>& samples) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(samples);
}

// Scripts, the call log, the stream, its position and the queued lines are cleared; defaults,
// registers and the hook stay.
void CFakeTorv::Reset() {
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
    m_calls.clear();
    m_stream.clear();
    m_nStreamPos = 0;
    m_lines.clear();
}

std::vector<std::string> CFakeTorv::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Only entries starting with "name(" count, so "TORVCaptureBuffer(512)" is not counted as a
// "TORVCapture" call.
int CFakeTorv::CallCount(const std::string& strFunction) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const std::string& c) {
            return c.compare(0, strFunction.size() + 1, strFunction + "(") == 0;
        }));
}

void CFakeTorv::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// The reply is taken and logged under m_mutex, and the hook runs after that lock is released. A
// hook such as CCallGate's can block for as long as a test chooses while other threads' calls
// still proceed.
FakeReply CFakeTorv::Next(const char* szFunction, const std::string& strArgs, bool* pScripted) {
    const std::string strCall = std::string(szFunction) + "(" + strArgs + ")";
    // Monitor polls skip both the log and the hook unless m_bLogMonitorPolling is set.
    const bool bLogged = m_bLogMonitorPolling || !IsMonitorPolling(szFunction);
    FakeReply reply = TakeReply(szFunction, bLogged ? &strCall : nullptr, pScripted);
    if (bLogged && m_onCall)
        m_onCall(strCall);
    return reply;
}

bool CFakeTorv::IsMonitorPolling(const std::string& strFunction) {
    return strFunction == "TORVGetDeviceState" || strFunction == "TORVGetDebugInformation" ||
           strFunction == "TORVGetDebugStream";
}

// *pScripted becomes true when either a scripted reply or a default exists. Indexing m_scripts
// creates an empty queue for a function seen for the first time.
FakeReply CFakeTorv::TakeReply(const char* szFunction, const std::string* pCall, bool* pScripted) {
    std::lock_guard lock(m_mutex);
    if (pCall != nullptr)
        m_calls.push_back(*pCall);
    std::deque<FakeReply>& script = m_scripts[szFunction];
    if (pScripted != nullptr)
        *pScripted = !script.empty();
    if (!script.empty()) {
        FakeReply r = std::move(script.front());
        script.pop_front();
        return r;
    }
    const auto it = m_defaults.find(szFunction);
    if (pScripted != nullptr && it != m_defaults.end())
        *pScripted = true;
    return it != m_defaults.end() ? it->second : FakeReply{};
}
