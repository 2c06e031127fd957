// The control panel against the device library: register access and the dump,
// the status reload, the mode radios and the value rows, each driven through
// the real edits and buttons and checked in the fake library's call log.
#include "PanelFixture.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Expected Read All text before any row: sixteen column labels, CRLF, seven spaces and a rule of
// 59 dashes; each row then follows after its own CRLF.
const QString kDumpHeader =
    QStringLiteral("       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n       ") +
    QString(59, u'-');

// rfind from position 0 can only match at the start, so this is a prefix test: TORVSetGain(1)
// counts, TORVGetRegisters(48, 0) does not.
bool IsSetter(const std::string& strCall) {
    return strCall.rfind("TORVSet", 0) == 0;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    // The tests reset this before each step, so each step counts only the paints that arrive after
    // its reset.
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        // Returning false passes every event on to the widget, so counting does not change what it
        // draws.
        return false;
    }
};

// Posted events, such as update requests from a click, are sent first and the rest of the queue is
// processed next, so any repaint a click asked for has happened before paints are counted.
void DeliverPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class PanelDeviceTest : public PanelTest {
protected:
    PanelDeviceTest() { Connect(); }

    // Id of the checked radio between nFirst and nLast, or 0 when none is, as the all-zero start
    // below shows.
    int CheckedIn(int nFirst, int nLast) { return Dialog().GetCheckedRadioButton(nFirst, nLast); }
    // One entry per group in a fixed order (pixel mode, speed, style, mux, gain), so comparing two
    // results compares all five groups.
    std::vector<int> CheckedModes() {
        return {CheckedIn(IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512),
                CheckedIn(IDC_SPEED_NORMAL, IDC_SPEED_HIGH),
                CheckedIn(IDC_STYLE_SEQUENTIAL, IDC_STYLE_PARALLEL),
                CheckedIn(IDC_MUX_NORMAL, IDC_MUX_INVERTED),
                CheckedIn(IDC_GAIN_LOW, IDC_GAIN_HIGH)};
    }
    // True when the call log holds any setter; used to show that a read sent nothing to the
    // device.
    bool AnySetterSent() {
        const std::vector<std::string> calls = m_fake.Calls();
        return std::any_of(calls.begin(), calls.end(), IsSetter);
    }
    // All registers of the fake are zeroed first, so each case starts from a known state with only
    // the listed ones set.
    void SetRegisters(const std::vector<std::pair<int, uint8_t>>& values) {
        std::memset(m_fake.m_registers, 0, sizeof(m_fake.m_registers));
        for (const auto& [nAddress, nValue] : values)
            m_fake.m_registers[nAddress] = nValue;
    }
    // Empties the divider field, answering its message. While it stays empty,
    // any writing of the fields from the members shows again as "10".
    void EmptyDividerField() {
        // Pasting the empty text must raise exactly one message box, and the field must stay empty
        // afterwards.
        const auto texts = MessagesDuring([&] { Paste(IDC_PIXEL_CLOCK_DIVIDER, ""); });
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "");
    }
    // Shows the display view, the frame's, so that its repaints can be counted.
    void ShowDisplayView() {
        QWidget& view = m_frame.m_view;
        // Shown without activation at a small size. Waiting for exposure and draining events lets
        // the first paints pass before any counter is installed.
        view.setAttribute(Qt::WA_ShowWithoutActivating);
        view.resize(64, 64);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        DeliverPendingEvents();
    }
};

// Register access -------------------------------------------------------------

TEST_F(PanelDeviceTest, WriteSendsEachHexadecimalByteAndLeavesTheFieldsAsTyped) {
    // Accepted forms: a 0x or 0X prefix, either case, surrounding spaces and a single digit. So
    // 0x10 is 16, a5 is 165, ff is 255, 0X7f is 127 and " 2F " is 47.
    const struct {
        const char* szAddress;
        const char* szData;
        const char* szCall;
    } cases[] = {
        {"0x10", "00", "TORVSetRegisters(1, 16, 0)"},
        {"03", "a5", "TORVSetRegisters(1, 3, 165)"},
        {"ff", "0X7f", "TORVSetRegisters(1, 255, 127)"},
        {" 2F ", "5", "TORVSetRegisters(1, 47, 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szAddress) + " / " + c.szData);
        Paste(IDC_REG_ADDRESS, c.szAddress);
        Paste(IDC_REG_DATA, c.szData);
        m_fake.ClearCalls();
        Click(IDC_WRITE_REG);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{c.szCall});
        // The fields keep the text as typed, prefix and spaces included, and are not rewritten in
        // a normal form.
        EXPECT_EQ(Text(IDC_REG_ADDRESS), c.szAddress);
        EXPECT_EQ(Text(IDC_REG_DATA), c.szData);
    }
    // No write put a message in the frame's pane.
    EXPECT_TRUE(m_frame.m_messages.empty());
}

