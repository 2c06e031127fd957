// "Save Settings…" and "Load Settings…" through the ribbon, the file dialogs
// and the panel, against the scripted fake acting as a sensor.
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "RecordingOpened.h"
#include "SensorOnFake.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

class SettingsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sensor's power-up values.
        const TorvApi& torv = m_fake.Api();
        torv.TORVSetPixelMode(1);
        torv.TORVSetPixelClockDivider(10);
        torv.TORVSetExposureTime(825);
        torv.TORVSetDtoAConverter(90);
        torv.TORVSetDigitalPotentiometer1(209);
        torv.TORVSetDigitalPotentiometer2(217);
        m_frame.show();
        // ASSERT_TRUE in SetUp ends the test here if the window is never exposed, before any
        // command is triggered.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        // The driver is initialised before the USB device is opened, in list order. Every test
        // starts against an open device; the last case of the refusal test closes it itself.
        for (const int nId : {ID_DRIVER_INIT, ID_USB_OPEN})
            m_frame.CommandButton(nId)->trigger();
    }
    // All the helpers below find the panel's controls through this nested properties dialog.
    CPropertiesDialog& Panel() {
        return m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    }
    void Click(int nControlId) {
        // qobject_cast gives null when the item is missing or is not a button. ASSERT_NE then
        // prints the id and returns from this helper only, so the test carries on and fails.
        auto* pButton = qobject_cast<QAbstractButton*>(Panel().GetDlgItem(nControlId));
        ASSERT_NE(pButton, nullptr) << nControlId;
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    void Type(int nEditId, const QString& strText) {
        auto* pEdit = qobject_cast<QLineEdit*>(Panel().GetDlgItem(nEditId));
        ASSERT_NE(pEdit, nullptr) << nEditId;
        // Selecting all first makes the typed keys replace the field's text instead of adding to
        // it.
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strText);
    }
    // The rendering time is held to its rule at every key: set whole.
    void SetRenderingTime(const QString& strText) {
        // Setting the text in one call skips the intermediate values that typing key by key would
        // pass through. This helper has no null check.
        qobject_cast<QLineEdit*>(Panel().GetDlgItem(IDC_RENDERING_TIME))->setText(strText);
    }
    std::wstring Field(int nId) { return Panel().GetDlgItemText(nId); }
    // The ribbon's command with its file dialog answered by strFile.
    void ThroughTheDialog(int nCommandId, const QString& strFile) {
        bool bAsked = false;
        // A zero timer fires once the file dialog's modal loop is running inside trigger(). The
        // locals captured by reference are therefore still alive when it runs.
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            bAsked = true;
            // Save Settings must open the dialog in save mode; every other command here must open
            // it in open mode.
            EXPECT_EQ(pDialog->acceptMode(), nCommandId == ID_SAVE_SETTINGS
                                                 ? QFileDialog::AcceptSave
                                                 : QFileDialog::AcceptOpen);
            pDialog->selectFile(strFile);
            static_cast<QDialog*>(pDialog)->accept();
        });
        m_frame.CommandButton(nCommandId)->trigger();
        // A false flag means the command finished without showing a file dialog.
        EXPECT_TRUE(bAsked);
    }
    // Settings saved with potentiometer 1 at 300, the panel then at 7, and a
    // device that refuses the potentiometer and keeps the divider at 9.
    void SaveThenMeetADeviceThatDoesNotTakeItAll() {
        // The file gets potentiometer 1 at 300, plus the divider at 10 left from SetUp. Afterwards
        // the panel and the device hold 7, so a refused 300 leaves 7 in place.
        Type(IDC_POTENTIOMETER1, QStringLiteral("300"));
        Click(IDC_SET_POTENTIOMETER1);
        ThroughTheDialog(ID_SAVE_SETTINGS, m_strFile);
        Type(IDC_POTENTIOMETER1, QStringLiteral("7"));
        Click(IDC_SET_POTENTIOMETER1);
        // Set up only after the save, so the saved file still reflects a device that took
        // everything.
        m_sensor.Refuse("TORVSetDigitalPotentiometer1");
        m_sensor.Keep("TORVSetPixelClockDivider", 9);
    }
    // The status bar's current text, which the settings commands use for their result.
    QString Message() const { return m_frame.statusBar()->currentMessage(); }
    // The terminal text box, where the same results are logged with CRLF line ends.
    QString DebugText() {
        return QString::fromStdWString(
            m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText());
    }

    // Members are built in declaration order. m_fake must come before m_sensor and m_frame, which
    // take it, and m_folder before m_strFile, which is built from it.
    CFakeTorv m_fake;
    CSensorOnFake m_sensor{m_fake};
    CMainFrame m_frame{m_fake.Api()};
    QTemporaryDir m_folder;
    const QString m_strFile = m_folder.filePath(QStringLiteral("bench.ini"));
};

} // namespace

