// Small files read and written whole: what the frame keeps between runs.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// The folder the frame keeps its pane layout and window files in, ending in
// '/'; empty: the program's folder.
extern std::string g_strStateFolder;

// The file's bytes, or nothing when it is missing, unreadable, not a regular
// file (a pipe or device could block or never end) or longer than nMaxBytes.
std::optional<QByteArray> ReadStateFile(const QString& strPath, qint64 nMaxBytes);

// Writes strPath whole or not at all (files/' rule), so that a crash or a full
// disk leaves either the old file or the new one, never half of either. On
// failure pstrError, when given, says why.
bool WriteStateFile(const QString& strPath, const QByteArray& content,
                    QString* pstrError = nullptr);