TEST_F(PanelDeviceTest, TypedAddressIsReadKeyByKey) {
    // Typed rather than pasted, the fields give the same result: 2f is 47, 7e is 126, and the fake
    // stores the byte at that address.
    Type(IDC_REG_ADDRESS, "2f");
    Type(IDC_REG_DATA, "7e");
    Click(IDC_WRITE_REG);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVSetRegisters(1, 47, 126)"});
    EXPECT_EQ(m_fake.m_registers[0x2F], 0x7E);
}

// Read All ----------------------------------------------------------------------

TEST_F(PanelDeviceTest, ReadAllOfZeroRegistersShowsHeaderRuleAndThreeRows) {
    // With all registers zero the dump has three rows of sixteen cells, 0x00 to 0x2F, and each
    // cell is followed by a space.
    Click(IDC_READ_ALL);
    EXPECT_EQ(Text(IDC_REG_DUMP), kDumpHeader +
                                      "\r\n00 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                      "\r\n10 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                      "\r\n20 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
    // One call for all 48 registers, starting at address 0.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVGetRegisters(48, 0)"});
}

TEST_F(PanelDeviceTest, ReadAllPutsEachRegisterInItsCell) {
    // Register i holds 0xFF - i, so each cell's value gives its position: row 20 ends with D0,
    // which is 0xFF - 0x2F.
    for (int i = 0; i < 256; ++i)
        m_fake.m_registers[i] = static_cast<uint8_t>(0xFF - i);
    Click(IDC_READ_ALL);
    EXPECT_EQ(Text(IDC_REG_DUMP), kDumpHeader +
                                      "\r\n00 : FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0 "
                                      "\r\n10 : EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1 E0 "
                                      "\r\n20 : DF DE DD DC DB DA D9 D8 D7 D6 D5 D4 D3 D2 D1 D0 ");
    EXPECT_FALSE(AnySetterSent());
}

TEST_F(PanelDeviceTest, ReadAllThatCannotReadShowsHeaderAndRuleAndKeepsTheRadios) {
    SetRegisters({{0x01, 0x1F}});
    Click(IDC_READ_ALL);
    // Makes sure the first Read All worked, so the radios saved next come from a real read.
    ASSERT_NE(Text(IDC_REG_DUMP), kDumpHeader);
    const std::vector<int> modes = CheckedModes();

    SetRegisters({});
    // The failing read must leave only the header and rule, with the radios as they were.
    m_fake.Script("TORVGetRegisters", {FakeReply::Fail()});
    Click(IDC_READ_ALL);
    EXPECT_EQ(Text(IDC_REG_DUMP), kDumpHeader);
    EXPECT_EQ(CheckedModes(), modes);
}

// Load Full Status --------------------------------------------------------------

TEST_F(PanelDeviceTest, ModeRadiosFollowRegister01AndSendNothing) {
    const struct {
        uint8_t nModes;
        std::vector<int> checked;
    } cases[] = {
        {0x1F,
         {IDC_PIXEL_MODE_512, IDC_SPEED_HIGH, IDC_STYLE_PARALLEL, IDC_MUX_INVERTED, IDC_GAIN_HIGH}},
        {0x00,
         {IDC_PIXEL_MODE_256, IDC_SPEED_NORMAL, IDC_STYLE_SEQUENTIAL, IDC_MUX_NORMAL,
          IDC_GAIN_LOW}},
        {0x02,
         {IDC_PIXEL_MODE_256, IDC_SPEED_HIGH, IDC_STYLE_SEQUENTIAL, IDC_MUX_NORMAL, IDC_GAIN_LOW}},
        {0x08,
         {IDC_PIXEL_MODE_256, IDC_SPEED_NORMAL, IDC_STYLE_SEQUENTIAL, IDC_MUX_INVERTED,
          IDC_GAIN_LOW}},
        {0x10,
         {IDC_PIXEL_MODE_256, IDC_SPEED_NORMAL, IDC_STYLE_SEQUENTIAL, IDC_MUX_NORMAL,
          IDC_GAIN_HIGH}},
    };
    // Before any load, no radio of the five groups is checked.
    EXPECT_EQ(CheckedModes(), std::vector<int>(5, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nModes);
        // 0x1F checks the second radio of every group and 0x00 the first; 0x02, 0x08 and 0x10 each
        // set one bit, which moves speed, mux and gain in turn.
        SetRegisters({{0x01, c.nModes}});
        Click(IDC_LOAD_FULL_STATUS);
        EXPECT_EQ(CheckedModes(), c.checked);
    }
    // Loading only shows the state: no setter reaches the device.
    EXPECT_FALSE(AnySetterSent());
}

TEST_F(PanelDeviceTest, ValuesDecodeFromTheirRegisters) {
    const struct {
        const char* szName;
        std::vector<std::pair<int, uint8_t>> registers;
        int nEditId;
        const char* szShown;
    } cases[] = {
        {"divider, 9 bits", {{0x02, 0xFF}, {0x03, 0x03}}, IDC_PIXEL_CLOCK_DIVIDER, "511"},
        {"divider, bit 8 clear", {{0x02, 0xFF}, {0x03, 0x02}}, IDC_PIXEL_CLOCK_DIVIDER, "255"},
        {"integration time, 32 bits",
         {{0x04, 0x01}, {0x05, 0x02}, {0x06, 0x03}, {0x07, 0xF4}},
         IDC_INTEGRATION_TIME,
         "4093837825"},
        {"potentiometer 1", {{0x16, 0xFF}, {0x17, 0xFF}}, IDC_POTENTIOMETER1, "1023"},
        {"potentiometer 2", {{0x18, 0x34}, {0x19, 0xFE}}, IDC_POTENTIOMETER2, "564"},
        {"channel 0", {{0x0C, 0x00}, {0x0D, 0xF8}}, IDC_ADC_CHANNEL0, "2048"},
        {"channel 1", {{0x0E, 0xFF}, {0x0F, 0xFF}}, IDC_ADC_CHANNEL1, "4095"},
        {"channel 2", {{0x10, 0x21}, {0x11, 0x43}}, IDC_ADC_CHANNEL2, "801"},
        {"D to A converter", {{0x14, 0xFF}, {0x15, 0xFF}}, IDC_DTOA_CONVERTER, "4095"},
    };
    // Each value is built from consecutive registers, low byte first. Divider: 0xFF plus bit 0 of
    // 0x03 as bit 8 gives 0x1FF = 511; with that bit clear it is 255. Integration time 01 02 03 F4
    // gives 0xF4030201 = 4093837825. Potentiometer 2 is 0x34 plus the low two bits of 0xFE, 0x234
    // = 564. Channel 2 is 0x21 plus the low four bits of 0x43, 0x321 = 801.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        SetRegisters(c.registers);
        // LoadFullStatus is called directly and returns true when its read succeeds.
        EXPECT_TRUE(Dialog().LoadFullStatus());
        EXPECT_EQ(Text(c.nEditId), c.szShown);
    }
    EXPECT_EQ(Text(IDC_TEMPERATURE), "-29.5"); // the last case left channel 0 at 0
}

