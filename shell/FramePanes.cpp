// The docking panes: made and docked with the frame, their contents made and
// connected the first time each is shown; and what the control panel asks of
// the frame.
#include "LocaleText.h"
#include "MainFrame.h"
#include "ShellImages.h"

#include <cstring>

namespace {
constexpr int kTerminalPaneHeight = 200;
constexpr int kPropertiesPaneWidth = 300;
} // namespace

// The right pane, docked last, runs the window's whole height; the top pane
// spans what is left of its width. Panes can be moved and docked elsewhere, but
// neither closed nor floated.
void CMainFrame::CreatePanes() {
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    AddPane(m_paneTerminal, IDR_PANE_INFORMATION, "Information", Qt::TopDockWidgetArea);
    AddPane(m_paneProperties, IDR_PANE_PROPERTIES, "Properties", Qt::RightDockWidgetArea);
    resizeDocks({&m_paneTerminal}, {kTerminalPaneHeight}, Qt::Vertical);
    resizeDocks({&m_paneProperties}, {kPropertiesPaneWidth}, Qt::Horizontal);
}

// Each pane's content is made the first time the pane is shown, then connected.
void CMainFrame::AddPane(QDockWidget& pane, int nId, const char* szCaption,
                         Qt::DockWidgetArea area) {
    pane.setWindowTitle(QString::fromUtf8(szCaption));
    pane.setObjectName(QString::number(nId));
    pane.setWindowIcon(PaneImage(nId)); // shown on the pane's tab when panes share a place
    pane.setFeatures(QDockWidget::DockWidgetMovable);
    addDockWidget(area, &pane);
    connect(&pane, &QDockWidget::visibilityChanged, this, [this, &pane](bool bVisible) {
        if (bVisible)
            OnPaneShown(pane);
    });
}

void CMainFrame::OnPaneShown(QDockWidget& pane) {
    if (&pane == &m_paneTerminal && !m_wndTerminalView.IsCreated()) {
        m_wndTerminalView.CreatePaneWindow(&pane);
        pane.setWidget(&m_wndTerminalView);
        m_wndTerminalView.show();
        m_wndTerminalView.m_wndDialogTerminal.m_pMainFrame = this;
    } else if (&pane == &m_paneProperties && !m_wndPropertiesView.IsCreated()) {
        m_wndPropertiesView.CreatePaneWindow(&pane);
        pane.setWidget(&m_wndPropertiesView);
        m_wndPropertiesView.show();
        m_wndPropertiesView.m_wndDialogProperties.m_pMainFrame = this;
        EnableStartWriting();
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
    PrepareRecordFolder();
    ArmCaptureToFile(nLines, &m_wndPropertiesView);
}
