// The docking panes: made, docked and connected the first time each is shown;
// and what the control panel asks of the frame.
#include "LocaleText.h"
#include "MainFrame.h"

#include <cstring>

namespace {
constexpr int kTerminalPaneHeight = 200;
}

// The right pane, docked last, runs the window's whole height; the top pane
// spans what is left of its width.
void CMainFrame::CreatePanes() {
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    AddPane(m_paneTerminal, IDR_PANE_TERMINAL, "Information", Qt::TopDockWidgetArea);
    AddPane(m_paneProperties, IDR_PANE_PROPERTIES, "Properties", Qt::RightDockWidgetArea);
}

// Each pane's content is made the first time the pane is shown, then connected.
void CMainFrame::AddPane(QDockWidget& pane, int nId, const char* szCaption,
                         Qt::DockWidgetArea area) {
    pane.setWindowTitle(QString::fromUtf8(szCaption));
    pane.setObjectName(QString::number(nId));
    addDockWidget(area, &pane);
    connect(&pane, &QDockWidget::visibilityChanged, this, [this, &pane](bool bVisible) {
        if (bVisible)
            OnPaneShown(pane);
    });
}

// The top pane opens 200 pixels high, the right pane as wide as its dialog, so
// that the whole panel shows.
void CMainFrame::OnPaneShown(QDockWidget& pane) {
    if (&pane == &m_paneTerminal && !m_wndTerminalView.IsCreated()) {
        m_wndTerminalView.CreatePaneWindow(&pane);
        pane.setWidget(&m_wndTerminalView);
        m_wndTerminalView.show();
        resizeDocks({&pane}, {kTerminalPaneHeight}, Qt::Vertical);
        m_wndTerminalView.m_wndDialogTerminal.m_pMainFrame = this;
    } else if (&pane == &m_paneProperties && !m_wndPropertiesView.IsCreated()) {
        m_wndPropertiesView.CreatePaneWindow(&pane);
        pane.setWidget(&m_wndPropertiesView);
        m_wndPropertiesView.show();
        const CDialogProperties& host = m_wndPropertiesView.m_wndDialogProperties;
        resizeDocks({&pane}, {host.m_nDlgWidth + 2 * host.frameWidth()}, Qt::Horizontal);
        m_wndPropertiesView.m_wndDialogProperties.m_pMainFrame = this;
    }
}

// Once, before anything else talks to the library.
void CMainFrame::ReadDllVersion() {
    char szVersion[128];
    szVersion[0] = '\0';
    if (m_torv.TORVGetVersion(szVersion, sizeof(szVersion)))
        m_wndTerminalView.SetDllVersion(LocaleToWide(szVersion, sizeof(szVersion)));
}

bool CMainFrame::ReadStatusRegisters() {
    unsigned char regs[STATUS_REGISTER_COUNT];
    if (!m_torv.TORVGetRegisters(regs, STATUS_REGISTER_COUNT, 0))
        return false;
    std::memcpy(m_statusRegs, regs, sizeof(m_statusRegs));
    m_bPatternGenerator = DecodeStatusRegisters(m_statusRegs).bPatternGenerator;
    SetCheck(ID_PATTERN_GENERATOR, m_bPatternGenerator);
    return true;
}

// The device library writes the lines on the monitor thread, which takes the
// request from m_nCaptureToFileLines.
void CMainFrame::StartWriting(int nLines) {
    if (nLines <= 0)
        return;
    g_pProgressPanel = &m_wndPropertiesView;
    m_wndPropertiesView.SetProgressText(L"0 %");
    m_nCaptureToFileLines = nLines;
}
