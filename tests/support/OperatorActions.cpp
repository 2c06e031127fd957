/*
 * Drives the main window as an operator would, by firing its command buttons and by typing into
 * fields of the "Properties" panel, and reads the simulator's debug text back from the
 * "Information" pane. OpenAndStart runs these steps in the order the device needs: driver, device,
 * timing, pattern generator, fetch mode, then start. FinalDroppedLines keeps the event loop
 * turning until the capture's closing text appears, then hands the text to SimulatorDroppedLines,
 * which pulls the last dropped-line count out of it.
 */
#include "OperatorActions.h"

#include "CommandIds.h"
#include "MainFrame.h"
#include "PropertiesIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <regex>

void Command(CMainFrame& frame, int nId) {
    frame.CommandButton(nId)->trigger();
}

bool Checked(CMainFrame& frame, int nId) {
    return frame.CommandButton(nId)->isChecked();
}

void SetPanelField(CMainFrame& frame, int nFieldId, const std::string& strText, int nSetId) {
    CPropertiesDialog& panel = frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    auto* pEdit = qobject_cast<QLineEdit*>(panel.GetDlgItem(nFieldId));
    // Selecting everything first makes the insert replace the old value, not add to it.
    pEdit->selectAll();
    pEdit->insert(QString::fromStdString(strText));
    // A zero id skips the click, for fields that act on every change.
    if (nSetId != 0)
        qobject_cast<QAbstractButton*>(panel.GetDlgItem(nSetId))->click();
}

void OpenAndStart(CMainFrame& frame, const SensorTiming& timing, bool bPattern,
                  bool bImageByImage) {
    Command(frame, ID_DRIVER_INIT);
    Command(frame, ID_USB_OPEN);
    SetPanelField(frame, IDC_PIXEL_CLOCK_DIVIDER, std::to_string(timing.nDivider),
                  IDC_SET_PIXEL_CLOCK_DIVIDER);
    SetPanelField(frame, IDC_INTEGRATION_TIME, std::to_string(timing.nIntegration),
                  IDC_SET_INTEGRATION_TIME);
    // The command toggles, so it is fired only when the current state differs from the wanted one;
    // firing it every time would turn off a generator that is already on.
    if (bPattern != Checked(frame, ID_PATTERN_GENERATOR))
        Command(frame, ID_PATTERN_GENERATOR);
    Command(frame, bImageByImage ? ID_IMAGE_BY_IMAGE : ID_ALL_READY_DATA);
    Command(frame, ID_START_CAPTURE);
}

std::wstring DebugText(const CMainFrame& frame) {
    return frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
}

long long SimulatorDroppedLines(const CMainFrame& frame) {
    const std::wstring strText = DebugText(frame);
    // Matches both "N dropped" and "N lines dropped". Later matches overwrite nDropped, so the
    // newest count wins: "3 dropped ... 12 lines dropped" gives 12. With no match, -1 is kept.
    static const std::wregex kDropped(L"(\\d+) (?:lines )?dropped");
    long long nDropped = -1;
    for (auto it = std::wsregex_iterator(strText.begin(), strText.end(), kDropped);
         it != std::wsregex_iterator(); ++it)
        nDropped = std::stoll((*it)[1].str());
    return nDropped;
}

long long FinalDroppedLines(const CMainFrame& frame, int nTimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (DebugText(frame).find(L"Capture stopped") == std::wstring::npos &&
           clock.elapsed() < nTimeoutMs) {
        // A short nested loop lets the window handle its events between checks. It quits after 10
        // ms, so the text is checked again at that interval.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Reached on a timeout as well; it then returns whatever count is shown, or -1.
    return SimulatorDroppedLines(frame);
}