TEST_F(PanelDeviceTest, LoadFullStatusRecomputesTheTemperatureEvenWhenChannel0IsUnchanged) {
    ASSERT_EQ(Text(IDC_TEMPERATURE), "");
    // Channel 0 reads 0, the same as the member's starting value, yet the temperature is computed:
    // a load does not skip it when the reading is unchanged.
    EXPECT_TRUE(Dialog().LoadFullStatus());
    EXPECT_EQ(Text(IDC_ADC_CHANNEL0), "0");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "-29.5");
    // The member agrees with the shown text to within 0.05.
    EXPECT_NEAR(Dialog().m_fTemperature, -29.5f, 0.05f);
}

TEST_F(PanelTest, LoadFullStatusLeavesRenderingTimeAndImageLines) {
    // Built on PanelTest, so both fields are pasted before Connect; the load then shows the zero
    // divider from the registers but leaves these two members and fields alone.
    Paste(IDC_RENDERING_TIME, "500");
    Paste(IDC_IMAGE_LINES, "77");
    Connect();
    EXPECT_TRUE(Dialog().LoadFullStatus());
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "0");
    EXPECT_EQ(Dialog().m_nRenderingTime, 500);
    EXPECT_EQ(Dialog().m_nImageLines, 77);
    EXPECT_EQ(Text(IDC_RENDERING_TIME), "500");
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "77");
}

