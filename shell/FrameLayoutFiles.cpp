// What the frame keeps between runs: the pane layout and the window's place and
// state, each in its file in the state folder, read at creation and written
// when the operator closes the frame. A folder that cannot take them is said
// in the message pane at creation; a file that cannot be written at closing is
// said on standard error, since the window is on its way out.
#include "LayoutFile.h"
#include "MainFrame.h"
#include "ProgramFolder.h"
#include "StateFile.h"
#include "WindowFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {

// Raised whenever the panes change, so that a layout of other panes is refused.
constexpr int kPaneLayoutVersion = 1;

std::string StateFolder() {
    return g_strStateFolder.empty() ? g_strAppFolder : g_strStateFolder;
}

QString StateFolderFile(const char* szName) {
    return QFile::decodeName(QByteArray::fromStdString(StateFolder())) + QLatin1String(szName);
}

bool WriteFrameFile(const char* szWhat, const QString& strPath, const QByteArray& content) {
    QString strError;
    if (WriteStateFile(strPath, content, &strError))
        return true;
    std::fprintf(stderr, "Cannot write the %s to %s: %s\n", szWhat,
                 QFile::encodeName(strPath).constData(), strError.toLocal8Bit().constData());
    return false;
}

// With no layout of the operator's, the "Properties" pane takes the panel's
// designed width once the panel is made, which is when the pane is first
// shown: narrower, it would cut the panel's right-hand controls off.
void FitPropertiesPaneToPanel(CMainFrame& frame) {
    auto pConnection = std::make_shared<QMetaObject::Connection>();
    *pConnection = QObject::connect(
        &frame.m_paneProperties, &QDockWidget::visibilityChanged, &frame,
        [&frame, pConnection](bool bVisible) {
            const CDialogProperties& host = frame.m_wndPropertiesView.m_wndDialogProperties;
            if (!bVisible || host.m_nDlgWidth == 0)
                return;
            QObject::disconnect(*pConnection);
            frame.resizeDocks({&frame.m_paneProperties}, {host.m_nDlgWidth + 2 * host.frameWidth()},
                              Qt::Horizontal);
        });
}

} // namespace

void CMainFrame::RestorePanesAndPlacement() {
    CheckStateFolder();
    if (!LoadPaneLayout(StateFolderFile(LAYOUT_FILE_NAME), QLatin1String(LAYOUT_SECTION)))
        FitPropertiesPaneToPanel(*this);
    m_paneProperties.show();
    m_paneProperties.raise();
    m_paneProperties.setFocus();
    LoadWindowPlacement(StateFolderFile(WINDOW_FILE_NAME));
}

// The user's own state folder is made when missing; the program's folder is
// never made, only looked at.
void CMainFrame::CheckStateFolder() {
    const std::string strFolder = StateFolder();
    std::string strError;
    if (!g_strStateFolder.empty() && !MakeFolder(strFolder, strError)) {
        ShowMessage(QString::fromLocal8Bit(strError) +
                    QStringLiteral(": the pane layout and the window's place will not be kept."));
    } else if (!FolderWritable(strFolder)) {
        ShowMessage(QStringLiteral("Cannot write into ") +
                    QFile::decodeName(QByteArray::fromStdString(strFolder)) +
                    QStringLiteral(": the pane layout and the window's place will not be kept."));
    }
}

void CMainFrame::SavePanesAndPlacement() {
    SavePaneLayout(StateFolderFile(LAYOUT_FILE_NAME), QLatin1String(LAYOUT_SECTION));
    SaveWindowPlacement(StateFolderFile(WINDOW_FILE_NAME));
}

bool CMainFrame::LoadPaneLayout(const QString& strPath, const QString& strSection) {
    const std::optional<QByteArray> document = ReadStateFile(strPath, LAYOUT_FILE_MAX_BYTES);
    const std::optional<QByteArray> layout =
        document ? ParseLayoutFile(*document, strSection) : std::nullopt;
    if (!layout || !restoreState(*layout, kPaneLayoutVersion))
        return false;
    // The panes do not float; a layout written elsewhere must not make them.
    for (QDockWidget* pPane : {&m_paneTerminal, &m_paneProperties})
        if (pPane->isFloating())
            pPane->setFloating(false);
    return true;
}

bool CMainFrame::SavePaneLayout(const QString& strPath, const QString& strSection) {
    return WriteFrameFile("pane layout", strPath,
                          FormatLayoutFile(saveState(kPaneLayoutVersion), strSection));
}

// A rectangle that no screen shows any more is ignored: the frame keeps its
// place rather than open where nobody can see it.
void CMainFrame::LoadWindowPlacement(const QString& strPath) {
    const WindowPlacement placement =
        ParseWindowFile(ReadStateFile(strPath, WINDOW_FILE_MAX_BYTES).value_or(QByteArray()));
    QList<QRect> screens;
    for (const QScreen* pScreen : QGuiApplication::screens())
        screens.append(pScreen->availableGeometry());
    if (const std::optional<QRect> rect = StoredWindowRect(placement, screens))
        setGeometry(*rect);
    if (OpensMaximized(placement))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The rectangle is the frame's normal one, also when it is maximised, so that
// a frame opened maximised returns to its earlier size when restored.
bool CMainFrame::SaveWindowPlacement(const QString& strPath) {
    QRect rect = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (rect.isEmpty())
        rect = geometry();
    WindowPlacement placement;
    placement.nLeft = rect.x();
    placement.nTop = rect.y();
    placement.nRight = rect.x() + rect.width();
    placement.nBottom = rect.y() + rect.height();
    placement.nState = isMinimized()   ? SHOW_MINIMIZED
                       : isMaximized() ? SHOW_MAXIMIZED
                                       : SHOW_NORMAL;
    placement.nFlags =
        isMinimized() && (windowState() & Qt::WindowMaximized) ? PLACEMENT_RESTORE_TO_MAXIMIZED : 0;
    return WriteFrameFile("window's place", strPath, FormatWindowFile(placement));
}
