// A recording played in the window in place of the device: the fetches take
// their data from it, so the line image, the oscilloscope, the stream health
// and the pixel statistics show it as they showed the device. The device is
// left as it was, its capture paused, and is given back so on close.
#include "MainFrame.h"
#include "RecordingNames.h"
#include "StreamHealthText.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace {

// The commands that would reach the device's data or the recorder.
constexpr int kDeviceCommands[] = {
    ID_DRIVER_INIT,   ID_DRIVER_UNINIT, ID_USB_OPEN,       ID_USB_CLOSE,      ID_WRITE_FILES,
    ID_START_CAPTURE, ID_STOP_CAPTURE,  ID_IMAGE_BY_IMAGE, ID_ALL_READY_DATA, ID_CHARACTERISE,
};

// Several files chosen together are one recording: the order they were written.
// A folder stands for its recordings.
std::vector<std::string> InWrittenOrder(const QStringList& files) {
    std::vector<std::filesystem::path> paths;
    for (const QString& strFile : files)
        paths.emplace_back(QFile::encodeName(strFile).toStdString());
    std::stable_sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
        const auto keyA = ParseRecordingName(a.filename().string());
        const auto keyB = ParseRecordingName(b.filename().string());
        if (keyA && keyB)
            return *keyA < *keyB;
        return a < b;
    });
    std::vector<std::string> operands;
    for (const auto& path : paths)
        operands.push_back(path.string());
    return operands;
}

// Open on a folder that holds recordings plays them all, in the order they
// were written; a double click still goes into it.
class CRecordingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && QFileInfo(files.front()).isDir() &&
            !RecordingsInWrittenOrder(QFile::encodeName(files.front()).toStdString()).empty())
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

QString Shown(const std::string& strPath) {
    return QFile::decodeName(QByteArray::fromStdString(strPath));
}

std::wstring Wide(const std::string& strText) {
    return QString::fromStdString(strText).toStdWString();
}

} // namespace