TEST_F(PanelDeviceTest, FailingLoadChangesNothingAndReturnsFalse) {
    // 0x02 = 0x20 makes the divider 32, which is checked in the member at the end.
    SetRegisters({{0x01, 0x15}, {0x02, 0x20}, {0x0C, 0x00}, {0x0D, 0x08}, {0x14, 0x64}});
    ASSERT_TRUE(Dialog().LoadFullStatus());
    const std::vector<int> modes = CheckedModes();
    const int ids[] = {IDC_PIXEL_CLOCK_DIVIDER, IDC_INTEGRATION_TIME, IDC_ADC_CHANNEL0,
                       IDC_TEMPERATURE, IDC_DTOA_CONVERTER};
    std::vector<QString> shown;
    for (int nId : ids)
        shown.push_back(Text(nId));

    // The registers differ but the read fails, so the radios, the fields and the divider member
    // must keep what the first load set.
    SetRegisters({{0x01, 0x0A}, {0x02, 0x07}, {0x04, 0x01}, {0x0C, 0xFF}, {0x14, 0x01}});
    m_fake.Script("TORVGetRegisters", {FakeReply::Fail()});
    EXPECT_FALSE(Dialog().LoadFullStatus());
    EXPECT_EQ(CheckedModes(), modes);
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(Text(ids[i]), shown[i]) << "control " << ids[i];
    EXPECT_EQ(Dialog().m_nPixelClockDivider, 0x20);
}

// Not connected: every handler and operation returns at once -------------------

TEST_F(PanelTest, UnconnectedPanelLeavesDeviceAndFrameAlone) {
    // Without Connect the load fails, and neither the clicks below nor the view's refresh may
    // reach the device or the frame.
    EXPECT_FALSE(Dialog().LoadFullStatus());
    const int buttons[] = {IDC_WRITE_REG,
                           IDC_READ_REG,
                           IDC_READ_ALL,
                           IDC_LOAD_FULL_STATUS,
                           IDC_PIXEL_MODE_512,
                           IDC_SPEED_HIGH,
                           IDC_STYLE_PARALLEL,
                           IDC_MUX_INVERTED,
                           IDC_GAIN_HIGH,
                           IDC_BRIGHTNESS_256,
                           IDC_DISPLAY_512,
                           IDC_SET_PIXEL_CLOCK_DIVIDER,
                           IDC_GET_INTEGRATION_TIME,
                           IDC_GET_ADC_CHANNEL0,
                           IDC_AUTO_UPDATE,
                           IDC_START_WRITING};
    for (int nId : buttons)
        Click(nId);
    // This status copy would show 2048 if the refresh ran; channel 0 staying at 0 shows that it
    // did not.
    m_frame.m_statusRegs[0x0C] = 0x00;
    m_frame.m_statusRegs[0x0D] = 0x08;
    m_view.RefreshAdcChannel0();

    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
    EXPECT_EQ(m_frame.m_writes, std::vector<int>{});
    // Brightness, auto update and display size stay at zero, and the fields keep their initial
    // text.
    EXPECT_EQ(m_frame.m_acquisition.m_nBrightness, 0);
    EXPECT_EQ(m_frame.m_acquisition.m_bUpdateEverySecond, 0);
    EXPECT_EQ(m_frame.m_view.m_nDisplaySize, 0);
    EXPECT_EQ(Text(IDC_REG_DUMP), "");
    EXPECT_EQ(Text(IDC_REG_DATA), "00");
    EXPECT_EQ(Text(IDC_ADC_CHANNEL0), "0");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");
    EXPECT_EQ(Text(IDC_AUTO_UPDATE_STATE), "Auto Update Off");
}

// Mode radios ------------------------------------------------------------------

