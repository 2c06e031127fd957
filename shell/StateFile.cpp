/*
 * Reads and writes the frame's small state files. Reading accepts only regular files within a size
 * cap. Writing goes through WriteWholeFile and turns its reason into a QString.
 */
#include "StateFile.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>

std::string g_strStateFolder;

std::optional<QByteArray> ReadStateFile(const QString& strPath, qint64 nMaxBytes) {
    if (!QFileInfo(strPath).isFile())
        return std::nullopt;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the cap shows an overlong file without reading it all. With nMaxBytes 4096, a
    // 4096-byte file passes and a fuller read of 4097 fails.
    QByteArray content = file.read(nMaxBytes + 1);
    if (content.size() > nMaxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

bool WriteStateFile(const QString& strPath, const QByteArray& content, QString* pstrError) {
    std::string strReason;
    if (WriteWholeFile(
            QFile::encodeName(strPath).toStdString(),
            std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
            strReason))
        return true;
    if (pstrError != nullptr)
        *pstrError = QString::fromLocal8Bit(strReason.c_str());
    return false;
}
