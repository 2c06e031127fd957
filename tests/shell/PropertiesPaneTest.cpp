// The "Properties" pane in the main frame: made and connected when first shown,
// reloaded on Open and on the timer's messages, the status registers read into
// the frame, and the request of a capture to file.
#include "AcqEvent.h"
#include "FakeTorv.h"
#include "MainFrame.h"
#include "PropertiesIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// m_fake is declared before m_frame, so it is made first and destroyed last, and the frame's
// library calls always reach a live fake. Each test gets a fresh frame with the fake's default
// replies.
class PropertiesPaneTest : public ::testing::Test {
protected:
    void ShowFrame() {
        m_frame.show();
        // The panel is only made on the frame's first show, so tests that look at its fields wait
        // until the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }
    // The panel is nested in the host dialog, which is nested in the pane's view. Fields are read
    // from it by their dialog ids.
    CPropertiesDialog& Panel() {
        return m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    }
    // sendEvent delivers the message at once on this thread, so its effects can be checked on the
    // next line.
    void Send(AcqMessage nMessage) {
        CAcqEvent event(nMessage);
        QCoreApplication::sendEvent(&m_frame, &event);
    }
    std::wstring Field(int nId) { return Panel().GetDlgItemText(nId); }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

// Before the first show, Open reads no registers, because the panel does not yet exist. After the
// show, the host points back at the frame. The pane is the panel's width plus the host's frame on
// both sides.
TEST_F(PropertiesPaneTest, MadeAndConnectedTheFirstTimeItIsShown) {
    EXPECT_EQ(m_frame.dockWidgetArea(&m_frame.m_paneProperties), Qt::RightDockWidgetArea);
    EXPECT_EQ(m_frame.m_paneProperties.windowTitle(), "Properties");
    EXPECT_FALSE(m_frame.m_wndPropertiesView.IsCreated());
    m_fake.Script("TORVOpen", {FakeReply{}});
    m_frame.CommandButton(ID_USB_OPEN)->trigger();
    EXPECT_EQ(m_fake.CallCount("TORVGetRegisters"), 0) << "a panel never shown reads nothing";

    ShowFrame();
    const CDialogProperties& host = m_frame.m_wndPropertiesView.m_wndDialogProperties;
    EXPECT_EQ(host.m_pMainFrame, &m_frame);
    EXPECT_EQ(m_frame.m_paneProperties.widget(), &m_frame.m_wndPropertiesView);
    EXPECT_EQ(m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.width(),
              host.m_nDlgWidth);
    EXPECT_EQ(m_frame.m_paneProperties.width(), host.m_nDlgWidth + 2 * host.frameWidth())
        << "at first start the pane shows the whole panel";
}

// On Open the calls come in this order: open, the two version reads, then 48 registers from 0. All
// of them come before the view's timer runs. Registers 0x02 (low) and 0x03 (high) give the
// divider: 0x012C is 300. Register 0x01 set to 1 picks the 512 pixel mode.
TEST_F(PropertiesPaneTest, OpenReloadsThePanelBeforeTheTimerStarts) {
    ShowFrame();
    m_fake.m_registers[0x01] = 0x01;
    m_fake.m_registers[0x02] = 0x2C;
    m_fake.m_registers[0x03] = 0x01;
    m_fake.ClearCalls();
    m_frame.CommandButton(ID_USB_OPEN)->trigger();
    EXPECT_EQ(m_fake.Calls(),
              (std::vector<std::string>{"TORVOpen()", "TORVGetDriverVersion(128)",
                                        "TORVGetFirmwareVersion(128)", "TORVGetRegisters(48, 0)"}));
    EXPECT_EQ(Field(IDC_PIXEL_CLOCK_DIVIDER), L"300");
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512),
              IDC_PIXEL_MODE_512);
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning);
}

// The frame is not shown here, so the status read works without the panel.
TEST_F(PropertiesPaneTest, StatusReadSetsThePatternGeneratorFromTheDevice) {
    QAction* pPattern = m_frame.CommandButton(ID_PATTERN_GENERATOR);
    pPattern->trigger(); // on, by the operator
    m_fake.m_registers[0x12] = 0xFE;
    m_fake.m_registers[0x2F] = 0x77;
    ASSERT_TRUE(m_frame.ReadStatusRegisters());
    // The operator had turned the generator on, but 0xFE clears bit 0, so both the flag and the
    // button go off.
    EXPECT_EQ(m_frame.m_bPatternGenerator, 0);
    EXPECT_FALSE(pPattern->isChecked()) << "the device's bit 0 of register 0x12 wins";
    EXPECT_EQ(m_frame.m_statusRegs[0x2F], 0x77);

    m_fake.m_registers[0x12] = 0x01;
    m_fake.m_registers[0x2F] = 0x00;
    m_fake.Script("TORVGetRegisters", {FakeReply::Fail()});
    // The scripted failure covers one call only. The next read succeeds, and 0x01 turns the
    // generator back on.
    EXPECT_FALSE(m_frame.ReadStatusRegisters());
    EXPECT_EQ(m_frame.m_statusRegs[0x2F], 0x77) << "a failed read changes nothing";
    EXPECT_FALSE(pPattern->isChecked());
    ASSERT_TRUE(m_frame.ReadStatusRegisters());
    EXPECT_TRUE(pPattern->isChecked());
}

