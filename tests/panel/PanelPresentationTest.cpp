// How the control panel shows its values: what a screen reader reads of every
// value as it changes, each field's range and unit in its tooltip, a register
// dump that fits its label, and progress texts from another thread shown by
// the user-interface thread, in order.
#include "PanelFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>

#include <cstring>
#include <thread>

namespace {

class PanelPresentationTest : public PanelTest {
protected:
    PanelPresentationTest() { Connect(); }

    QString Accessible(int nId, QAccessible::Text text) {
        QAccessibleInterface* pAccessible =
            QAccessible::queryAccessibleInterface(Dialog().GetDlgItem(nId));
        return pAccessible != nullptr ? pAccessible->text(text) : QStringLiteral("<none>");
    }
    QLabel& DumpLabel() { return *qobject_cast<QLabel*>(Dialog().GetDlgItem(IDC_REG_DUMP)); }
};

// The dump is filled with each register's own index, so every cell shows its address: register
// 0x1A reads "1A". The 48 registers make three rows of 16.
TEST_F(PanelPresentationTest, ScreenReaderReadsTheDumpAsReadAllChangesIt) {
    // The accessible description separates the header, the rule of 59 dashes and the rows with
    // plain '\n'.
    const QString strHeader =
        QStringLiteral("       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n       ") +
        QString(59, u'-');
    for (int i = 0; i < 48; ++i)
        m_fake.m_registers[i] = static_cast<uint8_t>(i);
    Click(IDC_READ_ALL);
    // The name stays the fixed label text, while the description carries the dump as last read.
    EXPECT_EQ(Accessible(IDC_REG_DUMP, QAccessible::Name), "FPGA Registers");
    EXPECT_EQ(Accessible(IDC_REG_DUMP, QAccessible::Description),
              strHeader + "\n00 : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                          "\n10 : 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "
                          "\n20 : 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F ");

    // After a failed read, the description falls back to the header alone, so the rows from the
    // earlier read do not linger for a screen reader.
    m_fake.Script("TORVGetRegisters", {FakeReply::Fail()});
    Click(IDC_READ_ALL);
    EXPECT_EQ(Accessible(IDC_REG_DUMP, QAccessible::Description), strHeader);
}

TEST_F(PanelPresentationTest, ScreenReaderReadsEachValueUnderItsRowAsItChanges) {
    // Each case clicks nGetId and reads nShownId. A channel 0 reading appears both as the raw
    // count and as the temperature derived from it: 2048 gives 25.5 and 4095 gives 123.7.
    const struct {
        const char* szFunction;
        int nValue;
        int nGetId;
        int nShownId;
        const char* szName;
        const char* szValue;
    } cases[] = {
        {"TORVGetAtoDChannel0", 2048, IDC_GET_ADC_CHANNEL0, IDC_TEMPERATURE, "Temperature (C)",
         "25.5"},
        {"TORVGetAtoDChannel0", 4095, IDC_GET_ADC_CHANNEL0, IDC_TEMPERATURE, "Temperature (C)",
         "123.7"},
        {"TORVGetAtoDChannel0", 4095, IDC_GET_ADC_CHANNEL0, IDC_ADC_CHANNEL0, "A to D Channel 0",
         "4095"},
        {"TORVGetAtoDChannel1", 1234, IDC_GET_ADC_CHANNEL1, IDC_ADC_CHANNEL1, "A to D Channel 1",
         "1234"},
        {"TORVGetAtoDChannel2", 77, IDC_GET_ADC_CHANNEL2, IDC_ADC_CHANNEL2, "A to D Channel 2",
         "77"},
        {"TORVGetPixelClockDivider", 300, IDC_GET_PIXEL_CLOCK_DIVIDER, IDC_PIXEL_CLOCK_DIVIDER,
         "Pixel Clock Divider", "300"},
        {"TORVGetExposureTime", 1000, IDC_GET_INTEGRATION_TIME, IDC_INTEGRATION_TIME,
         "Integration Time", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szValue);
        // One scripted reply is queued per case, and the click of nGetId consumes it.
        m_fake.Script(c.szFunction, {FakeReply::Value(c.nValue)});
        Click(c.nGetId);
        EXPECT_EQ(Accessible(c.nShownId, QAccessible::Name), c.szName);
        EXPECT_EQ(Accessible(c.nShownId, QAccessible::Value), c.szValue);
    }

    // Called on the user-interface thread, the text is expected at once, without processing posted
    // events, unlike the other-thread case at the end of this file.
    m_view.SetProgressText(L"42 %");
    EXPECT_EQ(Accessible(IDC_PROGRESS, QAccessible::Name), "Progress");
    EXPECT_EQ(Accessible(IDC_PROGRESS, QAccessible::Value), "42 %");

    // IDC_AUTO_UPDATE toggles, so the order of the two states matters: the first click turns
    // updates on every second, and the second turns them off.
    for (const char* szState : {"Update every 1s", "Auto Update Off"}) {
        Click(IDC_AUTO_UPDATE);
        EXPECT_EQ(Accessible(IDC_AUTO_UPDATE_STATE, QAccessible::Name), "Auto Update");
        EXPECT_EQ(Accessible(IDC_AUTO_UPDATE_STATE, QAccessible::Description), szState);
    }
}

TEST_F(PanelPresentationTest, EveryFieldSaysItsRangeAndUnitInItsTooltip) {
    const std::pair<int, const char*> tips[] = {
        {IDC_REG_ADDRESS, "Register address: hexadecimal, 00 to FF"},
        {IDC_REG_DATA, "Register data: hexadecimal, 00 to FF"},
        {IDC_PIXEL_CLOCK_DIVIDER, "Pixel clock divider: 0 to 511"},
        {IDC_INTEGRATION_TIME, "Integration time: 0 to 4294967295, in the device's unit of time "
                               "(microseconds on the simulator)"},
        {IDC_POTENTIOMETER1, "Digital potentiometer 1: 0 to 1023"},
        {IDC_POTENTIOMETER2, "Digital potentiometer 2: 0 to 1023"},
        {IDC_ADC_CHANNEL0,
         "A to D channel 0, the temperature sensor: 0 to 4095 counts, read from the device"},
        {IDC_ADC_CHANNEL1, "A to D channel 1: 0 to 4095 counts, read from the device"},
        {IDC_ADC_CHANNEL2, "A to D channel 2: 0 to 4095 counts, read from the device"},
        {IDC_DTOA_CONVERTER, "D to A converter: 0 to 4095"},
        {IDC_TEMPERATURE, "Temperature in degrees Celsius, from A to D channel 0"},
        {IDC_RENDERING_TIME, "Rendering time: 20 to 2000 milliseconds, in steps of 10"},
        {IDC_IMAGE_LINES, "Number of image lines to write to a file: 1 to 10000"},
        {IDC_PROGRESS, "Progress of the writing to a file, in percent"},
    };
    // Counting the Edit controls in the dialog template makes an edit added without an entry in
    // tips fail the size check. The loop below then compares each listed tip.
    int nFields = 0;
    for (const DialogControl& control : Dialog().Template().controls)
        nFields += control.kind == ControlKind::Edit ? 1 : 0;
    EXPECT_EQ(nFields, static_cast<int>(std::size(tips))) << "a field without its tip";
    for (const auto& [nId, szTip] : tips)
        EXPECT_EQ(Edit(nId)->toolTip(), szTip) << "field " << nId;
}

TEST_F(PanelPresentationTest, EveryLineOfTheDumpFitsItsLabel) {
    QLabel& dump = DumpLabel();
    const QFontMetrics metrics(dump.font());
    // The widest hexadecimal digit in every cell makes the widest rows.
    int nWidestDigit = 0;
    // The strict comparison keeps the lower digit on a tie in horizontal advance.
    for (int nDigit = 0; nDigit < 16; ++nDigit)
        if (metrics.horizontalAdvance(QString::number(nDigit, 16).toUpper()) >
            metrics.horizontalAdvance(QString::number(nWidestDigit, 16).toUpper()))
            nWidestDigit = nDigit;
    // nWidestDigit * 0x11 repeats that digit in both nibbles, so every cell is as wide as a cell
    // can get. If 8 is widest, 8 * 0x11 = 0x88 and every cell reads "88".
    for (const int nFill : {0x00, 0xFF, nWidestDigit * 0x11}) {
        SCOPED_TRACE(nFill);
        std::memset(m_fake.m_registers, nFill, sizeof(m_fake.m_registers));
        Click(IDC_READ_ALL);
        const QStringList lines = dump.text().split('\n');
        // Five lines: the header, the rule and three rows of 16 registers.
        ASSERT_EQ(lines.size(), 5);
        for (const QString& strLine : lines)
            EXPECT_LE(metrics.horizontalAdvance(strLine), dump.contentsRect().width())
                << strLine.toStdString();
        // The label must also be tall enough for all five lines at the font's line spacing.
        EXPECT_LE(lines.size() * metrics.lineSpacing(), dump.contentsRect().height());
    }
}

TEST_F(PanelPresentationTest, ProgressFromAnotherThreadIsShownByTheInterfaceThreadInOrder) {
    // The spy records each textChanged argument in the order the edit received it.
    QSignalSpy shown(Edit(IDC_PROGRESS), &QLineEdit::textChanged);
    // SetProgressText is called from a thread other than the user-interface thread. After join,
    // nothing may be shown yet, because the texts wait as posted events.
    std::thread monitor([this] {
        for (const wchar_t* szText : {L"0 %", L"50 %", L"Done."})
            m_view.SetProgressText(szText);
    });
    monitor.join();
    EXPECT_EQ(Text(IDC_PROGRESS), "Not Started");
    EXPECT_EQ(shown.count(), 0);

    // Delivering the posted events on this thread applies the three texts in the order they were
    // sent.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Text(IDC_PROGRESS), "Done.");
    // ASSERT so the indexing of shown below stays in range.
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown[0][0].toString(), "0 %");
    EXPECT_EQ(shown[1][0].toString(), "50 %");
    EXPECT_EQ(Accessible(IDC_PROGRESS, QAccessible::Value), "Done.");
}

} // namespace
