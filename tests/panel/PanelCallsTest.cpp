// What the control panel sends and what it says: a refused call is said once
// per click in the frame's message pane, a register field that holds no byte
// sends nothing and is prompted for, and every call carries what the fields
// show.
#include "PanelFixture.h"

#include <QRadioButton>

#include <cstring>

namespace {

// The prompt either register field gives when its text is not one hexadecimal byte.
const QString kHexPrompt = QStringLiteral("Enter a hexadecimal number from 00 to FF.");

class PanelCallsTest : public PanelTest {
protected:
    // Every test here starts with the panel connected to the fake library, unlike tests built on
    // PanelTest alone.
    PanelCallsTest() { Connect(); }
};

TEST_F(PanelCallsTest, ReadShowsTheRegisterInTwoDigitsOrFFAndSaysWhenTheCallFails) {
    // The two unfilled replies, the "buffer untouched" cases, check what the panel shows when the
    // fake does not write the buffer.
    FakeReply unfilledFailure = FakeReply::Fail();
    unfilledFailure.fill = false;
    FakeReply unfilledSuccess;
    unfilledSuccess.fill = false;
    const struct {
        const char* szName;
        FakeReply reply;
        uint8_t nRegister;
        const char* szShown;
        bool bRefused;
    } cases[] = {
        {"read", FakeReply{}, 0x07, "07", false},
        {"upper case", FakeReply{}, 0xab, "AB", false},
        {"failed, buffer filled", FakeReply::Fail(), 0x07, "FF", true},
        {"failed, buffer untouched", unfilledFailure, 0x07, "FF", true},
        {"succeeded, buffer untouched", unfilledSuccess, 0x07, "5A", false},
    };
    // The address is pasted once; each case changes only the register's value and the reply.
    Paste(IDC_REG_ADDRESS, "03");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        m_fake.m_registers[0x03] = c.nRegister;
        m_fake.Script("TORVGetRegisters", {c.reply});
        // Resetting the data field to 00 first makes sure each shown text was written by this
        // read.
        Paste(IDC_REG_DATA, "00");
        m_fake.ClearCalls();
        m_frame.m_messages.clear();
        Click(IDC_READ_REG);
        // One register at address 0x03, taken from the address field's text.
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVGetRegisters(1, 3)"});
        // A success shows two upper-case digits, 0xab as AB, and a failure shows FF whether or not
        // the buffer was written. In the last case the register holds 0x07 yet 5A shows, so the
        // byte shown comes from the buffer the panel passed, not from the register table.
        EXPECT_EQ(Text(IDC_REG_DATA), c.szShown);
        // The member holding the data text must equal the field after the read.
        EXPECT_EQ(Dialog().m_strRegData, Text(IDC_REG_DATA).toStdWString());
        EXPECT_EQ(Text(IDC_REG_ADDRESS), "03");
        // A refused read is reported once in the frame's message pane, with the address in
        // hexadecimal; a success reports nothing.
        EXPECT_EQ(m_frame.m_messages,
                  c.bRefused ? std::vector<std::wstring>{L"Reading register 0x03 failed."}
                             : std::vector<std::wstring>{});
    }
}

