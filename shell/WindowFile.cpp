/*
 * Reads and writes the frame's placement as INI text and judges whether a stored placement can be
 * used. Parsing and formatting share one table of keys, each tied to a WindowPlacement field by a
 * member pointer, so a key added to the table is both read and written. StoredWindowRect and
 * OpensMaximized then decide, from the parsed values and the screens, where and how the frame
 * opens.
 */
#include "WindowFile.h"

#include <charconv>
#include <iterator>

namespace {

// Strict: an optional minus sign and digits only, nothing around them.
std::optional<int> PlainInteger(const QByteArray& text) {
    int nValue = 0;
    const char* pEnd = text.constData() + text.size();
    const auto [pStop, error] = std::from_chars(text.constData(), pEnd, nValue);
    // std::from_chars takes a leading minus but no plus or space, reports a value outside int as
    // an error, and stops at the first other character, so "12px" fails on pStop; empty text is
    // refused on its own.
    if (error != std::errc() || pStop != pEnd || text.isEmpty())
        return std::nullopt;
    return nValue;
}

struct WindowKey {
    const char* szName;
    int WindowPlacement::*pnField;
};

// In the order the file is written.
constexpr WindowKey kKeys[] = {
    {"left", &WindowPlacement::nLeft},   {"right", &WindowPlacement::nRight},
    {"top", &WindowPlacement::nTop},     {"bottom", &WindowPlacement::nBottom},
    {"state", &WindowPlacement::nState}, {"flags", &WindowPlacement::nFlags}};

} // namespace

WindowPlacement ParseWindowFile(const QByteArray& text) {
    WindowPlacement placement;
    bool bInSection = false;
    unsigned nKeysSeen = 0; // the first of two equal keys counts, as in any INI reader
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // "[ window ]" also opens the section, and any other header closes it until a Window
        // header comes again.
        if (line.startsWith('[')) {
            bInSection =
                line.endsWith(']') &&
                line.mid(1, line.size() - 2).trimmed().compare("Window", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype nEquals = line.indexOf('=');
        if (!bInSection || nEquals <= 0)
            continue;
        const QByteArray key = line.left(nEquals).trimmed();
        for (unsigned n = 0; n < std::size(kKeys); ++n) {
            // The key's bit is set before its value is checked, so "left=x" followed by "left=5"
            // leaves left at -1.
            if (key.compare(kKeys[n].szName, Qt::CaseInsensitive) != 0 || (nKeysSeen & 1u << n))
                continue;
            nKeysSeen |= 1u << n;
            if (const std::optional<int> nValue = PlainInteger(line.mid(nEquals + 1).trimmed()))
                placement.*kKeys[n].pnField = *nValue;
        }
    }
    return placement;
}

QByteArray FormatWindowFile(const WindowPlacement& placement) {
    QByteArray text = "[Window]\n";
    for (const WindowKey& key : kKeys)
        text += key.szName + ('=' + QByteArray::number(placement.*key.pnField)) + '\n';
    return text;
}

std::optional<QRect> StoredWindowRect(const WindowPlacement& placement,
                                      const QList<QRect>& screens) {
    // Right and bottom are exclusive: left 100 and right 900 give a width of 800. The all -1
    // default of an empty file is refused here.
    if (placement.nLeft < 0 || placement.nRight <= placement.nLeft || placement.nTop < 0 ||
        placement.nBottom <= placement.nTop)
        return std::nullopt;
    const QRect rect(placement.nLeft, placement.nTop, placement.nRight - placement.nLeft,
                     placement.nBottom - placement.nTop);
    for (const QRect& screen : screens)
        if (screen.intersects(rect))
            return rect;
    return std::nullopt;
}

bool OpensMaximized(const WindowPlacement& placement) {
    return placement.nState == SHOW_MAXIMIZED ||
           (placement.nState == SHOW_MINIMIZED &&
            (placement.nFlags & PLACEMENT_RESTORE_TO_MAXIMIZED) != 0);
}