TEST_F(PanelDeviceTest, EachModeRadioSendsItsSetting) {
    // The first radio of each pair sends 0 and the second sends 1.
    const std::pair<int, const char*> cases[] = {
        {IDC_PIXEL_MODE_256, "TORVSetPixelMode(0)"},
        {IDC_PIXEL_MODE_512, "TORVSetPixelMode(1)"},
        {IDC_SPEED_NORMAL, "TORVSetInterfaceSpeed(0)"},
        {IDC_SPEED_HIGH, "TORVSetInterfaceSpeed(1)"},
        {IDC_STYLE_SEQUENTIAL, "TORVSetInterfaceStyle(0)"},
        {IDC_STYLE_PARALLEL, "TORVSetInterfaceStyle(1)"},
        {IDC_MUX_NORMAL, "TORVSetMuxControl(0)"},
        {IDC_MUX_INVERTED, "TORVSetMuxControl(1)"},
        {IDC_GAIN_LOW, "TORVSetGain(0)"},
        {IDC_GAIN_HIGH, "TORVSetGain(1)"},
    };
    for (const auto& [nRadio, szCall] : cases) {
        SCOPED_TRACE(szCall);
        m_fake.ClearCalls();
        Click(nRadio);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{szCall});
        EXPECT_TRUE(Checked(nRadio));
    }
}

TEST_F(PanelDeviceTest, ClickingTheSelectedRadioSendsAgain) {
    // An already-checked radio sends again on a second click; nothing is skipped as unchanged.
    Click(IDC_GAIN_HIGH);
    Click(IDC_GAIN_HIGH);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVSetGain(1)", "TORVSetGain(1)"}));
    EXPECT_TRUE(Checked(IDC_GAIN_HIGH));
}

TEST_F(PanelDeviceTest, PixelModeLeavesAutoSizeAlone) {
    // The display width starts on Auto, and a pixel mode change leaves it there with size 0.
    Click(IDC_PIXEL_MODE_512);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVSetPixelMode(1)"});
    EXPECT_TRUE(Checked(IDC_DISPLAY_AUTO));
    EXPECT_EQ(Dialog().m_nDisplaySize, 0);
    EXPECT_EQ(m_frame.m_view.m_nDisplaySize, 0);
}

TEST_F(PanelDeviceTest, PixelModeMovesAFixedDisplayWidthAlong) {
    const struct {
        int nDisplayRadio;
        int nPixelRadio;
        int nMovedTo;
        int nDisplaySize;
        const char* szCall;
    } cases[] = {
        {IDC_DISPLAY_256, IDC_PIXEL_MODE_512, IDC_DISPLAY_512, 2, "TORVSetPixelMode(1)"},
        {IDC_DISPLAY_512, IDC_PIXEL_MODE_256, IDC_DISPLAY_256, 1, "TORVSetPixelMode(0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCall);
        // From a fixed width, the opposite pixel mode moves the display radio with it: 256 wide
        // under 512 pixels becomes 512 wide (size 2), and 512 wide under 256 becomes 256 wide
        // (size 1). The view gets the same size, and the range AUTO to 512 covers the three
        // display radios.
        Click(c.nDisplayRadio);
        m_fake.ClearCalls();
        Click(c.nPixelRadio);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{c.szCall});
        EXPECT_EQ(CheckedIn(IDC_DISPLAY_AUTO, IDC_DISPLAY_512), c.nMovedTo);
        EXPECT_EQ(Dialog().m_nDisplaySize, c.nDisplaySize);
        EXPECT_EQ(m_frame.m_view.m_nDisplaySize, c.nDisplaySize);
    }
}

TEST_F(PanelDeviceTest, ParallelAloneShowsNormalSpeedAndOnlyTheStyleIsSent) {
    const struct {
        int nStyle;
        int nSpeedShown;
        const char* szCall;
    } cases[] = {
        {IDC_STYLE_SEQUENTIAL, IDC_SPEED_HIGH, "TORVSetInterfaceStyle(0)"},
        {IDC_STYLE_PARALLEL, IDC_SPEED_NORMAL, "TORVSetInterfaceStyle(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCall);
        // Speed is set to High first each time. Sequential leaves High shown and Parallel shows
        // Normal, yet only the style call goes out, with no speed call.
        Click(IDC_SPEED_HIGH);
        m_fake.ClearCalls();
        Click(c.nStyle);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{c.szCall});
        EXPECT_EQ(CheckedIn(IDC_SPEED_NORMAL, IDC_SPEED_HIGH), c.nSpeedShown);
        EXPECT_TRUE(Checked(c.nStyle));
    }
}

