// The window file, the pane layout file and their reading and writing, as text
// in and out: damaged, foreign and hostile files, limits and the fixed format.
#include "LayoutFile.h"
#include "StateFile.h"
#include "WindowFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// ---- Window file ----------------------------------------------------------

WindowPlacement Placement(int nLeft, int nRight, int nTop, int nBottom, int nState = 1,
                          int nFlags = 0) {
    // Members are brace-initialised in the parameters' order: left, right, top, bottom, state,
    // flags.
    return {nLeft, nRight, nTop, nBottom, nState, nFlags};
}

TEST(WindowFile, WrittenAsOneSectionWithItsKeysInFixedOrder) {
    // Each key sits on its own line ending in a bare LF, and a negative value is written with a
    // leading minus.
    EXPECT_EQ(FormatWindowFile(Placement(10, 810, -20, 620, 3, 2)),
              "[Window]\nleft=10\nright=810\ntop=-20\nbottom=620\nstate=3\nflags=2\n");
}

TEST(WindowFile, ReadsBackWhatItWrites) {
    // -2147483647 - 1 is how INT_MIN must be spelled, because 2147483648 does not fit in an int;
    // together with INT_MAX and the default placement, this covers both ends of the range.
    for (const WindowPlacement& placement :
         {Placement(0, 1, 0, 1), Placement(-5, -1, 2147483647, -2147483647 - 1, 2, 2),
          WindowPlacement{}}) {
        EXPECT_EQ(ParseWindowFile(FormatWindowFile(placement)), placement);
    }
}

TEST(WindowFile, ReadsWhatOtherWritersOfTheFormatProduce) {
    // These cases show what the parser accepts: CRLF endings, ';' comment lines, spaces around the
    // section name, keys and '=', keys in any case and any order, keys from other sections
    // ignored, leading zeros and -0. A missing key keeps its default: "[Window]\nleft=1\n" gives
    // left 1, right, top and bottom -1, state 1 and flags 0.
    const std::pair<const char*, WindowPlacement> cases[] = {
        {"[Window]\r\nleft=1\r\nright=2\r\ntop=3\r\nbottom=4\r\nstate=3\r\nflags=0\r\n",
         Placement(1, 2, 3, 4, 3)},
        {"; kept by the frame\n[ window ]\n  BOTTOM = 4\nTop=3\nright=2\nleft=1\n",
         Placement(1, 2, 3, 4)},
        {"[Other]\nleft=9\n[Window]\nleft=1\n[Later]\nright=9\n", Placement(1, -1, -1, -1)},
        {"[Window]\nleft=1\nleft=7\n", Placement(1, -1, -1, -1)}, // the first counts
        {"[Window]\nleft=0007\nright=-0\n", Placement(7, 0, -1, -1)},
    };
    for (const auto& [szText, expected] : cases)
        EXPECT_EQ(ParseWindowFile(szText), expected) << szText;
}

// Every value that is not a plain decimal integer is refused like a missing one,
// and refusing one leaves the others.
TEST(WindowFile, DamagedValuesKeepTheirDefaults) {
    // Refused forms include trailing text, hex, fractions, an explicit plus, a separated sign, two
    // numbers, values just beyond int in either direction, fullwidth digits, an inline comment,
    // quotes and a lone minus.
    const char* const values[] = {
        "",    "abc",         "12abc",       "0x10", "1.5",       "+5",     "- 5",
        "1 2", "99999999999", "-2147483649", "１２", "12 ; note", "\"12\"", "-",
    };
    for (const char* szValue : values) {
        // The bad value goes into left, state and flags while right, top and bottom stay valid, so
        // the expected result is left -1, state 1 and flags 0, with 800, 5 and 600 kept.
        const QByteArray text = QByteArray("[Window]\nleft=") + szValue +
                                "\nright=800\ntop=5\nbottom=600\nstate=" + szValue +
                                "\nflags=" + szValue + "\n";
        EXPECT_EQ(ParseWindowFile(text), Placement(-1, 800, 5, 600)) << szValue;
    }
}

