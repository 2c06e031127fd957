// A recording played in the window in place of the device: the fetches take
// their data from it, so the line image, the oscilloscope, the stream health
// and the pixel statistics show it as they showed the device. The device is
// left as it was, its capture paused, and is given back so on close.
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "StreamHealthText.h"

#include <QBoxLayout>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

// The commands that would reach the device's data or the recorder.
constexpr int kDeviceCommands[] = {
    ID_DRIVER_INIT,   ID_DRIVER_UNINIT, ID_USB_OPEN,       ID_USB_CLOSE,      ID_WRITE_FILES,
    ID_START_CAPTURE, ID_STOP_CAPTURE,  ID_IMAGE_BY_IMAGE, ID_ALL_READY_DATA, ID_CHARACTERISE,
};

QString Shown(const std::string& strPath) {
    return QFile::decodeName(QByteArray::fromStdString(strPath));
}

std::wstring Wide(const std::string& strText) {
    return QString::fromStdString(strText).toStdWString();
}

} // namespace

void CMainFrame::StartPlaying(std::unique_ptr<CRecordingPlayer> pPlayer) {
    m_pPlayer = std::move(pPlayer);
    SetFetchSource(&m_pPlayer->Api());
    OnAllReadyData(); // a recording is its ready data
    m_wndView.StartAcqTimer();

    if (m_wndRecordingControls.parent() == nullptr) {
        static_cast<QBoxLayout*>(m_wndSplitter.layout())->addWidget(&m_wndRecordingControls);
        m_wndRecordingControls.m_onPlay = [this](bool bPlay) {
            if (m_pPlayer == nullptr)
                return;
            // At the end it starts again; after a read failed, it tries again there.
            if (bPlay && m_pPlayer->AtEnd())
                SeekRecording(1);
            else if (bPlay && !m_pPlayer->Error().empty())
                SeekRecording(m_pPlayer->Position());
            bPlay ? m_pPlayer->Play() : m_pPlayer->Pause();
            ShowPlaybackProgress();
        };
        m_wndRecordingControls.m_onSpeed = [this](double dSpeed) {
            if (m_pPlayer != nullptr)
                m_pPlayer->SetSpeed(dSpeed);
        };
        m_wndRecordingControls.m_onSeek = [this](uint64_t nLine) { SeekRecording(nLine); };
    }
    m_pPlayer->SetSpeed(m_wndRecordingControls.Speed());
    m_wndRecordingControls.show();
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(true);

    const auto& files = m_pPlayer->Stream().Files();
    QString strText =
        QStringLiteral("Playing %1%2: %3 lines")
            .arg(Shown(files.front().path.string()),
                 files.size() > 1 ? QStringLiteral(" and %1 more files").arg(files.size() - 1)
                                  : QString(),
                 QString::fromStdString(GroupedNumber(m_pPlayer->Lines())));
    const CJournalFollower& journal = m_pPlayer->Journal();
    if (!journal.PaceProblem().empty())
        strText += QStringLiteral(" at %1 lines/s, the journal telling no pace: %2")
                       .arg(QString::fromStdString(
                                GroupedNumber(static_cast<uint64_t>(PLAYBACK_NOMINAL_LINE_RATE))),
                            QString::fromStdString(journal.PaceProblem()));
    ShowMessage(strText);
    CDialogTerminal& terminal = m_wndTerminalView.m_wndDialogTerminal;
    terminal.AppendText(strText.toStdWString() + L"\r\n");
    if (!m_pPlayer->JournalProblem().empty())
        terminal.AppendText(L"Journal not read: " + Wide(m_pPlayer->JournalProblem()) + L"\r\n");
    for (const std::string& strDamaged : journal.Damaged())
        terminal.AppendText(L"Journal line passed over: " + Wide(strDamaged) + L"\r\n");
    if (journal.DamagedCount() > journal.Damaged().size())
        terminal.AppendText(L"Journal lines passed over: " +
                            Wide(GroupedNumber(journal.DamagedCount() - journal.Damaged().size())) +
                            L" more\r\n");
    if (journal.CutShort())
        terminal.AppendText(L"Journal cut short: its last line was being written when the program "
                            L"ended\r\n");
    SeekRecording(1);
    m_pPlayer->Play();
    ShowPlaybackProgress();
}