TEST_F(PanelCallsTest, EachRefusedCallIsSaidOncePerClickAndTheFieldsKeepTheirRule) {
    const struct {
        int nId;
        const char* szFunction;
        const wchar_t* szMessage;
    } cases[] = {
        {IDC_WRITE_REG, "TORVSetRegisters", L"Writing register 0x12 failed."},
        {IDC_READ_REG, "TORVGetRegisters", L"Reading register 0x12 failed."},
        {IDC_READ_ALL, "TORVGetRegisters", L"Reading registers 0x00 to 0x2F failed."},
        {IDC_LOAD_FULL_STATUS, "TORVGetRegisters", L"Reading registers 0x00 to 0x2F failed."},
        {IDC_PIXEL_MODE_256, "TORVSetPixelMode", L"Setting Pixel Mode to 256 pixel failed."},
        {IDC_PIXEL_MODE_512, "TORVSetPixelMode", L"Setting Pixel Mode to 512 pixel failed."},
        {IDC_SPEED_NORMAL, "TORVSetInterfaceSpeed",
         L"Setting Interface Speed to Normal Speed failed."},
        {IDC_SPEED_HIGH, "TORVSetInterfaceSpeed", L"Setting Interface Speed to High Speed failed."},
        {IDC_STYLE_SEQUENTIAL, "TORVSetInterfaceStyle",
         L"Setting Interface Style to Sequential failed."},
        {IDC_STYLE_PARALLEL, "TORVSetInterfaceStyle",
         L"Setting Interface Style to Parallel failed."},
        {IDC_MUX_NORMAL, "TORVSetMuxControl", L"Setting Mux Control to Normal failed."},
        {IDC_MUX_INVERTED, "TORVSetMuxControl", L"Setting Mux Control to Inverted failed."},
        {IDC_GAIN_LOW, "TORVSetGain", L"Setting Gain to Low failed."},
        {IDC_GAIN_HIGH, "TORVSetGain", L"Setting Gain to High failed."},
        {IDC_SET_PIXEL_CLOCK_DIVIDER, "TORVSetPixelClockDivider",
         L"Set Pixel Clock Divider failed."},
        {IDC_SET_INTEGRATION_TIME, "TORVSetExposureTime", L"Set Integration Time failed."},
        {IDC_SET_POTENTIOMETER1, "TORVSetDigitalPotentiometer1",
         L"Set Digital Potentiometer 1 failed."},
        {IDC_SET_POTENTIOMETER2, "TORVSetDigitalPotentiometer2",
         L"Set Digital Potentiometer 2 failed."},
        {IDC_SET_DTOA_CONVERTER, "TORVSetDtoAConverter", L"Set D to A Converter failed."},
        {IDC_GET_PIXEL_CLOCK_DIVIDER, "TORVGetPixelClockDivider",
         L"Get Pixel Clock Divider failed."},
        {IDC_GET_INTEGRATION_TIME, "TORVGetExposureTime", L"Get Integration Time failed."},
        {IDC_GET_POTENTIOMETER1, "TORVGetDigitalPotentiometer1",
         L"Get Digital Potentiometer 1 failed."},
        {IDC_GET_POTENTIOMETER2, "TORVGetDigitalPotentiometer2",
         L"Get Digital Potentiometer 2 failed."},
        {IDC_GET_ADC_CHANNEL0, "TORVGetAtoDChannel0", L"Get A to D Channel 0 failed."},
        {IDC_GET_ADC_CHANNEL1, "TORVGetAtoDChannel1", L"Get A to D Channel 1 failed."},
        {IDC_GET_ADC_CHANNEL2, "TORVGetAtoDChannel2", L"Get A to D Channel 2 failed."},
        {IDC_GET_DTOA_CONVERTER, "TORVGetDtoAConverter", L"Get D to A Converter failed."},
    };
    // Both fields hold valid bytes so the register buttons reach the device; 0x12 is the address
    // named in the register messages.
    Paste(IDC_REG_ADDRESS, "12");
    Paste(IDC_REG_DATA, "5a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        // One failing reply is queued for the function the button calls.
        m_fake.Script(c.szFunction, {FakeReply::Fail()});
        m_frame.m_messages.clear();
        Click(c.nId);
        EXPECT_EQ(m_frame.m_messages, std::vector<std::wstring>{c.szMessage});
        // The failure is not retried: exactly one call per click.
        EXPECT_EQ(m_fake.CallCount(c.szFunction), 1);
        m_fake.ClearCalls();
        // A refused radio stays selected, as the device might yet hold it.
        if (qobject_cast<QRadioButton*>(Button(c.nId)) != nullptr) {
            EXPECT_TRUE(Checked(c.nId));
        }
    }
    // Afterwards the data field shows FF from the failed register read, the divider field keeps
    // its initial 10 because its failed get changed nothing, and the temperature stays empty
    // because no channel 0 reading got through.
    EXPECT_EQ(Text(IDC_REG_DATA), "FF");
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "10");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");
}

TEST_F(PanelCallsTest, CallsTheDeviceTakesSayNothing) {
    // Clicks every push button and radio of the dialog's template in template order, with no reply
    // scripted to fail.
    for (const DialogControl& control : Dialog().Template().controls)
        if (control.kind == ControlKind::PushButton || control.kind == ControlKind::RadioButton)
            Click(control.nId);
    // More than 25 calls show that the clicks really reached the device, so the empty message list
    // means something.
    EXPECT_GT(m_fake.Calls().size(), 25u);
    EXPECT_EQ(m_frame.m_messages, std::vector<std::wstring>{});
}

