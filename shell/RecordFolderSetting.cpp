/*
 * Keeps the operator's recording folder in the same QSettings store as the command bars' state. It
 * is written through QFile::decodeName and read back through encodeName with a trailing slash.
 * PointCapturesAtRecordFolder passes it on to the simulator's capture variable unless the
 * environment already gave one.
 */
#include "RecordFolderSetting.h"
#include "AcquisitionBuffers.h"
#include "CommandBarsState.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QSettings>

namespace {

const QString kRecordFolderKey = QStringLiteral("Folders/RecordFolder");
constexpr char kCaptureFolderVariable[] = "TORVSIM_CAPTURE_DIR";

} // namespace

std::string StoredRecordFolder() {
    const QSettings settings(QString::fromLatin1(COMMAND_BARS_ORGANIZATION),
                             QString::fromLatin1(COMMAND_BARS_APPLICATION));
    // A missing key gives an invalid QVariant, whose string is empty, so no choice reads as an
    // empty folder and never as a bare '/'.
    const QString strFolder = settings.value(kRecordFolderKey).toString();
    return strFolder.isEmpty() ? std::string()
                               : WithTrailingSlash(QFile::encodeName(strFolder).toStdString());
}

bool StoreRecordFolder(const std::string& strFolder) {
    QSettings settings(QString::fromLatin1(COMMAND_BARS_ORGANIZATION),
                       QString::fromLatin1(COMMAND_BARS_APPLICATION));
    settings.setValue(kRecordFolderKey, QFile::decodeName(QByteArray::fromStdString(strFolder)));
    // Flushing here lets status() report a failed write to this caller at once.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void PointCapturesAtRecordFolder() {
    // Tested once, on the first call, so that a value put there by an earlier call is not taken
    // for one given at start; later calls still overwrite it with the current folder.
    static const bool bFolderGiven = !qEnvironmentVariableIsEmpty(kCaptureFolderVariable);
    if (!bFolderGiven)
        qputenv(kCaptureFolderVariable, QByteArray::fromStdString(RecordFolder()));
}
