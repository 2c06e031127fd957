// The journal beside a recording, against the scripted fake: each event at the
// whole lines the files held when it happened, which framing the files again
// must find.
#include "AcquisitionFixture.h"
#include "JournalEvent.h"
#include "JournalReader.h"
#include "LineMarker.h"
#include "ProgramVersion.h"
#include "RecordingJournal.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::chrono::system_clock::time_point JournalNow() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1394183100));
}

std::chrono::steady_clock::time_point g_fetchNow;
std::chrono::steady_clock::time_point FetchNow() {
    return g_fetchNow;
}

std::vector<std::vector<uint16_t>> Lines(int nCount, int nLength = 6) {
    std::vector<std::vector<uint16_t>> lines;
    for (int i = 0; i < nCount; ++i)
        lines.push_back(Ramp(nLength, i * 10));
    return lines;
}

// The stream of lines behind their markers, without the marker that closes the last.
std::vector<uint16_t> OpenStreamOf(int nLines) {
    std::vector<uint16_t> stream = StreamOf(Lines(nLines));
    stream.resize(stream.size() - 2);
    return stream;
}

struct Event {
    std::string strKind;
    uint64_t nLine;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) {
    return out << event.strKind << "@" << event.nLine;
}

class RecordingJournalTest : public RecordingTest {
protected:
    RecordingJournalTest() {
        g_fetchNow = {};
        m_acq.m_pfnNow = &FetchNow;
        m_acq.m_pfnJournalNow = &JournalNow;
        m_acq.m_journalStartFields = [] {
            return JsonValue::Object().Add("settings", JsonValue::Object().Add("gain", "high"));
        };
        m_acq.m_journalTemperature = [this] {
            return JsonValue::Object().Add("celsius", 25.5 + m_nTemperatureReads++);
        };
    }
    void Fetch(const std::vector<uint16_t>& samples) {
        m_fake.AppendStream(samples);
        m_acq.FetchAllReadyData();
    }

    JournalContents ReadBack(const std::string& strName = "2014.3.7_9.5.0.journal") const {
        JournalContents contents;
        std::string strError;
        EXPECT_TRUE(ReadJournal(m_folder / strName, contents, strError)) << strError;
        EXPECT_TRUE(contents.damaged.empty());
        EXPECT_FALSE(contents.bCutShort);
        return contents;
    }

    static std::vector<Event> EventsOf(const JournalContents& contents) {
        std::vector<Event> events;
        for (const JournalEvent& event : contents.events)
            events.push_back({event.strKind, event.nLine});
        return events;
    }

    // The lines the acquisition core frames from the recording's files, in order.
    uint64_t LinesFramedFromFiles() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().extension() == ".dat")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        m_acq.ResetAcquisition();
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            std::vector<uint16_t> samples(bytes.size() / 2);
            std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
            Fetch(samples);
        }
        return m_acq.m_nLineCount;
    }

    int m_nTemperatureReads = 0;
};

} // namespace

// The recorder's count of markers: every place in a block of sixteen, a first
// word alone or doubled, and one cut at the end.
TEST(CountLineMarkers, CountsEveryWholeMarkerWhereverItLies) {
    for (int nAt = 0; nAt < 40; ++nAt) {
        for (const std::vector<uint16_t>& word :
             {std::vector<uint16_t>{LINE_MARKER_FIRST, LINE_MARKER_SECOND},
              std::vector<uint16_t>{LINE_MARKER_FIRST, LINE_MARKER_FIRST, LINE_MARKER_SECOND},
              std::vector<uint16_t>{LINE_MARKER_FIRST, 7}}) {
            std::vector<uint16_t> samples = Ramp(50);
            std::copy(word.begin(), word.end(), samples.begin() + nAt);
            samples.insert(samples.end(), {LINE_MARKER_SECOND, LINE_MARKER_FIRST});
            int nExpected = 0;
            for (std::size_t i = 0; i + 1 < samples.size(); ++i)
                nExpected +=
                    samples[i] == LINE_MARKER_FIRST && samples[i + 1] == LINE_MARKER_SECOND;
            EXPECT_EQ(CountLineMarkers(samples.data(), static_cast<int>(samples.size())), nExpected)
                << nAt << " " << word.size();
        }
    }
    const uint16_t cut[] = {LINE_MARKER_FIRST};
    EXPECT_EQ(CountLineMarkers(cut, 1), 0);
}

