// The same bytes, taken as the pane layout file, as the window file and as a
// layout to store, through the readers and writers kept between runs. Checked
// after every input: whatever a reader accepts is written back and read again
// unchanged, a cut layout file holds nothing, the window file's first key wins
// and case and line ends do not matter, and a stored rectangle is used exactly
// when it is well formed and some screen shows part of it.
#include "LayoutFile.h"
#include "WindowFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* szWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", szWhat);
    std::abort();
}

// ---- Layout file ----------------------------------------------------------

// A written layout file ends in its root's end tag and a line break; losing
// anything from that tag on leaves a broken document.
void CheckCutDocumentIsRejected(const QByteArray& document, uint8_t nCut) {
    const qsizetype nChopped = 2 + nCut % (document.size() - 1);
    if (ParseLayoutFile(document.chopped(nChopped), LAYOUT_SECTION))
        Fail("a cut layout file still holds a layout");
}

// A layout goes into a document and comes back byte for byte, as long as the
// document stays within the size the reader takes.
void CheckLayoutRoundTrip(const QByteArray& layout, uint8_t nCut) {
    const QByteArray document = FormatLayoutFile(layout, LAYOUT_SECTION);
    if (document.size() > LAYOUT_FILE_MAX_BYTES)
        return;
    if (ParseLayoutFile(document, LAYOUT_SECTION) != layout)
        Fail("a written layout reads back different");
    CheckCutDocumentIsRejected(document, nCut);
}

void CheckLayoutFile(const QByteArray& bytes) {
    const uint8_t nCut = bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes.back());
    if (const std::optional<QByteArray> layout = ParseLayoutFile(bytes, LAYOUT_SECTION)) {
        if (layout->isEmpty())
            Fail("an accepted layout file holds an empty layout");
        CheckLayoutRoundTrip(*layout, nCut);
    }
    if (!bytes.isEmpty())
        CheckLayoutRoundTrip(bytes, nCut);
}

// ---- Window file ----------------------------------------------------------

// Available areas: a main screen above its task bar, one to its right standing
// lower, one to its left and one above, leaving gaps a window can start in.
const QList<QRect> kScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 120, 1280, 984),
                               QRect(-1280, 0, 1280, 1024), QRect(0, -1080, 1920, 1080)};

// Whether the half-open spans [nFrom1, nTo1) and [nFrom2, nTo2) share a point,
// in a width that no int sum can overflow.
bool SpansOverlap(int64_t nFrom1, int64_t nTo1, int64_t nFrom2, int64_t nTo2) {
    return std::max(nFrom1, nFrom2) < std::min(nTo1, nTo2);
}

bool SomeScreenShows(const WindowPlacement& p) {
    return std::any_of(kScreens.begin(), kScreens.end(), [&](const QRect& screen) {
        return SpansOverlap(p.nLeft, p.nRight, screen.x(), int64_t{screen.x()} + screen.width()) &&
               SpansOverlap(p.nTop, p.nBottom, screen.y(), int64_t{screen.y()} + screen.height());
    });
}

void CheckStoredRect(const WindowPlacement& p) {
    const bool bWellFormed =
        p.nLeft >= 0 && p.nRight > p.nLeft && p.nTop >= 0 && p.nBottom > p.nTop;
    const std::optional<QRect> rect = StoredWindowRect(p, kScreens);
    if (rect.has_value() != (bWellFormed && SomeScreenShows(p)))
        Fail("stored rectangle taken or refused wrongly");
    if (rect && (rect->left() != p.nLeft || rect->top() != p.nTop ||
                 int64_t{rect->left()} + rect->width() != p.nRight ||
                 int64_t{rect->top()} + rect->height() != p.nBottom))
        Fail("stored rectangle differs from the placement");
    if (StoredWindowRect(p, {}))
        Fail("stored rectangle taken with no screen at all");
}

void CheckOpensMaximized(const WindowPlacement& p) {
    const bool bMaximized = OpensMaximized(p);
    if ((p.nState == SHOW_MAXIMIZED && !bMaximized) || (p.nState == SHOW_NORMAL && bMaximized) ||
        (bMaximized && p.nState != SHOW_MAXIMIZED && p.nState != SHOW_MINIMIZED))
        Fail("maximised or not against the show state");
}

void CheckWindowFile(const QByteArray& bytes) {
    const WindowPlacement placement = ParseWindowFile(bytes);
    const QByteArray written = FormatWindowFile(placement);
    if (ParseWindowFile(written) != placement)
        Fail("a written placement reads back different");
    if (ParseWindowFile(written + bytes) != placement)
        Fail("a key written first did not win over a later one");
    if (ParseWindowFile(bytes.toUpper()) != placement ||
        ParseWindowFile(bytes.toLower()) != placement)
        Fail("the window file's case changed the placement");
    if (ParseWindowFile(QByteArray(bytes).replace("\n", "\r\n")) != placement)
        Fail("line ends changed the placement");
    CheckStoredRect(placement);
    CheckOpensMaximized(placement);
}

// Rectangles near the screens' edges are rare in text the fuzzer writes, so the
// first bytes also give one directly, as four 16-bit coordinates.
void CheckRectFromRawBytes(const uint8_t* pData, size_t nSize) {
    if (nSize < 8)
        return;
    const auto Coordinate = [pData](int n) {
        return static_cast<int>(static_cast<int16_t>(pData[2 * n] | pData[2 * n + 1] << 8));
    };
    WindowPlacement placement;
    placement.nLeft = Coordinate(0);
    placement.nRight = Coordinate(1);
    placement.nTop = Coordinate(2);
    placement.nBottom = Coordinate(3);
    CheckStoredRect(placement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    CheckLayoutFile(bytes);
    CheckWindowFile(bytes);
    CheckRectFromRawBytes(pData, nSize);
    return 0;
}