// Refused are non-hex text, more than two digits such as 1ff or 100, empty text and a sign. When
// both fields are bad the address is prompted, so it is checked first; Read checks only the
// address.
TEST_F(PanelCallsTest, RegisterFieldThatHoldsNoByteIsPromptedForAndSendsNothing) {
    const struct {
        const char* szAddress;
        const char* szData;
        int nButton;
        int nPrompted;
    } cases[] = {
        {"zz", "00", IDC_WRITE_REG, IDC_REG_ADDRESS}, {"1ff", "00", IDC_WRITE_REG, IDC_REG_ADDRESS},
        {"", "00", IDC_WRITE_REG, IDC_REG_ADDRESS},   {"-1", "00", IDC_WRITE_REG, IDC_REG_ADDRESS},
        {"12", "zz", IDC_WRITE_REG, IDC_REG_DATA},    {"12", "1ff", IDC_WRITE_REG, IDC_REG_DATA},
        {"12", "", IDC_WRITE_REG, IDC_REG_DATA},      {"12", "100", IDC_WRITE_REG, IDC_REG_DATA},
        {"zz", "00", IDC_READ_REG, IDC_REG_ADDRESS},  {"1ff", "00", IDC_READ_REG, IDC_REG_ADDRESS},
        {"", "00", IDC_READ_REG, IDC_REG_ADDRESS},    {"zz", "zz", IDC_WRITE_REG, IDC_REG_ADDRESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.szAddress << " / " << c.szData << " by " << c.nButton);
        Paste(IDC_REG_ADDRESS, c.szAddress);
        Paste(IDC_REG_DATA, c.szData);
        m_fake.ClearCalls();
        // The click must raise the hex prompt and nothing else, with no device call.
        const auto texts = MessagesDuring([&] { Click(c.nButton); });
        EXPECT_EQ(texts, std::vector<QString>{kHexPrompt});
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
        // Focus goes to the refused field with all its text selected, so the operator can type
        // over it, and neither field's text is changed.
        EXPECT_EQ(m_window.focusWidget(), Edit(c.nPrompted));
        EXPECT_EQ(Edit(c.nPrompted)->selectedText(), Text(c.nPrompted));
        EXPECT_EQ(Text(IDC_REG_ADDRESS), c.szAddress);
        EXPECT_EQ(Text(IDC_REG_DATA), c.szData);
    }
    // Prompts go to message boxes, not to the frame's pane, and the all-zero comparison shows that
    // no register of the fake was written.
    EXPECT_EQ(m_frame.m_messages, std::vector<std::wstring>{});
    std::vector<uint8_t> untouched(256, 0);
    EXPECT_EQ(std::memcmp(m_fake.m_registers, untouched.data(), 256), 0);

    // "Read" replaces the data field: what it held is no matter.
    m_fake.m_registers[0x12] = 0x3C;
    Paste(IDC_REG_ADDRESS, "12");
    Paste(IDC_REG_DATA, "zz");
    // Read with a bad data field raises no prompt and overwrites the field with the register, 0x3C
    // as 3C.
    const auto texts = MessagesDuring([&] { Click(IDC_READ_REG); });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(Text(IDC_REG_DATA), "3C");
}

// Each Set and Write reads the fields into the members before its call: the members are made stale
// after typing, yet the call carries the typed 300.
TEST_F(PanelCallsTest, SetAndWriteSendWhatTheFieldsShowWhateverTheMembersHeld) {
    const struct {
        int nEditId;
        int nSetId;
        std::function<void(CPropertiesDialog&)> stale;
        const char* szCall;
    } cases[] = {
        {IDC_PIXEL_CLOCK_DIVIDER, IDC_SET_PIXEL_CLOCK_DIVIDER,
         [](auto& d) { d.m_nPixelClockDivider = 1; }, "TORVSetPixelClockDivider(300)"},
        {IDC_INTEGRATION_TIME, IDC_SET_INTEGRATION_TIME, [](auto& d) { d.m_nIntegrationTime = 1; },
         "TORVSetExposureTime(300)"},
        {IDC_POTENTIOMETER1, IDC_SET_POTENTIOMETER1, [](auto& d) { d.m_nPotentiometer1 = 1; },
         "TORVSetDigitalPotentiometer1(300)"},
        {IDC_POTENTIOMETER2, IDC_SET_POTENTIOMETER2, [](auto& d) { d.m_nPotentiometer2 = 1; },
         "TORVSetDigitalPotentiometer2(300)"},
        {IDC_DTOA_CONVERTER, IDC_SET_DTOA_CONVERTER, [](auto& d) { d.m_nDtoAConverter = 1; },
         "TORVSetDtoAConverter(300)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCall);
        Type(c.nEditId, "300");
        c.stale(Dialog());
        m_fake.ClearCalls();
        Click(c.nSetId);
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{c.szCall});
    }

    Type(IDC_REG_ADDRESS, "2a");
    Type(IDC_REG_DATA, "c3");
    Dialog().m_strRegAddress = L"00";
    Dialog().m_strRegData = L"00";
    m_fake.ClearCalls();
    Click(IDC_WRITE_REG);
    // 2a and c3 reach the device as 42 and 195 although both members were set to 00 after typing.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVSetRegisters(1, 42, 195)"});
}

} // namespace