// Started mid-line, markers cut between two fetches and between two files'
// pieces: the journal's counts are the lines the files hold.
TEST_F(RecordingJournalTest, EventsStandAtTheLinesTheFilesHoldWhenTheyHappened) {
    m_fake.SetDefault("TORVGetVersion", FakeReply::Text("2.3"));
    m_fake.SetDefault("TORVGetDriverVersion", FakeReply::Fail()); // no device open
    m_fake.SetDefault("TORVGetFirmwareVersion", FakeReply::Fail());
    Fetch({LINE_MARKER_FIRST, LINE_MARKER_SECOND, 1, 2, 3}); // a line begun before recording
    m_acq.ToggleRecording();
    m_acq.Journal(JournalKind::kCaptureStarted); // waits for the first file
    Fetch({4, 5});                               // the rest of that line, not whole in the files
    Fetch(OpenStreamOf(10));                     // 9 lines whole, the 10th open
    m_acq.Journal(JournalKind::kSettingChanged,
                  JsonValue::Object().Add("name", "gain").Add("value", "low"));
    std::vector<uint16_t> stream = StreamOf(Lines(5));
    stream.insert(stream.begin(), {7, 7});
    const std::size_t nCut = 3;                     // after the first marker's first word
    Fetch({stream.begin(), stream.begin() + nCut}); // line 10 still open: its end is cut
    m_acq.Journal(JournalKind::kDebugText, JsonValue::Object().Add("text", "cut"));
    g_fetchNow += std::chrono::seconds(9);
    Fetch({stream.begin() + nCut, stream.end() - 2}); // lines 10 to 14 whole
    m_acq.Journal(JournalKind::kRegisterWrite,
                  JsonValue::Object().Add("address", 0x40).Add("value", 0x64));
    g_fetchNow += std::chrono::seconds(1);
    Fetch({stream.end() - 2, stream.end()}); // line 15 whole; 10 s since the first temperature
    m_acq.StopRecording();
    m_acq.WaitForRecorder();

    const JournalContents contents = ReadBack();
    EXPECT_EQ(EventsOf(contents), (std::vector<Event>{{"recording_started", 0},
                                                      {"capture_started", 0},
                                                      {"temperature", 0},
                                                      {"setting_changed", 9},
                                                      {"debug_text", 9},
                                                      {"register_write", 14},
                                                      {"temperature", 15},
                                                      {"recording_stopped", 15}}));
    const JournalEvent& started = contents.events[0];
    EXPECT_EQ(started.fields.Serialize(),
              R"({"first_file":"2014.3.7_9.5.0.dat","program_version":")" +
                  std::string(kProgramVersion) +
                  R"(","library_version":"2.3","settings":{"gain":"high"}})");
    EXPECT_EQ(started.strTime, "2014-03-07T09:05:00.000Z");
    EXPECT_EQ(contents.events[6].fields.Serialize(), R"({"celsius":26.5})");
    EXPECT_EQ(contents.events[7].fields.Serialize(), R"({"why":"operator","lines":15,"bytes":)" +
                                                         std::to_string(m_acq.Recorded().nBytes) +
                                                         R"(,"files":1,"lines_not_recorded":0})");
    EXPECT_EQ(LinesFramedFromFiles(), 15u);
}

// Image by image every line the library hands over is recorded whole.
TEST_F(RecordingJournalTest, ImageByImageLinesAreCountedAsTheFilesHoldThem) {
    m_acq.ToggleRecording();
    for (const auto& line : Lines(4)) {
        std::vector<uint16_t> samples{LINE_MARKER_FIRST, LINE_MARKER_SECOND};
        samples.insert(samples.end(), line.begin(), line.end());
        m_fake.QueueLine(samples);
    }
    m_acq.FetchImageByImage();
    m_acq.Journal(JournalKind::kSettingChanged, JsonValue::Object().Add("name", "fetch_mode"));
    m_acq.StopRecording();
    m_acq.WaitForRecorder();
    EXPECT_EQ(EventsOf(ReadBack()), (std::vector<Event>{{"recording_started", 0},
                                                        {"temperature", 3},
                                                        {"setting_changed", 3},
                                                        {"recording_stopped", 3}}));
    EXPECT_EQ(LinesFramedFromFiles(), 3u);
}

