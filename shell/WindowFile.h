// The window file: where the frame stood and whether it was maximised, kept
// between runs as a small INI text with the one section "Window".
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>

inline constexpr char WINDOW_FILE_NAME[] = "Vazi_ZADOZAV.ini";
inline constexpr qint64 WINDOW_FILE_MAX_BYTES = 64 * 1024;

// Show commands and the placement flag as the file stores them.
inline constexpr int SHOW_NORMAL = 1;
inline constexpr int SHOW_MINIMIZED = 2;
inline constexpr int SHOW_MAXIMIZED = 3;
inline constexpr int PLACEMENT_RESTORE_TO_MAXIMIZED = 2; // minimised from maximised

struct WindowPlacement {
    int nLeft = -1;
    int nRight = -1;
    int nTop = -1;
    int nBottom = -1;
    int nState = SHOW_NORMAL;
    int nFlags = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// Keys may come in any order and case; a missing key, or a value that is not a
// plain decimal integer in range, keeps its default.
WindowPlacement ParseWindowFile(const QByteArray& text);

// The section with its keys in their fixed order, every value as "%d".
QByteArray FormatWindowFile(const WindowPlacement& placement);

// The stored rectangle (right and bottom exclusive), when it is well formed and
// reaches at least one of the screens' available areas.
std::optional<QRect> StoredWindowRect(const WindowPlacement& placement,
                                      const QList<QRect>& screens);

// A window closed maximised, or minimised from maximised, opens maximised.
bool OpensMaximized(const WindowPlacement& placement);