TEST(WindowFile, DamagedOrForeignFilesYieldTheDefaults) {
    // The fill is computed and wraps modulo 256, giving 4096 non-text bytes that include nul and
    // high bytes.
    QByteArray binary(4096, '\0');
    for (int n = 0; n < binary.size(); ++n)
        binary[n] = static_cast<char>(n * 37 + 11);
    // None of these holds a readable [Window] section: an empty file, binary bytes, keys with no
    // section, a near-miss section name, an unclosed bracket, XML, a megabyte with no newline, and
    // a section followed by a megabyte of '='.
    const QByteArray texts[] = {
        "",
        binary,
        "left=1\nright=2\ntop=3\nbottom=4\n", // no section
        "[Windows]\nleft=1\nright=2\n",
        "[Window\nleft=1\n",
        "<?xml version=\"1.0\"?><Window left=\"1\"/>",
        QByteArray(1 << 20, 'x'),
        QByteArray("[Window]\n") + QByteArray(1 << 20, '='),
    };
    for (const QByteArray& text : texts)
        EXPECT_EQ(ParseWindowFile(text), WindowPlacement{}) << text.left(40).toStdString();
}

TEST(WindowFile, UsesOnlyAWellFormedRectangleThatSomeScreenShows) {
    // The screens sit side by side: the first covers x 0 to 1919 and y 0 to 1079, the second x
    // 1920 to 3199 and y 0 to 1023.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        WindowPlacement placement;
        bool bUsed;
    };
    // Right and bottom are exclusive. A rectangle is used only when left and top are not negative,
    // it has a positive width and height, and it overlaps some screen. For example, y 1024 to 1100
    // lies just under the second screen, whose last row is 1023.
    const Case cases[] = {
        {Placement(10, 810, 20, 620), true},        {Placement(0, 1, 0, 1), true},
        {Placement(3000, 3100, 900, 1000), true},   // on the second screen only
        {Placement(1800, 2500, 1000, 1500), true},  // partly on the first
        {Placement(-1, 800, 20, 620), false},       // negative left
        {Placement(10, 810, -1, 620), false},       // negative top
        {Placement(10, 10, 20, 620), false},        // no width
        {Placement(810, 10, 20, 620), false},       // right before left
        {Placement(10, 810, 620, 620), false},      // no height
        {Placement(10, 810, 620, 20), false},       // bottom above top
        {Placement(4000, 4800, 20, 620), false},    // right of every screen
        {Placement(10, 810, 1100, 1500), false},    // below every screen
        {Placement(3200, 3300, 1024, 1100), false}, // just below the second
    };
    for (const Case& c : cases) {
        const std::optional<QRect> rect = StoredWindowRect(c.placement, screens);
        EXPECT_EQ(rect.has_value(), c.bUsed) << c.placement.nLeft << "," << c.placement.nTop;
        if (rect) {
            // QRect's bottom-right corner is inclusive, hence the minus one: (10, 810, 20, 620)
            // becomes an 800 by 600 rectangle at (10, 20).
            EXPECT_EQ(*rect, QRect(QPoint(c.placement.nLeft, c.placement.nTop),
                                   QPoint(c.placement.nRight - 1, c.placement.nBottom - 1)));
        }
    }
    // With an empty screen list, no rectangle is used at all.
    EXPECT_FALSE(StoredWindowRect(Placement(10, 810, 20, 620), {})) << "no screen at all";
}

TEST(WindowFile, OpensMaximizedWhenClosedMaximizedOrMinimizedFromThere) {
    // Each tuple is state, flags and the expected result. State 3 always opens maximized, and
    // state 2 opens maximized only when flags has its 2 bit set (2 and 3, but not 0); states 0 and
    // 1 never do.
    const std::tuple<int, int, bool> cases[] = {
        {1, 0, false}, {3, 0, true},  {3, 2, true},  {2, 2, true},
        {2, 0, false}, {1, 2, false}, {0, 0, false}, {2, 3, true},
    };
    for (const auto& [nState, nFlags, bMaximized] : cases)
        EXPECT_EQ(OpensMaximized(Placement(0, 1, 0, 1, nState, nFlags)), bMaximized)
            << nState << " " << nFlags;
}

// ---- Layout file ----------------------------------------------------------

QByteArray SomeLayout() {
    QByteArray layout;
    // Values 0 to 299, cast to char, wrap past 255, so every byte value, nul included, appears in
    // the payload at least once.
    for (int n = 0; n < 300; ++n)
        layout.append(static_cast<char>(n));
    return layout;
}

TEST(LayoutFile, ReadsBackWhatItWrites) {
    const QByteArray document = FormatLayoutFile(SomeLayout(), LAYOUT_SECTION);
    EXPECT_EQ(ParseLayoutFile(document, LAYOUT_SECTION), SomeLayout());
    // A document holds only the section it was written with; asking for any other name gives
    // nullopt.
    EXPECT_EQ(ParseLayoutFile(document, "OtherLayout"), std::nullopt);
}