void CMainFrame::OnCloseRecording() {
    if (m_pPlayer == nullptr)
        return;
    SetFetchSource(nullptr);
    m_pPlayer.reset();
    ReleaseDeviceAfterPlayback();
    m_wndRecordingControls.hide();
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(false);
    ShowMessage(QStringLiteral("Recording closed: the device again"));
}

void CMainFrame::EnableDeviceCommands(bool bEnable) {
    m_bDeviceHeldForPlayback = !bEnable;
    for (int nId : kDeviceCommands)
        if (QAction* pAction = CommandButton(nId))
            pAction->setEnabled(bEnable);
    EnableStartWriting();
}

// A capture to file is the device's stream, which a recording has stopped. The
// panel's button exists once its pane was first shown.
void CMainFrame::EnableStartWriting() {
    CPropertiesDialog& panel = m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    if (panel.IsCreated())
        panel.GetDlgItem(IDC_START_WRITING)->setEnabled(!m_bDeviceHeldForPlayback);
}

// The lines up to the one sought are fetched at once, paused or playing, so
// that the view, the oscilloscope, the cursor and the counters show them and
// nothing else; the stream health counts from there.
void CMainFrame::SeekRecording(uint64_t nLine) {
    if (m_pPlayer == nullptr)
        return;
    std::string strError;
    if (!m_pPlayer->SeekToLine(nLine, strError)) {
        ShowMessage(QString::fromStdString("Cannot play the recording on: " + strError));
        m_pPlayer->Pause();
        ShowPlaybackProgress();
        return;
    }
    m_strPlaybackErrorSaid.clear();
    RestartLines();
    for (uint64_t nOffset = m_pPlayer->Stream().Offset(); m_pPlayer->Filling();) {
        FetchAllReadyData();
        if (m_pPlayer->Stream().Offset() == nOffset)
            break; // the fetch took nothing: the next ticks go on
        nOffset = m_pPlayer->Stream().Offset();
    }
    ResetStreamHealth();
    m_wndView.update();
    ShowPlaybackProgress();
}

// The line store starts again where the recording goes on, its lines numbered
// as the recording's, and holds nothing else: a slot without a line is shown
// empty, not with the length and number it had.
void CMainFrame::RestartLines() {
    ResetAcquisition();
    std::fill(std::begin(g_nLineLength), std::end(g_nLineLength), 0);
    std::memset(g_dwLineNumber, 0x01, sizeof(g_dwLineNumber));
    m_nLineCount = static_cast<uint32_t>(m_pPlayer->Position());
}

void CMainFrame::ShowPlaybackProgress() {
    CRecordingPlayer& player = *m_pPlayer;
    if (!player.Error().empty() && player.Error() != m_strPlaybackErrorSaid) {
        m_strPlaybackErrorSaid = player.Error();
        const QString strText = QStringLiteral("Playback stopped at line %1: %2")
                                    .arg(QString::fromStdString(GroupedNumber(player.Position())),
                                         QString::fromStdString(player.Error()));
        ShowMessage(strText);
        m_wndTerminalView.m_wndDialogTerminal.AppendText(strText.toStdWString() + L"\r\n");
        player.Pause();
    }
    if (player.AtEnd())
        player.Pause();
    for (const std::string& strEvent : player.TakeJournalEvents())
        m_wndTerminalView.m_wndDialogTerminal.AppendText(L"Journal: " + Wide(strEvent) + L"\r\n");
    m_wndRecordingControls.SetPageLines(std::max(m_wndView.height() - 15, 1));
    m_wndRecordingControls.ShowPlaying(player.Playing());
    m_wndRecordingControls.ShowPosition(player.Position(), player.Lines(), player.AtEnd());
}