void CMainFrame::OnOpenRecording() {
    CRecordingDialog dialog(this, QStringLiteral("Open Recording"), Shown(RecordFolder()));
    dialog.setAccessibleName(QStringLiteral("Open Recording"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Recordings (*.dat)"), QStringLiteral("All files (*)")});
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenRecording(InWrittenOrder(dialog.selectedFiles()));
}

bool CMainFrame::OpenRecording(const std::vector<std::string>& operands) {
    // A characterisation sets the device and measures what it sends: the
    // recording's lines in their place would give it figures of the recording.
    if (m_pCharacteriseDialog != nullptr && m_pCharacteriseDialog->Run() != nullptr &&
        m_pCharacteriseDialog->Run()->Active()) {
        ShowMessage(QStringLiteral("Cannot play a recording while Characterise… measures the "
                                   "device: cancel the run first."));
        return false;
    }
    auto pPlayer = std::make_unique<CRecordingPlayer>();
    std::string strError;
    if (operands.empty() || !pPlayer->Open(operands, strError)) {
        const std::wstring strText =
            L"Cannot play the recording: " + QString::fromStdString(strError).toStdWString();
        ShowMessage(QString::fromStdWString(strText));
        m_wndTerminalView.m_wndDialogTerminal.AppendText(strText + L"\r\n");
        return false;
    }
    if (m_pPlayer == nullptr) {
        m_deviceBeforePlayback = {m_wndView.m_bTimerRunning == 1, m_bCaptureStarted, m_nFetchMode};
        // Recording is off while a recording plays, and the device waits.
        StopRecording();
        SetCheck(ID_WRITE_FILES, false);
        if (m_bCaptureStarted)
            m_torv.TORVStop();
        m_bCaptureStarted = false;
        EnableDeviceCommands(false);
    }
    m_pPlayer = std::move(pPlayer);
    SetFetchSource(&m_pPlayer->Api());
    OnAllReadyData(); // a recording is its ready data
    RestartLines();
    ResetStreamHealth();
    m_wndView.StartAcqTimer();
    m_wndView.update();

    if (m_wndRecordingControls.parent() == nullptr) {
        static_cast<QBoxLayout*>(m_wndSplitter.layout())->addWidget(&m_wndRecordingControls);
        m_wndRecordingControls.m_onPlay = [this](bool bPlay) {
            if (m_pPlayer != nullptr && bPlay && m_pPlayer->AtEnd())
                SeekRecording(1);
            if (m_pPlayer != nullptr)
                bPlay ? m_pPlayer->Play() : m_pPlayer->Pause();
        };
        m_wndRecordingControls.m_onSpeed = [this](double dSpeed) {
            if (m_pPlayer != nullptr)
                m_pPlayer->SetSpeed(dSpeed);
        };
        m_wndRecordingControls.m_onSeek = [this](uint64_t nLine) { SeekRecording(nLine); };
    }
    m_pPlayer->SetSpeed(m_wndRecordingControls.Speed());
    m_pPlayer->Play();
    m_wndRecordingControls.ShowPlaying(true);
    m_wndRecordingControls.show();
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(true);

    const auto& files = m_pPlayer->Stream().Files();
    const QString strText =
        QStringLiteral("Playing %1%2: %3 lines")
            .arg(Shown(files.front().path.string()),
                 files.size() > 1 ? QStringLiteral(" and %1 more files").arg(files.size() - 1)
                                  : QString(),
                 QString::fromStdString(GroupedNumber(m_pPlayer->Lines())));
    ShowMessage(strText);
    CDialogTerminal& terminal = m_wndTerminalView.m_wndDialogTerminal;
    terminal.AppendText(strText.toStdWString() + L"\r\n");
    const JournalContents& journal = m_pPlayer->Journal();
    if (!m_pPlayer->JournalProblem().empty())
        terminal.AppendText(L"Journal not read: " + Wide(m_pPlayer->JournalProblem()) + L"\r\n");
    for (const std::string& strDamaged : journal.damaged)
        terminal.AppendText(L"Journal line passed over: " + Wide(strDamaged) + L"\r\n");
    ShowPlaybackProgress(); // the events before the first line
    return true;
}

// The device's data are fetched again as before: its capture goes on where
// the recording paused it.
void CMainFrame::OnCloseRecording() {
    if (m_pPlayer == nullptr)
        return;
    const DeviceBeforePlayback& before = m_deviceBeforePlayback;
    if (!before.bTimerRunning)
        m_wndView.StopAcqTimer();
    SetFetchSource(nullptr);
    m_pPlayer.reset();
    ResetAcquisition();
    ResetStreamHealth();
    EnableDeviceCommands(true);
    if (before.nFetchMode == FETCH_IMAGE_BY_IMAGE)
        OnImageByImage();
    if (before.bCaptureStarted)
        OnStartCapture();
    m_wndRecordingControls.hide();
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(false);
    m_wndView.update();
    ShowMessage(QStringLiteral("Recording closed: the device again"));
}

void CMainFrame::EnableDeviceCommands(bool bEnable) {
    for (int nId : kDeviceCommands)
        if (QAction* pAction = CommandButton(nId))
            pAction->setEnabled(bEnable);
}

void CMainFrame::SeekRecording(uint64_t nLine) {
    if (m_pPlayer == nullptr)
        return;
    std::string strError;
    if (!m_pPlayer->SeekToLine(nLine, strError)) {
        ShowMessage(QString::fromStdString("Cannot play the recording on: " + strError));
        m_pPlayer->Pause();
    }
    RestartLines();
    m_wndView.update();
    ShowPlaybackProgress();
}

// The line store starts again where the recording goes on, its lines numbered
// as the recording's.
void CMainFrame::RestartLines() {
    ResetAcquisition();
    m_nLineCount = static_cast<uint32_t>(m_pPlayer->Position() - 1);
}

void CMainFrame::ShowPlaybackProgress() {
    CRecordingPlayer& player = *m_pPlayer;
    if (!player.Error().empty()) {
        ShowMessage(QString::fromStdString("Cannot play the recording on: " + player.Error()));
        player.Pause();
    }
    if (player.AtEnd())
        player.Pause();
    for (const JournalEvent* pEvent : player.TakeJournalEvents())
        m_wndTerminalView.m_wndDialogTerminal.AppendText(L"Journal: " +
                                                         Wide(JournalEventText(*pEvent)) + L"\r\n");
    m_wndRecordingControls.ShowPlaying(player.Playing());
    m_wndRecordingControls.ShowPosition(player.Position(), player.Lines(), player.AtEnd());
}