// Each setting is changed, saved, changed again to another value, and loaded back. Every one must
// then show the saved value on the panel and in the frame.
TEST_F(SettingsFilesTest, SavedChangedAndLoadedBackThePanelShowingThem) {
    Click(IDC_GAIN_HIGH);
    Type(IDC_POTENTIOMETER1, QStringLiteral("300"));
    Click(IDC_SET_POTENTIOMETER1);
    Type(IDC_INTEGRATION_TIME, QStringLiteral("4000"));
    Click(IDC_SET_INTEGRATION_TIME);
    // The fifth brightness button; after loading, m_nBrightness holds its index, 4.
    Click(IDC_BRIGHTNESS_1 + 4); // "16"
    Click(IDC_DISPLAY_512);
    SetRenderingTime(QStringLiteral("50"));
    // The fetch mode is part of the saved settings as well.
    m_frame.CommandButton(ID_IMAGE_BY_IMAGE)->trigger();
    ThroughTheDialog(ID_SAVE_SETTINGS, m_strFile);
    EXPECT_EQ(Message(), "Settings saved to " + m_strFile);

    // Another day: the device and the window elsewhere.
    Click(IDC_GAIN_LOW);
    Type(IDC_POTENTIOMETER1, QStringLiteral("5"));
    Click(IDC_SET_POTENTIOMETER1);
    Type(IDC_INTEGRATION_TIME, QStringLiteral("100"));
    Click(IDC_SET_INTEGRATION_TIME);
    Click(IDC_BRIGHTNESS_1);
    Click(IDC_DISPLAY_AUTO);
    SetRenderingTime(QStringLiteral("200"));
    m_frame.CommandButton(ID_ALL_READY_DATA)->trigger();
    // The call log is cleared so the count below covers only the load, which must set the gain
    // exactly once.
    m_fake.ClearCalls();

    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    EXPECT_EQ(Message(), "Settings loaded from " + m_strFile);
    EXPECT_EQ(m_fake.CallCount("TORVSetGain"), 1);
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_GAIN_LOW, IDC_GAIN_HIGH), IDC_GAIN_HIGH);
    // Pixel mode is never touched in this test, so this is the power-up mode 1 from SetUp, saved
    // and loaded back.
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512),
              IDC_PIXEL_MODE_512);
    EXPECT_EQ(Field(IDC_POTENTIOMETER1), L"300");
    EXPECT_EQ(Field(IDC_INTEGRATION_TIME), L"4000");
    EXPECT_EQ(Field(IDC_RENDERING_TIME), L"50");
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_BRIGHTNESS_1, IDC_BRIGHTNESS_256),
              IDC_BRIGHTNESS_1 + 4);
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_DISPLAY_AUTO, IDC_DISPLAY_512), IDC_DISPLAY_512);
    EXPECT_EQ(m_frame.m_nBrightness, 4);
    EXPECT_EQ(m_frame.m_wndView.m_nDisplaySize, DISPLAY_SIZE_512);
    EXPECT_EQ(m_frame.m_wndView.m_nRenderingTime, 50);
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
    // The ribbon's check marks must follow the loaded fetch mode, not the one chosen just before
    // loading.
    EXPECT_TRUE(m_frame.CommandButton(ID_IMAGE_BY_IMAGE)->isChecked());
    EXPECT_FALSE(m_frame.CommandButton(ID_ALL_READY_DATA)->isChecked());
}