TEST(LayoutFile, WrittenAsXmlWithItsRootAndSection) {
    // simplified() folds newlines and indentation into single spaces, so the check does not depend
    // on how the XML is laid out.
    const QString strDocument =
        QString::fromUtf8(FormatLayoutFile("layout", LAYOUT_SECTION)).simplified();
    // The payload is stored base64-encoded as the text of the section element, directly inside the
    // DockingPaneLayouts root.
    EXPECT_EQ(strDocument, "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <DockingPaneLayouts> "
                           "<ZozoZorLayout>bGF5b3V0</ZozoZorLayout> </DockingPaneLayouts>");
}

TEST(LayoutFile, FindsItsSectionAmongOthers) {
    // This document adds a declaration, a comment, a root attribute, a section nested in Other, an
    // empty element, whitespace around the text and a second root-level section. Getting "layout"
    // back shows that whitespace is ignored and that the first direct child of the root wins.
    const QByteArray document = "<?xml version=\"1.0\"?>\n<!-- panes -->\n"
                                "<DockingPaneLayouts version=\"2\">"
                                "<Other><ZozoZorLayout>b3RoZXI=</ZozoZorLayout></Other>"
                                "<Empty/>"
                                "<ZozoZorLayout>\n  bGF5b3V0\n</ZozoZorLayout>"
                                "<ZozoZorLayout>c2Vjb25k</ZozoZorLayout>"
                                "</DockingPaneLayouts>";
    EXPECT_EQ(ParseLayoutFile(document, LAYOUT_SECTION), QByteArray("layout"))
        << "the root's own first section counts, not one nested deeper";
}

QByteArray Repeated(const char* szPart, int nTimes) {
    // QByteArray::repeated concatenates nTimes copies of the part.
    return QByteArray(szPart).repeated(nTimes);
}

TEST(LayoutFile, DamagedForeignOrHostileDocumentsHoldNoLayout) {
    const QByteArray valid = FormatLayoutFile(SomeLayout(), LAYOUT_SECTION);
    QByteArray binary(8192, '\0');
    for (int n = 0; n < binary.size(); ++n)
        binary[n] = static_cast<char>(n * 131 + 7);
    // Every case must give nullopt: markup or bad characters in the text, base64 whose length is
    // not a multiple of four, truncations, content after the root, entity references of any kind,
    // an internal or external DTD, unclosed nesting 80000 deep, and a well-formed megabyte of
    // base64 characters.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", ""},
        {"binary junk", binary},
        {"text", "DockingPaneLayouts ZozoZorLayout bGF5b3V0"},
        {"wrong root", "<Layouts><ZozoZorLayout>bGF5b3V0</ZozoZorLayout></Layouts>"},
        {"no section", "<DockingPaneLayouts><Other>bGF5b3V0</Other></DockingPaneLayouts>"},
        {"empty section", "<DockingPaneLayouts><ZozoZorLayout/></DockingPaneLayouts>"},
        {"markup in section",
         "<DockingPaneLayouts><ZozoZorLayout>bGF5<b/>b3V0</ZozoZorLayout></DockingPaneLayouts>"},
        {"not base64",
         "<DockingPaneLayouts><ZozoZorLayout>bGF5b3V0!?</ZozoZorLayout></DockingPaneLayouts>"},
        {"base64 cut short",
         "<DockingPaneLayouts><ZozoZorLayout>bGF5b3V0c</ZozoZorLayout></DockingPaneLayouts>"},
        {"cut in the section", valid.left(valid.indexOf("</ZozoZorLayout>") - 3)},
        {"cut before the root ends", valid.left(valid.indexOf("</DockingPaneLayouts>"))},
        {"junk after the root", valid + "<DockingPaneLayouts/>"},
        {"two roots", valid + valid},
        {"entity in the section",
         "<DockingPaneLayouts><ZozoZorLayout>&x;</ZozoZorLayout></DockingPaneLayouts>"},
        {"internal entities",
         "<?xml version=\"1.0\"?><!DOCTYPE DockingPaneLayouts [<!ENTITY a \"bGF5b3V0\">]>"
         "<DockingPaneLayouts><ZozoZorLayout>&a;</ZozoZorLayout></DockingPaneLayouts>"},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<DockingPaneLayouts><ZozoZorLayout>&c;&c;&c;</ZozoZorLayout></DockingPaneLayouts>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<DockingPaneLayouts><ZozoZorLayout>&e;</ZozoZorLayout></DockingPaneLayouts>"},
        {"external document type",
         "<?xml version=\"1.0\"?><!DOCTYPE DockingPaneLayouts SYSTEM \"http://x/l.dtd\">" +
             valid.mid(valid.indexOf("<DockingPaneLayouts>"))},
        {"deeply nested, unclosed", "<DockingPaneLayouts>" + Repeated("<a>", 80000)},
        {"a megabyte of text", "<DockingPaneLayouts><ZozoZorLayout>" + Repeated("QUJD", 1 << 18) +
                                   "</ZozoZorLayout></DockingPaneLayouts>"},
    };
    for (const auto& [szCase, document] : cases)
        EXPECT_EQ(ParseLayoutFile(document, LAYOUT_SECTION), std::nullopt) << szCase;
}