TEST_F(PanelDeviceTest, BrightnessRepaintsTheViewOnlyWhenItChanges) {
    ShowDisplayView();
    // The counter is installed after ShowDisplayView has drained the first paints.
    PaintCounter counter(m_frame.m_view);
    const struct {
        int nRadio;
        int nBrightness;
        bool bRepaint;
    } steps[] = {
        {IDC_BRIGHTNESS_256, 8, true},
        {IDC_BRIGHTNESS_256, 8, false},
        {IDC_BRIGHTNESS_8, 3, true},
        {IDC_BRIGHTNESS_1, 0, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nRadio);
        counter.m_nPaints = 0;
        Click(step.nRadio);
        DeliverPendingEvents();
        // 256, 8 and 1 give brightness 8, 3 and 0; choosing 256 again keeps 8 and must not
        // repaint.
        EXPECT_EQ(m_frame.m_acquisition.m_nBrightness, step.nBrightness);
        EXPECT_EQ(counter.m_nPaints > 0, step.bRepaint);
    }
    // Brightness only concerns the display: no device call.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
}

TEST_F(PanelDeviceTest, DisplayWidthRadiosSetPanelAndViewWithoutRepaint) {
    ShowDisplayView();
    PaintCounter counter(m_frame.m_view);
    // 256 gives size 1, 512 gives size 2 and Auto gives 0, set on the dialog and the view alike.
    const std::pair<int, int> cases[] = {
        {IDC_DISPLAY_256, 1}, {IDC_DISPLAY_512, 2}, {IDC_DISPLAY_AUTO, 0}};
    for (const auto& [nRadio, nDisplaySize] : cases) {
        SCOPED_TRACE(nRadio);
        Click(nRadio);
        DeliverPendingEvents();
        EXPECT_EQ(Dialog().m_nDisplaySize, nDisplaySize);
        EXPECT_EQ(m_frame.m_view.m_nDisplaySize, nDisplaySize);
    }
    // Changing the width draws nothing by itself.
    EXPECT_EQ(counter.m_nPaints, 0);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
}

// Value rows ---------------------------------------------------------------------

TEST_F(PanelDeviceTest, SetSendsTheTypedValueAndLeavesTheFieldAsTyped) {
    const struct {
        int nEditId;
        int nSetId;
        const char* szTyped;
        const char* szCall;
    } cases[] = {
        {IDC_PIXEL_CLOCK_DIVIDER, IDC_SET_PIXEL_CLOCK_DIVIDER, "0300",
         "TORVSetPixelClockDivider(300)"},
        // Unsigned: all 32 bits reach the device.
        {IDC_INTEGRATION_TIME, IDC_SET_INTEGRATION_TIME, "04000000000",
         "TORVSetExposureTime(-294967296)"},
        {IDC_POTENTIOMETER1, IDC_SET_POTENTIOMETER1, "01000", "TORVSetDigitalPotentiometer1(1000)"},
        {IDC_POTENTIOMETER2, IDC_SET_POTENTIOMETER2, "07", "TORVSetDigitalPotentiometer2(7)"},
        {IDC_DTOA_CONVERTER, IDC_SET_DTOA_CONVERTER, "04000", "TORVSetDtoAConverter(4000)"},
    };
    // Leading zeros are read as decimal: 0300 sends 300 and 07 sends 7. 04000000000 is 4000000000,
    // above the int range, and reaches the fake as 4000000000 - 4294967296 = -294967296.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCall);
        Type(c.nEditId, c.szTyped);
        m_fake.ClearCalls();
        Click(c.nSetId);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{c.szCall});
        // The field keeps its leading zeros after the call.
        EXPECT_EQ(Text(c.nEditId), c.szTyped);
    }
}

TEST_F(PanelDeviceTest, SetOfTheIntegrationTimeSendsTheDefaultWhenNeverEdited) {
    // With the field never edited, Set sends the initial 825 and the field shows it.
    Click(IDC_SET_INTEGRATION_TIME);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVSetExposureTime(825)"});
    EXPECT_EQ(Text(IDC_INTEGRATION_TIME), "825");
}

// One Get row: its button and library function, the edit it fills, that edit's initial text, a
// value the fake delivers and the text the edit must then show.
struct GetRow {
    int nGetId;
    const char* szFunction;
    int nEditId;
    const char* szDefault;
    int nDelivered;
    const char* szShown;
};