TEST_F(SettingsFilesTest, WhatTheDeviceDidNotTakeIsListedAndThePanelShowsTheDevice) {
    SaveThenMeetADeviceThatDoesNotTakeItAll();

    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    // The status bar gives the count and then each item joined with "; ". Here there are two: the
    // refused 300, and the divider sent as 10 but read back as 9.
    EXPECT_EQ(Message(), "Settings loaded from " + m_strFile +
                             "; the device did not take 2: potentiometer_1: the device refused "
                             "300; pixel_clock_divider: set 10, read back 9");
    // The debug log puts the same items on separate CRLF lines, each indented two spaces, after
    // the headline.
    EXPECT_TRUE(DebugText().endsWith("Settings loaded from " + m_strFile +
                                     "; the device did not take 2\r\n"
                                     "  potentiometer_1: the device refused 300\r\n"
                                     "  pixel_clock_divider: set 10, read back 9\r\n"))
        << DebugText().toStdString();
    // The panel keeps the device's 7, not the file's 300.
    EXPECT_EQ(Field(IDC_POTENTIOMETER1), L"7") << "what the device holds";
    EXPECT_EQ(Field(IDC_PIXEL_CLOCK_DIVIDER), L"9");
}

// The same where the device's status registers cannot be read: the panel
// shows the values the device read back, not the file's.
TEST_F(SettingsFilesTest, WithoutTheStatusRegistersThePanelShowsWhatWasReadBack) {
    SaveThenMeetADeviceThatDoesNotTakeItAll();
    // Every register read now fails, so the load cannot confirm the values it could not read back.
    m_fake.SetDefault("TORVGetRegisters", FakeReply::Fail());

    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    EXPECT_TRUE(Message().contains("potentiometer_1: the device refused 300"))
        << Message().toStdString();
    EXPECT_TRUE(Message().contains("pixel_clock_divider: set 10, read back 9"));
    // Gain has no read-back here, so it is reported as set but unconfirmed.
    EXPECT_TRUE(Message().contains("gain: set, but could not be read back"));
    EXPECT_EQ(Field(IDC_POTENTIOMETER1), L"7");
    EXPECT_EQ(Field(IDC_PIXEL_CLOCK_DIVIDER), L"9");
    // 825 is the exposure set in SetUp, never changed, so the saved and loaded value is read back
    // unchanged.
    EXPECT_EQ(Field(IDC_INTEGRATION_TIME), L"825");
    EXPECT_EQ(Panel().GetCheckedRadioButton(IDC_GAIN_LOW, IDC_GAIN_HIGH), IDC_GAIN_LOW)
        << "taken, as sent";
}