// While m_nCaptureToFileLines is non-zero, neither timer message reads anything.
TEST_F(PropertiesPaneTest, TimerMessagesRefreshThePanelUnlessACaptureToFileIsPending) {
    ShowFrame();
    m_fake.ClearCalls();
    m_fake.m_registers[0x0C] = 0x00; // channel 0: 2048
    m_fake.m_registers[0x0D] = 0x08;
    m_fake.m_registers[0x04] = 0x39;
    m_fake.m_registers[0x05] = 0x03;

    m_frame.m_nCaptureToFileLines = 50;
    Send(WM_ACQ_AUTO_UPDATE);
    Send(WM_ACQ_SECOND_UPDATE);
    EXPECT_TRUE(m_fake.Calls().empty());

    m_frame.m_nCaptureToFileLines = 0;
    Send(WM_ACQ_SECOND_UPDATE);
    // The per-second update reads 2 registers from 12, which are 0x0C and 0x0D, so 0x0800 shows as
    // 2048. Register 0x04 stays unread at 0.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVGetRegisters(2, 12)"});
    EXPECT_EQ(m_frame.m_statusRegs[0x0D], 0x08);
    EXPECT_EQ(m_frame.m_statusRegs[0x04], 0x00) << "only channel 0's two registers";
    EXPECT_EQ(Field(IDC_ADC_CHANNEL0), L"2048");
    EXPECT_EQ(Field(IDC_TEMPERATURE), L"25.5");

    // The auto update reads registers again, the second read in all. Integration time comes from
    // 0x04 (low) and 0x05 (high): 0x0339 is 825.
    Send(WM_ACQ_AUTO_UPDATE);
    EXPECT_EQ(m_fake.CallCount("TORVGetRegisters"), 2);
    EXPECT_EQ(Field(IDC_INTEGRATION_TIME), L"825");
}

TEST_F(PropertiesPaneTest, StartWritingArmsTheCaptureAndShowsItsStart) {
    ShowFrame();
    // A running monitor thread would take the request before it can be looked at.
    m_frame.StopMonitorThread();
    // StartWriting(0) arms nothing: the line count stays 0, no progress panel is set, and the
    // field keeps "Not Started".
    m_frame.StartWriting(0);
    EXPECT_EQ(m_frame.m_nCaptureToFileLines, 0);
    EXPECT_EQ(g_pProgressPanel.load(), nullptr);
    EXPECT_EQ(Field(IDC_PROGRESS), L"Not Started");

    QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().GetDlgItem(IDC_START_WRITING)),
                      Qt::LeftButton);
    // The button arms a capture of 50 lines and makes the view the global progress panel. The
    // field then shows the start as "0 %".
    EXPECT_EQ(m_frame.m_nCaptureToFileLines, 50);
    EXPECT_EQ(g_pProgressPanel.load(), &m_frame.m_wndPropertiesView);
    EXPECT_EQ(Field(IDC_PROGRESS), L"0 %");
    EXPECT_FALSE(m_frame.FetchAllReadyData()) << "only the capture to file takes the data now";
}

// A refused library call from the panel puts the same text in the status bar and in its tooltip.
TEST_F(PropertiesPaneTest, ARefusedPanelCallIsSaidInTheStatusBar) {
    ShowFrame();
    m_fake.Script("TORVSetPixelClockDivider", {FakeReply::Fail()});
    QTest::mouseClick(
        qobject_cast<QAbstractButton*>(Panel().GetDlgItem(IDC_SET_PIXEL_CLOCK_DIVIDER)),
        Qt::LeftButton);
    EXPECT_EQ(m_frame.statusBar()->currentMessage(), "Set Pixel Clock Divider failed.");
    EXPECT_EQ(m_frame.statusBar()->toolTip(), "Set Pixel Clock Divider failed.");
}

} // namespace