// Delivered values outside the rows' ranges, shown as delivered.
const GetRow kGetRows[] = {
    {IDC_GET_PIXEL_CLOCK_DIVIDER, "TORVGetPixelClockDivider", IDC_PIXEL_CLOCK_DIVIDER, "10", 700,
     "700"},
    {IDC_GET_INTEGRATION_TIME, "TORVGetExposureTime", IDC_INTEGRATION_TIME, "825", -1,
     "4294967295"},
    {IDC_GET_POTENTIOMETER1, "TORVGetDigitalPotentiometer1", IDC_POTENTIOMETER1, "209", 2000,
     "2000"},
    {IDC_GET_POTENTIOMETER2, "TORVGetDigitalPotentiometer2", IDC_POTENTIOMETER2, "217", -5, "-5"},
    {IDC_GET_ADC_CHANNEL1, "TORVGetAtoDChannel1", IDC_ADC_CHANNEL1, "0", 4097, "4097"},
    {IDC_GET_ADC_CHANNEL2, "TORVGetAtoDChannel2", IDC_ADC_CHANNEL2, "0", 1966, "1966"},
    {IDC_GET_DTOA_CONVERTER, "TORVGetDtoAConverter", IDC_DTOA_CONVERTER, "90", 5000, "5000"},
};

TEST_F(PanelDeviceTest, GetShowsTheDeliveredValueOutsideTheRangeToo) {
    for (const GetRow& row : kGetRows) {
        SCOPED_TRACE(row.szFunction);
        m_fake.Script(row.szFunction, {FakeReply::Value(row.nDelivered)});
        m_fake.ClearCalls();
        Click(row.nGetId);
        // Each Get makes exactly one call without arguments.
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{std::string(row.szFunction) + "()"});
        // Values are shown even outside the rows' ranges. The integration time's -1 shows as
        // 4294967295, its unsigned reading, while potentiometer 2's -5 stays signed.
        EXPECT_EQ(Text(row.nEditId), row.szShown);
    }
    // Read back from the fields, the values go to the device as stored.
    m_fake.ClearCalls();
    // Set reads the fields back: 700 is sent as it is, and 4294967295 reaches the device as -1.
    Click(IDC_SET_PIXEL_CLOCK_DIVIDER);
    Click(IDC_SET_INTEGRATION_TIME);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVSetPixelClockDivider(700)",
                                                        "TORVSetExposureTime(-1)"}));
}

TEST_F(PanelDeviceTest, FailingGetLeavesMemberAndField) {
    FakeReply failure = FakeReply::Fail();
    // A failure that still carries a value; 1234 must never show.
    failure.value = 1234;
    int nChannel0 = 0;
    for (const GetRow& row : kGetRows) {
        SCOPED_TRACE(row.szFunction);
        m_fake.Script(row.szFunction, {failure});
        Click(row.nGetId);
        // The field keeps its initial text, as listed in szDefault.
        EXPECT_EQ(Text(row.nEditId), row.szDefault);
        // A new channel 0 reading writes every field from its member.
        m_fake.Script("TORVGetAtoDChannel0", {FakeReply::Value(++nChannel0)});
        // ++nChannel0 makes each reading differ from the held one, so the rewrite happens every
        // time, and the field still showing its default proves that the failed get left the member
        // alone.
        Click(IDC_GET_ADC_CHANNEL0);
        ASSERT_EQ(Text(IDC_ADC_CHANNEL0), QString::number(nChannel0));
        EXPECT_EQ(Text(row.nEditId), row.szDefault);
    }
    const QString strTemperature = Text(IDC_TEMPERATURE);
    m_fake.Script("TORVGetAtoDChannel0", {failure});
    Click(IDC_GET_ADC_CHANNEL0);
    // A failed channel 0 read keeps the member, the field and the temperature as they were.
    EXPECT_EQ(Dialog().m_nAdcChannel0, nChannel0);
    EXPECT_EQ(Text(IDC_ADC_CHANNEL0), QString::number(nChannel0));
    EXPECT_EQ(Text(IDC_TEMPERATURE), strTemperature);
}

