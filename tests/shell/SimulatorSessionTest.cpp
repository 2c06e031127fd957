// A whole session against the bundled simulator, as an operator runs it: the
// driver initialised, the device opened and capturing, debug text and counters
// in the "Information" pane, and 200 lines written to a file through the
// "Properties" pane.
#include "CaptureFile.h"
#include "EventWait.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "SimulatorLibrary.h"
#include "TempFolder.h"
#include "TerminalIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

TEST(SimulatorSession, CaptureShowsTextAndCountersAndWrites200LinesToAFile) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    ::setenv("TORVSIM_CAPTURE_DIR", folder.c_str(), 1);
    CMainFrame frame(Torv());
    g_strAppFolder = folder.string() + "/"; // the state files written at closing go there too
    frame.show();
    // The commands below act on a window that is already on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CTerminalDialog& terminal = frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal;
    CPropertiesDialog& panel = frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    // Dialog text comes back as a wide string; turning it into a QString lets it be compared with
    // plain literals and read with toInt().
    const auto Field = [](CDialog& dialog, int nId) {
        return QString::fromStdWString(dialog.GetDlgItemText(nId));
    };

    // Each step needs the one before it: the device opens only after the driver is initialised,
    // and capture starts only on an open device.
    for (int nId : {ID_DRIVER_INIT, ID_USB_OPEN, ID_START_CAPTURE})
        frame.CommandButton(nId)->trigger();
    EXPECT_FALSE(Field(terminal, IDC_MAIN_VERSION).isEmpty());
    EXPECT_FALSE(Field(terminal, IDC_FIRMWARE).isEmpty());
    // A line count above 10 shows the counters have been refreshed from live data, so the line
    // size read next is a measured value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field(terminal, IDC_LINE_COUNT).toInt() > 10; },
                                kEventWaitMs));
    EXPECT_EQ(Field(terminal, IDC_LINE_SIZE), "512");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !terminal.m_wndTextBox.GetText().empty(); }, kEventWaitMs));

    auto* pLines = qobject_cast<QLineEdit*>(panel.GetDlgItem(IDC_IMAGE_LINES));
    // Selecting all and then inserting replaces whatever the field held with exactly 200, as
    // typing over it would.
    pLines->selectAll();
    pLines->insert("200");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(panel.GetDlgItem(IDC_START_WRITING)),
                      Qt::LeftButton);
    // If the wait times out, the last progress text is printed to show where writing stopped.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Field(panel, IDC_PROGRESS) == "Done."; }, kEventWaitMs))
        << Field(panel, IDC_PROGRESS).toStdString();

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    // Only one entry is expected because the folder starts empty and the state files are written
    // only when the window closes, below.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".lines");
    const std::optional<CaptureFileSummary> summary = SummariseCaptureFile(files[0]);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->nHeaderLines, 200u);
    EXPECT_EQ(summary->nRecords, 200u);
    EXPECT_TRUE(summary->bWholeRecords);

    // A count taken after writing ends, and then a wait for it to change, shows lines are counted
    // again once the file is done.
    const QString strCount = Field(terminal, IDC_LINE_COUNT);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Field(terminal, IDC_LINE_COUNT) != strCount; }, kEventWaitMs))
        << "fetching resumes after the capture";
    frame.close();
}

} // namespace
