#include "StateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::string g_strStateFolder;

std::optional<QByteArray> ReadStateFile(const QString& strPath, qint64 nMaxBytes) {
    if (!QFileInfo(strPath).isFile())
        return std::nullopt;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.read(nMaxBytes + 1);
    if (content.size() > nMaxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

bool WriteStateFile(const QString& strPath, const QByteArray& content, QString* pstrError) {
    QSaveFile file(strPath);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (pstrError != nullptr)
        *pstrError = file.errorString();
    return false;
}