// A recording that waits for its first file keeps what happened meanwhile; a
// second recording has a journal of its own, counting from 0.
TEST_F(RecordingJournalTest, WaitingForTheFirstFileLosesNoEventAndEachRecordingHasItsOwn) {
    g_strAppFolder = (m_folder / "not-yet").string() + "/";
    m_acq.ToggleRecording();
    Fetch(OpenStreamOf(3));
    m_acq.WaitForRecorder(); // the writer has tried and waits
    fs::create_directory(m_folder / "not-yet");
    Fetch(OpenStreamOf(3));
    m_acq.ToggleRecording();
    m_acq.Journal(JournalKind::kDebugText); // recording off: nowhere
    m_acq.m_pfnLocalTime = [] {
        std::tm t = March7th2014At9h05();
        t.tm_sec = 1;
        return t;
    };
    m_acq.ToggleRecording();
    Fetch(OpenStreamOf(2));
    m_acq.ToggleRecording();
    m_acq.WaitForRecorder();

    const JournalContents first = ReadBack("not-yet/2014.3.7_9.5.0.journal");
    // The first fetch's lines reached the file before what was said after it
    // (the wait, said as soon as the writer tells it, and the temperature).
    std::vector<Event> events = EventsOf(first);
    ASSERT_EQ(events.size(), 4u);
    std::sort(events.begin() + 1, events.begin() + 3,
              [](const Event& a, const Event& b) { return a.strKind < b.strKind; });
    EXPECT_EQ(events, (std::vector<Event>{{"recording_started", 0},
                                          {"disk_failure", 2},
                                          {"temperature", 2},
                                          {"recording_stopped", 5}}));
    const auto waited = std::find_if(first.events.begin(), first.events.end(),
                                     [](const JournalEvent& e) { return e.strKind == "disk_failure"; });
    ASSERT_NE(waited, first.events.end());
    EXPECT_NE(waited->fields.Find("message")->Text().find("Recording waits"), std::string::npos);
    EXPECT_EQ(EventsOf(ReadBack("not-yet/2014.3.7_9.5.1.journal")),
              (std::vector<Event>{
                  {"recording_started", 0}, {"temperature", 1}, {"recording_stopped", 1}}));
}

TEST_F(RecordingJournalTest, AJournalThatCannotBeCreatedIsSaidAndRecordingGoesOn) {
    std::ofstream(m_folder / "2014.3.7_9.5.0.journal") << "someone else's\n";
    m_acq.ToggleRecording();
    Fetch(OpenStreamOf(3));
    m_acq.WaitForRecorder();
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_WRITING);
    ASSERT_EQ(m_frame.m_reports.size(), 1u);
    EXPECT_NE(m_frame.m_reports[0].find(L"Cannot create journal"), std::wstring::npos);
    EXPECT_NE(m_frame.m_reports[0].find(L"File exists. Recording goes on without it."),
              std::wstring::npos);
    m_acq.StopRecording();
    m_acq.WaitForRecorder();
    std::ifstream in(m_folder / "2014.3.7_9.5.0.journal");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's\n");
}

// The events the window and the command line both send: the temperature to a
// tenth of a degree beside its reading, none when refused, null past the
// converter's range; the settings before the names of those unread.
TEST(JournalEventFields, TemperatureAndSettingsReadAsTheJournalKeepsThem) {
    CFakeTorv fake;
    const struct {
        FakeReply reply;
        const char* szFields;
    } cases[] = {{FakeReply::Value(2000), R"({"celsius":24.4,"adc":2000})"},
                 {FakeReply::Value(3000), R"({"celsius":51.1,"adc":3000})"},
                 {FakeReply::Value(4400), R"({"celsius":null,"adc":4400})"},
                 {FakeReply::Fail(), "null"}};
    for (const auto& c : cases) {
        fake.Script("TORVGetAtoDChannel0", {c.reply});
        EXPECT_EQ(JournalTemperatureFields(fake.Api()).Serialize(), c.szFields);
    }

    const std::string strSettings = SettingsAsJsonObject(DeviceSettings{}).Serialize();
    EXPECT_EQ(JournalSettingsFields({}, {}).Serialize(), R"({"settings":)" + strSettings + "}");
    EXPECT_EQ(JournalSettingsFields({}, {"gain", "offset"}).Serialize(),
              R"({"settings":)" + strSettings + R"(,"settings_unread":["gain","offset"]})");
}
