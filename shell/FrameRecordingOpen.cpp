// "Open Recording…": the device's capture waits first, then the recording is
// read through on a thread of its own, with its progress and Cancel, while
// the window goes on; only then does it play in the device's place.
#include "EscapedText.h"
#include "MainFrame.h"
#include "RecordingNames.h"
#include "StreamHealthText.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <algorithm>

namespace {

// How often the progress is looked at while a recording is read through.
constexpr int kIndexProgressMs = 50;
// A recording read through sooner shows no progress at all.
constexpr int kIndexProgressShownAfterMs = 300;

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

// The operands in a sentence, before their files are known.
QString OperandsShown(const std::vector<std::string>& operands) {
    if (operands.empty())
        return QStringLiteral("the recording");
    QString strText = Shown(operands.front());
    if (operands.size() > 1)
        strText += QStringLiteral(" and %1 more").arg(operands.size() - 1);
    return strText;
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
    // The library writes that file from the device's stream, which a
    // recording would stop.
    if (m_nCaptureToFileLines != 0) {
        ShowMessage(QStringLiteral("Cannot play a recording while Start Writing captures to a "
                                   "file: wait for it to end."));
        return false;
    }
    if (m_pIndexing != nullptr) {
        ShowMessage(QStringLiteral("Cannot open a recording while another is being read: wait "
                                   "for it or cancel it."));
        return false;
    }
    if (m_pPlayer == nullptr)
        HoldDeviceForPlayback();
    CommandButton(ID_OPEN_RECORDING)->setEnabled(false);
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(false);
    m_pIndexing = std::make_unique<CRecordingIndexing>(operands, m_onRecordingIndexStep);

    m_pIndexProgress = std::make_unique<QProgressDialog>(this);
    QProgressDialog& progress = *m_pIndexProgress;
    progress.setWindowTitle(QStringLiteral("Open Recording"));
    progress.setAccessibleName(QStringLiteral("Reading the recording"));
    progress.setLabelText(QStringLiteral("Reading %1…").arg(OperandsShown(operands)));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setRange(0, 1000);
    progress.setMinimumDuration(kIndexProgressShownAfterMs);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, this, [this] {
        if (m_pIndexing != nullptr)
            m_pIndexing->Cancel();
        ShowMessage(QStringLiteral("Open Recording: cancelling…"));
    });
    m_recordingIndexTimer.setInterval(kIndexProgressMs);
    connect(&m_recordingIndexTimer, &QTimer::timeout, this, &CMainFrame::OnRecordingIndexTick,
            Qt::UniqueConnection);
    m_recordingIndexTimer.start();
    ShowMessage(progress.labelText());
    return true;
}

void CMainFrame::OnRecordingIndexTick() {
    if (m_pIndexing == nullptr)
        return;
    const uint64_t nRead = m_pIndexing->BytesRead();
    const uint64_t nToRead = std::max<uint64_t>(m_pIndexing->BytesToRead(), 1);
    if (!m_pIndexProgress->wasCanceled()) {
        m_pIndexProgress->setValue(
            static_cast<int>(std::min<uint64_t>(nRead, nToRead) * 1000 / nToRead));
        const QString strLabel = m_pIndexProgress->labelText().section(QLatin1Char('\n'), 0, 0);
        m_pIndexProgress->setLabelText(strLabel +
                                       QStringLiteral("\n%1 of %2")
                                           .arg(QString::fromStdString(ByteCountText(nRead)),
                                                QString::fromStdString(ByteCountText(nToRead))));
    }
    if (m_pIndexing->Done())
        FinishOpenRecording();
}

void CMainFrame::FinishOpenRecording() {
    m_recordingIndexTimer.stop();
    std::string strError;
    std::unique_ptr<CRecordingPlayer> pPlayer = m_pIndexing->Take(strError);
    const bool bCancelled = m_pIndexProgress->wasCanceled();
    m_pIndexing.reset();
    m_pIndexProgress.reset();
    CommandButton(ID_OPEN_RECORDING)->setEnabled(true);
    CommandButton(ID_CLOSE_RECORDING)->setEnabled(m_pPlayer != nullptr);
    if (pPlayer != nullptr && !bCancelled) {
        pPlayer->m_onReadFailure = [this] {
            // Said once the fetch that met it is over.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_pPlayer != nullptr)
                        ShowPlaybackProgress();
                },
                Qt::QueuedConnection);
        };
        if (pPlayer->Start(strError)) {
            StartPlaying(std::move(pPlayer));
            return;
        }
    }
    const std::wstring strText = bCancelled ? std::wstring(L"Open Recording cancelled")
                                            : L"Cannot play the recording: " +
                                                  QString::fromStdString(EscapedControls(strError))
                                                      .toStdWString();
    ShowMessage(QString::fromStdWString(strText));
    m_wndTerminalView.m_wndDialogTerminal.AppendText(strText + L"\r\n");
    if (m_pPlayer == nullptr)
        ReleaseDeviceAfterPlayback();
}

// Recording is off while a recording plays, and the device waits.
void CMainFrame::HoldDeviceForPlayback() {
    m_deviceBeforePlayback = {m_wndView.m_bTimerRunning == 1, m_bCaptureStarted, m_nFetchMode};
    StopRecording();
    SetCheck(ID_WRITE_FILES, false);
    if (m_bCaptureStarted)
        m_torv.TORVStop();
    m_bCaptureStarted = false;
    EnableDeviceCommands(false);
}

// The device's data are fetched again as before: its capture goes on where
// the recording paused it.
void CMainFrame::ReleaseDeviceAfterPlayback() {
    const DeviceBeforePlayback& before = m_deviceBeforePlayback;
    if (!before.bTimerRunning)
        m_wndView.StopAcqTimer();
    SetFetchSource(nullptr);
    ResetAcquisition();
    ResetStreamHealth();
    EnableDeviceCommands(true);
    if (before.nFetchMode == FETCH_IMAGE_BY_IMAGE)
        OnImageByImage();
    if (before.bCaptureStarted)
        OnStartCapture();
    m_wndView.update();
}
