// The recording folder in the window: chosen with "Recording Folder…", kept for
// the next start, shown in the status bar's tips, and made when first needed.
#include "MainFrame.h"
#include "ProgramFolder.h"
#include "RecordFolderSetting.h"

#include <QFile>
#include <QFileDialog>

void CMainFrame::OnRecordFolder() {
    // Qt's own dialog: the same on every desktop, and reachable by tests.
    QFileDialog dialog(this, QStringLiteral("Recording Folder"),
                       QFile::decodeName(QByteArray::fromStdString(RecordFolder())));
    dialog.setAccessibleName(QStringLiteral("Recording Folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string strFolder =
        WithTrailingSlash(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
    SetRecordFolder(strFolder);
    PointCapturesAtRecordFolder();
    m_wndStreamHealthBar.ShowRecordFolder(strFolder, FreeSpaceBytes(strFolder));
    const QString strShown = QFile::decodeName(QByteArray::fromStdString(strFolder));
    ShowMessage(StoreRecordFolder(strFolder)
                    ? QStringLiteral("Recordings go to ") + strShown
                    : QStringLiteral("Recordings go to ") + strShown +
                          QStringLiteral(" for this run: the settings cannot be written."));
}

// A failure is left to the recorder and the library, which say it with the
// file they could not make.
void CMainFrame::PrepareRecordFolder() {
    const std::string strFolder = RecordFolder();
    std::string strError;
    if (strFolder != g_strAppFolder)
        MakeFolder(strFolder, strError);
}
