// The pane layout file: an XML document, root "DockingPaneLayouts", with the
// frame's pane layout in one named section as base64 text.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr char LAYOUT_FILE_NAME[] = "Vazi_ZADOZAV.xml";
inline constexpr char LAYOUT_SECTION[] = "ZozoZorLayout";
// A layout takes a few hundred bytes; anything far beyond is not ours.
inline constexpr qint64 LAYOUT_FILE_MAX_BYTES = 256 * 1024;

// The section's layout bytes, or nothing when the document is not a complete,
// well-formed layout file with that section: no root of ours, no section,
// markup inside the section, text that is not base64, a document type
// declaration or entity reference, or more than LAYOUT_FILE_MAX_BYTES.
std::optional<QByteArray> ParseLayoutFile(const QByteArray& document, const QString& strSection);

// A whole document holding layout in strSection.
QByteArray FormatLayoutFile(const QByteArray& layout, const QString& strSection);
