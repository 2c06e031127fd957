// Random streams in random piece sizes through fetching, framing and the
// recorder. Checked after every input: positions stay in the ring, every
// completed line holds exactly the stream between its markers, the recording
// holds exactly the stream taken from the library, and the recorder counts the
// lines in it as framing finds them.
#include "Acquisition.h"
#include "FakeTorv.h"
#include "TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Harness {
    CTempFolder folder; // removed last, once the recorder is done with it
    CFakeTorv fake;
    CAcquisition acq{fake.Api()};

    Harness() {
        g_strAppFolder = folder.Path().string() + "/";
        acq.m_pfnLocalTime = &NextSecond;
        // A fetch never runs out of time, so that an input always does the same.
        acq.m_pfnNow = [] { return std::chrono::steady_clock::time_point{}; };
    }
    // The fuzzer's run ends through exit(), which takes the recordings' folder
    // along once the writer is done with it.
    ~Harness() { acq.m_recordWriter.WaitUntilWritten(); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Every file gets a name of its own.
    static std::tm NextSecond() {
        static int nSecond = 0;
        const int n = nSecond++;
        std::tm t{};
        t.tm_year = 120;
        t.tm_mday = 1 + n / 86400 % 28;
        t.tm_hour = n / 3600 % 24;
        t.tm_min = n / 60 % 60;
        t.tm_sec = n % 60;
        return t;
    }
};

[[noreturn]] void Fail(const char* szWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", szWhat);
    std::abort();
}

// Lines as the stream defines them: between consecutive marker pairs, a pair
// being taken only where its first word is not the second word of the last.
std::vector<std::vector<uint16_t>> ReferenceLines(const std::vector<uint16_t>& stream) {
    std::vector<std::vector<uint16_t>> lines;
    bool bOpened = false;
    std::size_t nStart = 0;
    for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
        if (stream[i] != LINE_MARKER_FIRST || stream[i + 1] != LINE_MARKER_SECOND)
            continue;
        if (bOpened)
            lines.emplace_back(stream.begin() + nStart, stream.begin() + i);
        bOpened = true;
        nStart = i + 2;
        ++i;
    }
    return lines;
}

void CheckPositions(const CAcquisition& acq) {
    for (int nPos : {acq.m_nReadPos, acq.m_nWritePos, acq.m_nRecordPos})
        if (nPos < 0 || nPos >= RING_SAMPLES)
            Fail("ring position out of range");
    if (acq.m_nLineIndex < 0 || acq.m_nLineIndex >= LINE_STORE_SLOTS)
        Fail("line index out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static Harness h;
    if (nSize < 3)
        return 0;

    // Where in the ring the stream begins: mostly close to its end, so that
    // markers, lines and recorder runs wrap.
    const int nOffset = (pData[0] | pData[1] << 8) % 6000;
    const int nStart = RING_SAMPLES - nOffset;
    const int nFetches = pData[2] % 12;
    std::size_t nPos = 3;
    std::vector<int> pieces;
    for (int i = 0; i < nFetches && nPos < nSize; ++i)
        pieces.push_back(pData[nPos++] * 29);

    // The stream: each byte a marker, a lone marker word or a sample.
    std::vector<uint16_t> stream;
    for (; nPos < nSize; ++nPos) {
        const uint8_t b = pData[nPos];
        if (b < 20) {
            stream.push_back(LINE_MARKER_FIRST);
            stream.push_back(LINE_MARKER_SECOND);
        } else if (b < 26) {
            stream.push_back(LINE_MARKER_FIRST);
        } else if (b < 32) {
            stream.push_back(LINE_MARKER_SECOND);
        } else {
            stream.push_back(static_cast<uint16_t>(b * 257 + nPos));
        }
    }

    h.fake.Reset();
    h.fake.AppendStream(stream);
    CAcquisition& acq = h.acq;
    acq.m_nReadPos = acq.m_nWritePos = acq.m_nRecordPos = RingPos(nStart);
    acq.m_nLineCount = 0;
    acq.m_nLineIndex = 0;
    acq.ToggleRecording();

    for (int nPiece : pieces) {
        h.fake.Script("TORVGetTotalCaptureBytes", {FakeReply::Value(nPiece)});
        acq.FetchAllReadyData();
        CheckPositions(acq);
    }
    h.fake.Script("TORVGetTotalCaptureBytes",
                  {FakeReply::Value(static_cast<int>(h.fake.StreamLeftBytes()))});
    if (!acq.FetchAllReadyData() && h.fake.StreamLeftBytes() != 0)
        Fail("the last fetch did not take the rest of the stream");
    CheckPositions(acq);
    acq.ToggleRecording();
    acq.WaitForRecorder();

    const auto lines = ReferenceLines(stream);
    if (acq.m_nLineCount != lines.size())
        Fail("line count");
    // The whole stream was recorded: the journal counts the lines framing it finds.
    if (acq.Recorded().nLines != lines.size() || acq.Recorded().nLinesNotRecorded != 0)
        Fail("the journal's line count");
    for (std::size_t n = lines.size() > LINE_STORE_SLOTS ? lines.size() - LINE_STORE_SLOTS : 0;
         n < lines.size(); ++n) {
        const int nSlot = static_cast<int>(n % LINE_STORE_SLOTS);
        if (g_nLineLength[nSlot] != static_cast<int>(lines[n].size()) ||
            g_dwLineNumber[nSlot] != n + 1)
            Fail("line length or number");
        const std::size_t nStored = std::min<std::size_t>(lines[n].size(), LINE_SLOT_SAMPLES);
        if (!std::equal(lines[n].begin(), lines[n].begin() + nStored, g_wLineStore[nSlot]))
            Fail("line samples");
    }

    // The recording's one file, and its journal beside it.
    std::vector<char> recorded;
    for (const auto& entry : fs::directory_iterator(h.folder.Path())) {
        if (entry.path().extension() != ".journal") {
            std::ifstream file(entry.path(), std::ios::binary);
            recorded.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        fs::remove(entry.path());
    }
    const auto* pStream = reinterpret_cast<const char*>(stream.data());
    if (recorded.size() != stream.size() * 2 ||
        !std::equal(recorded.begin(), recorded.end(), pStream))
        Fail("recording differs from the stream");
    return 0;
}