TEST(LayoutFile, DeepWellFormedElementsBesideTheSectionAreSkipped) {
    // Nesting 20000 deep is refused nowhere here: well-formed siblings of the section are skipped
    // however deep they go, unlike the unclosed 80000-deep case above.
    const QByteArray document = "<DockingPaneLayouts>" + Repeated("<a>", 20000) +
                                Repeated("</a>", 20000) +
                                "<ZozoZorLayout>bGF5b3V0</ZozoZorLayout></DockingPaneLayouts>";
    // The document is about 140 KB (60000 bytes of opening tags and 80000 of closing tags), and
    // this assertion keeps the case about depth, not about size.
    ASSERT_LT(document.size(), LAYOUT_FILE_MAX_BYTES);
    EXPECT_EQ(ParseLayoutFile(document, LAYOUT_SECTION), QByteArray("layout"));
}

// ---- Reading and writing whole files --------------------------------------

class StateFileTest : public ::testing::Test {
protected:
    QString Path(const char* szName) const { return m_folder.filePath(szName); }
    QStringList Names() const {
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Google Test builds a new fixture for each test, so each test starts with an empty folder of
    // its own, removed afterwards.
    QTemporaryDir m_folder;
};

TEST_F(StateFileTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
    ASSERT_TRUE(WriteStateFile(Path("state.ini"), QByteArray(5000, 'a')));
    // Reading back exactly "short" after a 5000-byte write shows that no tail of the longer
    // content survives.
    ASSERT_TRUE(WriteStateFile(Path("state.ini"), "short"));
    EXPECT_EQ(ReadStateFile(Path("state.ini"), 100), QByteArray("short"));
    // Names() lists the folder's entries except "." and "..".
    EXPECT_EQ(Names(), QStringList{"state.ini"}) << "no temporary file stays behind";
}

TEST_F(StateFileTest, AFileThatCannotBeWrittenIsSaidAndLeftAsItWas) {
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder"));
    const struct {
        const char* szName;
        QString strError;
    } cases[] = {
        {"missing/state.ini", "No such file or directory"},
        {"folder", "it is a folder, not a regular file"},
    };
    // The reason comes back through the optional third argument; the first case gives the system's
    // text for a missing directory.
    for (const auto& c : cases) {
        QString strError;
        EXPECT_FALSE(WriteStateFile(Path(c.szName), "x", &strError)) << c.szName;
        EXPECT_EQ(strError, c.strError) << c.szName;
    }
    // A failed write creates nothing: no "missing" directory appears and "folder" stays empty.
    EXPECT_EQ(Names(), QStringList{"folder"});
    EXPECT_TRUE(QDir(Path("folder")).isEmpty());
}

TEST_F(StateFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
    ASSERT_TRUE(WriteStateFile(Path("exact"), QByteArray(100, 'b')));
    // With a limit of 100, the 100-byte file is read and the 101-byte file is refused, so the
    // limit is inclusive.
    ASSERT_TRUE(WriteStateFile(Path("longer"), QByteArray(101, 'b')));
    ASSERT_TRUE(WriteStateFile(Path("empty"), ""));
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder"));
    // A named pipe, a folder and a link to the endless /dev/zero device stand for entries that are
    // not regular files.
    ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("device")));

    EXPECT_EQ(ReadStateFile(Path("exact"), 100), QByteArray(100, 'b'));
    // An empty regular file reads as an empty array, not nullopt, which keeps it distinct from a
    // missing file.
    EXPECT_EQ(ReadStateFile(Path("empty"), 100), QByteArray());
    for (const char* szName : {"longer", "missing", "folder", "pipe", "device"})
        EXPECT_EQ(ReadStateFile(Path(szName), 100), std::nullopt) << szName;
}

} // namespace