TEST_F(SettingsFilesTest, RefusedFilesAndABusyOrClosedDeviceChangeNothing) {
    ThroughTheDialog(ID_SAVE_SETTINGS, m_strFile);
    // The good file is copied before editing, so later.ini differs from it only in its format
    // number.
    QFile::copy(m_strFile, m_folder.filePath("later.ini"));
    QFile damaged(m_folder.filePath("damaged.ini"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[File]\nversion = 1\n[Device]\ngain = loud\n");
    damaged.close();
    QFile later(m_folder.filePath("later.ini"));
    ASSERT_TRUE(later.open(QIODevice::ReadWrite));
    // The format number is raised from 1 to 3, above the highest format this program reads.
    QByteArray text = later.readAll().replace("version = 1", "version = 3");
    // The file is emptied before writing, so it holds only the edited text.
    later.resize(0);
    later.write(text);
    later.close();
    // The third brightness button is chosen before the cases, so each case can check that a
    // refused load left it at index 2.
    Click(IDC_BRIGHTNESS_1 + 2);

    const struct {
        QString strFile;
        QString strMessage;
    } cases[] = {
        {m_folder.filePath("none.ini"), "Load Settings: '" + m_folder.filePath("none.ini") +
                                            "' does not exist; nothing was changed"},
        {m_folder.filePath("damaged.ini"),
         "Load Settings: '" + m_folder.filePath("damaged.ini") +
             "' is refused: line 4: gain must be low or high, not 'loud'; nothing was changed"},
        {m_folder.filePath("later.ini"),
         "Load Settings: '" + m_folder.filePath("later.ini") +
             "' is refused: the file is settings format 3, from a later version of the program; "
             "this one reads format 1 and older; nothing was changed"},
    };
    for (const auto& c : cases) {
        m_fake.ClearCalls();
        // LoadSettings is called directly, without the dialog, with the path in the file system's
        // encoding. It must return false for each case.
        EXPECT_FALSE(m_frame.LoadSettings(QFile::encodeName(c.strFile).toStdString()));
        EXPECT_EQ(Message(), c.strMessage);
        EXPECT_TRUE(DebugText().endsWith(c.strMessage + "\r\n"));
        // A refused file must not reach the device at all: not a single call is logged.
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{}) << c.strFile.toStdString();
        EXPECT_EQ(m_frame.m_nBrightness, 2);
    }

    // A recording playing: its fetch mode is its own, the device's is saved.
    m_frame.CommandButton(ID_IMAGE_BY_IMAGE)->trigger();
    QFile recording(m_folder.filePath("a.dat"));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write(QByteArray("\xAA\xAA\x55\x55\x01\x00\xAA\xAA\x55\x55\x02\x00", 12));
    recording.close();
    ASSERT_TRUE(
        OpenRecordingAndWait(m_frame, {QFile::encodeName(recording.fileName()).toStdString()}))
        << Message().toStdString();
    ThroughTheDialog(ID_SAVE_SETTINGS, m_folder.filePath("playing.ini"));
    QFile playing(m_folder.filePath("playing.ini"));
    ASSERT_TRUE(playing.open(QIODevice::ReadOnly));
    // The saved file holds the device's fetch mode even while the recording runs under its own.
    EXPECT_TRUE(playing.readAll().contains("fetch_mode = image_by_image\n"));
    m_fake.ClearCalls();
    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    EXPECT_EQ(Message(), "Load Settings: close the recording first; nothing was changed");
    EXPECT_EQ(m_fake.CallCount("TORVSetGain"), 0);
    // The frame still shows the recording's fetch mode, which the refused load left alone.
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA) << "the recording's";
    m_frame.CommandButton(ID_CLOSE_RECORDING)->trigger();

    // A capture to file pending: only the monitor thread talks to the device.
    m_frame.StopMonitorThread(); // it would take the request at once
    // A nonzero line count marks a capture to file as pending.
    m_frame.m_nCaptureToFileLines = 50;
    m_fake.ClearCalls();
    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    EXPECT_EQ(Message(), "Load Settings: wait for the capture to file to end; nothing was changed");
    // Save is refused before any dialog opens, so the command is triggered directly, not through
    // ThroughTheDialog.
    m_frame.CommandButton(ID_SAVE_SETTINGS)->trigger(); // no dialog
    EXPECT_EQ(Message(), "Save Settings: wait for the capture to file to end; nothing was saved");
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
    // Clearing the pending capture lets the next load get as far as the device-closed check.
    m_frame.m_nCaptureToFileLines = 0;

    m_frame.CommandButton(ID_USB_CLOSE)->trigger();
    m_fake.ClearCalls();
    ThroughTheDialog(ID_LOAD_SETTINGS, m_strFile);
    EXPECT_EQ(Message(), "Load Settings: open the device first; nothing was changed");
    EXPECT_EQ(m_fake.CallCount("TORVSetGain"), 0);
    // The brightness chosen before the cases survives every refusal in this test.
    EXPECT_EQ(m_frame.m_nBrightness, 2);
}

TEST_F(SettingsFilesTest, SaveSettingsOntoAFifoIsRefusedAndLeavesIt) {
    const QString strFifo = m_folder.filePath(QStringLiteral("bench.fifo"));
    // Creates a named pipe at the target path, readable and writable by the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    bool bAskedToReplace = false;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        // The dialog asks before it replaces what is there: yes.
        QTimer::singleShot(0, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(pBox, nullptr);
            bAskedToReplace = true;
            pBox->button(QMessageBox::Yes)->click();
        });
        pDialog->selectFile(strFifo);
        static_cast<QDialog*>(pDialog)->accept();
    });
    m_frame.CommandButton(ID_SAVE_SETTINGS)->trigger();
    // The question appearing proves the dialog saw an existing entry at that path.
    EXPECT_TRUE(bAskedToReplace);
    EXPECT_EQ(Message(),
              "Save Settings: cannot write '" + strFifo + "': it is a FIFO, not a regular file");
    // The FIFO is still there after the refused save, so it was neither replaced nor turned into a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(QFile::encodeName(strFifo).toStdString()));
}