TEST_F(PanelDeviceTest, Channel0ReadingShowsItsTemperature) {
    // For 4399 the temperature shows --- while the field still shows the reading; the later 2048
    // shows 25.5 again, so --- does not stay.
    const std::pair<int, const char*> cases[] = {
        {4095, "123.7"}, {2048, "25.5"}, {0, "-29.5"}, {4399, "---"}, {2048, "25.5"}};
    for (const auto& [nReading, szTemperature] : cases) {
        SCOPED_TRACE(nReading);
        m_fake.Script("TORVGetAtoDChannel0", {FakeReply::Value(nReading)});
        Click(IDC_GET_ADC_CHANNEL0);
        EXPECT_EQ(Text(IDC_ADC_CHANNEL0), QString::number(nReading));
        EXPECT_EQ(Text(IDC_TEMPERATURE), szTemperature);
    }
}

TEST_F(PanelDeviceTest, Channel0ReadingAlreadyHeldChangesNothing) {
    // The unscripted reading equals the held one, so the call is made but the temperature stays
    // empty.
    Click(IDC_GET_ADC_CHANNEL0);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVGetAtoDChannel0()"});
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");

    EmptyDividerField();
    // Still unchanged, so no field is rewritten and the emptied divider stays empty.
    Click(IDC_GET_ADC_CHANNEL0);
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");

    m_fake.Script("TORVGetAtoDChannel0", {FakeReply::Value(2048)});
    // A new reading, 2048, rewrites every field from its member, which brings the divider back to
    // 10, and computes 25.5.
    Click(IDC_GET_ADC_CHANNEL0);
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "10");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "25.5");
}

TEST_F(PanelDeviceTest, AutoTogglesTheLabelAndTheFramesFlag) {
    // Each click flips the flag on both dialog and frame between 1 and 0 and swaps the label, with
    // no device call.
    Click(IDC_AUTO_UPDATE);
    EXPECT_EQ(Text(IDC_AUTO_UPDATE_STATE), "Update every 1s");
    EXPECT_EQ(Dialog().m_bUpdateEverySecond, 1);
    EXPECT_EQ(m_frame.m_acquisition.m_bUpdateEverySecond, 1);
    Click(IDC_AUTO_UPDATE);
    EXPECT_EQ(Text(IDC_AUTO_UPDATE_STATE), "Auto Update Off");
    EXPECT_EQ(Dialog().m_bUpdateEverySecond, 0);
    EXPECT_EQ(m_frame.m_acquisition.m_bUpdateEverySecond, 0);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
}

TEST_F(PanelDeviceTest, RefreshTakesChannel0FromTheStatusCopyAndRecomputesOnChange) {
    m_frame.m_statusRegs[0x0C] = 0x00;
    m_frame.m_statusRegs[0x0D] = 0xF8; // bits above the twelve are not part of the reading
    // The refresh reads the frame's status copy: the low four bits of 0x0D, 8, above 0x0C's 00
    // give 0x800 = 2048.
    m_view.RefreshAdcChannel0();
    EXPECT_EQ(Text(IDC_ADC_CHANNEL0), "2048");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "25.5");

    EmptyDividerField();
    // 0x00 with 0x08 is 2048 again, unchanged, so the fields are not rewritten and the divider
    // stays empty.
    m_frame.m_statusRegs[0x0D] = 0x08;
    m_view.RefreshAdcChannel0();
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "");

    // 0xFF with 0x0F gives 0xFFF = 4095, a change, so every field is rewritten and the divider
    // shows 10.
    m_frame.m_statusRegs[0x0C] = 0xFF;
    m_frame.m_statusRegs[0x0D] = 0x0F;
    m_view.RefreshAdcChannel0();
    EXPECT_EQ(Text(IDC_ADC_CHANNEL0), "4095");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "123.7");
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "10");
    // The refresh never calls the device.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
}

TEST_F(PanelDeviceTest, StartWritingAsksForTheImageLines) {
    // The first click writes with the initial 50 image lines and the second with the typed 120.
    Click(IDC_START_WRITING);
    Type(IDC_IMAGE_LINES, "120");
    Click(IDC_START_WRITING);
    EXPECT_EQ(m_frame.m_writes, (std::vector<int>{50, 120}));

    // Emptying the field and then clicking each raise the integer prompt. The click still writes
    // with the 120 held from before, and the field stays empty.
    const auto texts = MessagesDuring([&] {
        Type(IDC_IMAGE_LINES, "\b");
        Click(IDC_START_WRITING);
    });
    EXPECT_EQ(texts, (std::vector<QString>{"Enter an integer.", "Enter an integer."}));
    EXPECT_EQ(m_frame.m_writes, (std::vector<int>{50, 120, 120}));
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "");
}
