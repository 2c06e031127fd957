// The control panel against the bundled simulator, loaded as the program loads
// the device library: what the panel sets comes back through its "Get" buttons
// and the register dump, and the mode radios show what the device holds.
#include "PanelFixture.h"
#include "SimulatorLibrary.h"

namespace {

// The two hexadecimal digits of one register's cell in the dump.
QString DumpCell(const QString& strDump, int nRegister) {
    const QString strRowLabel =
        QStringLiteral("\r\n%1 : ").arg(nRegister & 0xF0, 2, 16, QLatin1Char('0')).toUpper();
    const qsizetype nRow = strDump.indexOf(strRowLabel);
    if (nRow < 0)
        return {};
    return strDump.mid(nRow + strRowLabel.size() + 3 * (nRegister & 0x0F), 2);
}

} // namespace

class PanelSimulatorTest : public ::testing::Test {
protected:
    PanelSimulatorTest() {
        OpenDevice();
        m_window.resize(600, 1000);
        m_view.CreatePaneWindow(&m_window);
        m_view.setGeometry(0, 0, 600, 1000);
        m_view.show();
        m_window.show();
        m_view.m_wndDialogProperties.m_pMainFrame = &m_frame;
    }
    ~PanelSimulatorTest() override { Torv().TORVUninitialize(); }

    CPropertiesDialog& Dialog() { return m_view.m_wndDialogProperties.m_dlgProperties; }
    QString Text(int nId) { return QString::fromStdWString(Dialog().GetDlgItemText(nId)); }
    void Paste(int nId, const QString& strText) {
        auto* pEdit = qobject_cast<QLineEdit*>(Dialog().GetDlgItem(nId));
        pEdit->selectAll();
        pEdit->insert(strText);
    }
    void Click(int nId) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Dialog().GetDlgItem(nId)), Qt::LeftButton);
    }
    int CheckedIn(int nFirst, int nLast) { return Dialog().GetCheckedRadioButton(nFirst, nLast); }

    CTestPanelFrame m_frame{Torv()};
    QWidget m_window;
    CPropertiesView m_view;
};

TEST_F(PanelSimulatorTest, ValuesSetThroughThePanelComeBackThroughGetAndTheDump) {
    Paste(IDC_PIXEL_CLOCK_DIVIDER, "300");
    Click(IDC_SET_PIXEL_CLOCK_DIVIDER);
    Paste(IDC_INTEGRATION_TIME, "16909060"); // 0x01020304: a distinct value in every byte
    Click(IDC_SET_INTEGRATION_TIME);

    Paste(IDC_PIXEL_CLOCK_DIVIDER, "0");
    Paste(IDC_INTEGRATION_TIME, "0");
    Click(IDC_GET_PIXEL_CLOCK_DIVIDER);
    Click(IDC_GET_INTEGRATION_TIME);
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "300");
    EXPECT_EQ(Text(IDC_INTEGRATION_TIME), "16909060");

    Paste(IDC_PIXEL_CLOCK_DIVIDER, "0");
    Paste(IDC_INTEGRATION_TIME, "0");
    Click(IDC_READ_ALL);
    const QString strDump = Text(IDC_REG_DUMP);
    const std::pair<int, const char*> cells[] = {{0x02, "2C"}, {0x03, "01"}, {0x04, "04"},
                                                 {0x05, "03"}, {0x06, "02"}, {0x07, "01"}};
    for (const auto& [nRegister, szCell] : cells)
        EXPECT_EQ(DumpCell(strDump, nRegister), szCell) << "register " << nRegister;
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "300");
    EXPECT_EQ(Text(IDC_INTEGRATION_TIME), "16909060");
    // The idle sensor stays at room temperature, which channel 0 reports.
    EXPECT_NEAR(Text(IDC_TEMPERATURE).toDouble(), 25.0, 0.1);
}

TEST_F(PanelSimulatorTest, ModeRadiosReachTheDeviceAndFollowWhatItReports) {
    Click(IDC_SPEED_HIGH);
    Click(IDC_MUX_INVERTED);
    Click(IDC_GAIN_HIGH);
    // Powered up in 512 pixel mode; the three radios add their bits.
    EXPECT_EQ(ReadRegisterValue(0x01, 1), 0x1Bu);

    // Changed behind the panel's back, shown at the next status reload.
    ASSERT_TRUE(Torv().TORVSetPixelMode(0));
    ASSERT_TRUE(Torv().TORVSetInterfaceStyle(1));
    ASSERT_TRUE(Torv().TORVSetGain(0));
    Click(IDC_LOAD_FULL_STATUS);
    EXPECT_EQ(CheckedIn(IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512), IDC_PIXEL_MODE_256);
    EXPECT_EQ(CheckedIn(IDC_SPEED_NORMAL, IDC_SPEED_HIGH), IDC_SPEED_HIGH);
    EXPECT_EQ(CheckedIn(IDC_STYLE_SEQUENTIAL, IDC_STYLE_PARALLEL), IDC_STYLE_PARALLEL);
    EXPECT_EQ(CheckedIn(IDC_MUX_NORMAL, IDC_MUX_INVERTED), IDC_MUX_INVERTED);
    EXPECT_EQ(CheckedIn(IDC_GAIN_LOW, IDC_GAIN_HIGH), IDC_GAIN_LOW);
}
