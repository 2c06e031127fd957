// The terminal text box as the operator meets it: the debug text it shows,
// bounded, with the newest line in view; keys that would change it do nothing
// while selecting and copying work; "Clear" starts a new text.
#include "TerminalFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <memory>
#include <ostream>
#include <string>

namespace {

std::wstring Lines(int nCount) {
    std::wstring strText;
    for (int i = 0; i < nCount; ++i)
        strText += L"debug line " + std::to_wstring(i) + L"\r\n";
    return strText;
}

QAction* MenuAction(QMenu& menu, const char* szName) {
    for (QAction* pAction : menu.actions())
        if (pAction->objectName() == szName)
            return pAction;
    return nullptr;
}

using TerminalTextBox = TerminalTest;

TEST_F(TerminalTextBox, ShowsItsBoundedCopyAfterEveryAppend) {
    Connect();
    Host().AppendText(std::wstring(7000, L'a'));
    Host().AppendText(std::wstring(1191, L'b') + L"\r");
    EXPECT_EQ(Box().GetText().size(), 8192u);
    EXPECT_EQ(Box().toPlainText(), Kept());

    Host().AppendText(L"\nc");
    EXPECT_EQ(Box().GetText(), std::wstring(1021, L'b') + L"\r\nc");
    EXPECT_EQ(Box().toPlainText(), Kept());

    Host().AppendText(std::wstring(9000, L'd') + L"e");
    EXPECT_EQ(Box().GetText(), std::wstring(1023, L'd') + L"e");
    EXPECT_EQ(Box().toPlainText(), Kept());
}

TEST_F(TerminalTextBox, EndIsInViewAfterAppendWhateverWasSelected) {
    Connect();
    Host().AppendText(Lines(200));
    Box().verticalScrollBar()->setValue(0);
    QTextCursor selection = Box().textCursor();
    selection.setPosition(3);
    selection.setPosition(40, QTextCursor::KeepAnchor);
    Box().setTextCursor(selection);

    Host().AppendText(L"newest\r\n");
    const QTextCursor caret = Box().textCursor();
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_TRUE(caret.atEnd());
    ASSERT_GT(Box().verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Box().verticalScrollBar()->value(), Box().verticalScrollBar()->maximum());
}

TEST_F(TerminalTextBox, LongLinesWrapInsteadOfScrollingSideways) {
    Connect();
    Host().AppendText(std::wstring(3000, L'x') + L" " + std::wstring(3000, L'y'));
    EXPECT_EQ(Box().horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(Box().horizontalScrollBar()->isVisible());
    // The box's layout counts its height in lines: the two words take many.
    EXPECT_GT(Box().document()->documentLayout()->documentSize().height(), 2);
}

TEST_F(TerminalTextBox, AppendingLeavesTheFocusWhereItIs) {
    Connect();
    Dialog().m_btnClear->setFocus();
    ASSERT_TRUE(Dialog().m_btnClear->hasFocus());
    Host().AppendText(L"text\r\n");
    EXPECT_TRUE(Dialog().m_btnClear->hasFocus());
}

struct KeyCase {
    const char* szName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const KeyCase& c, std::ostream* pStream) {
    *pStream << c.szName;
}

class TerminalTextBoxKeys : public TerminalTest, public ::testing::WithParamInterface<KeyCase> {};

// Whatever the key, the text stays: a selection that typing would replace, an
// undo step that Ctrl+Z would take back and a clipboard that Ctrl+V would paste
// are all there to catch a key that gets through.
TEST_P(TerminalTextBoxKeys, ChangeNothing) {
    const KeyCase& c = GetParam();
    Host().m_pMainFrame = nullptr; // only the box's own filter stands in the way
    Box().AppendText(L"first line\r\nsecond line\r\n");
    Box().insertPlainText("edited");
    QGuiApplication::clipboard()->setText("pasted");
    Box().setFocus();
    Box().selectAll();
    const QString strBefore = Box().toPlainText();

    QTest::keyClick(&Box(), c.key, c.modifiers);
    EXPECT_EQ(Box().toPlainText(), strBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, TerminalTextBoxKeys,
    ::testing::Values(KeyCase{"Letter", Qt::Key_A, Qt::NoModifier},
                      KeyCase{"Capital", Qt::Key_A, Qt::ShiftModifier},
                      KeyCase{"Digit", Qt::Key_7, Qt::NoModifier},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier},
                      KeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                      KeyCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier},
                      KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier},
                      KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                      KeyCase{"CtrlBackspace", Qt::Key_Backspace, Qt::ControlModifier},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier},
                      KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier},
                      KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier},
                      KeyCase{"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier},
                      KeyCase{"CtrlX", Qt::Key_X, Qt::ControlModifier},
                      KeyCase{"CtrlZ", Qt::Key_Z, Qt::ControlModifier},
                      KeyCase{"CtrlK", Qt::Key_K, Qt::ControlModifier}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(TerminalTextBox, SelectingAndCopyingWorkByKeyboardAndMenu) {
    Connect();
    Host().AppendText(L"alpha\r\nbeta\r\n");
    Box().setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&Box(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Box(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha\nbeta\n");

    QTest::keyClick(&Box(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&Box(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&Box(), Qt::Key_Right, Qt::ShiftModifier);
    const std::unique_ptr<QMenu> pMenu(Box().createStandardContextMenu());
    QAction* pCopy = MenuAction(*pMenu, "edit-copy");
    ASSERT_NE(pCopy, nullptr);
    ASSERT_TRUE(pCopy->isEnabled());
    pCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "al");
}

// A change by the menu reads the fields back into the members, once the pane is
// connected; the box's own rewrites never do.
TEST_F(TerminalTextBox, MenuChangeReadsTheFieldsBackOnceConnected) {
    QGuiApplication::clipboard()->setText("pasted");
    const auto pasteByMenu = [this] {
        const std::unique_ptr<QMenu> pMenu(Box().createStandardContextMenu());
        MenuAction(*pMenu, "edit-paste")->trigger();
    };
    Dialog().m_strDllVersion = L"not yet shown";
    pasteByMenu();
    EXPECT_EQ(Dialog().m_strDllVersion, L"not yet shown");

    Connect();
    Host().AppendText(L"text\r\n");
    EXPECT_EQ(Dialog().m_strDllVersion, L"not yet shown");
    pasteByMenu();
    EXPECT_EQ(Dialog().m_strDllVersion, L"");
}

TEST_F(TerminalTextBox, ClearEmptiesTheBoxAndTheNextAppendStartsAfresh) {
    Connect();
    Host().AppendText(Lines(3));
    QTest::mouseClick(Dialog().m_btnClear, Qt::LeftButton);
    EXPECT_EQ(Box().GetText(), L"");
    EXPECT_EQ(Box().toPlainText(), "");

    Host().AppendText(L"after\r\n");
    EXPECT_EQ(Box().GetText(), L"after\r\n");
    EXPECT_EQ(Box().toPlainText(), "after\n");
}

TEST_F(TerminalTextBox, ClearDoesNothingBeforeTheFrameConnects) {
    Box().AppendText(L"kept\r\n");
    QTest::mouseClick(Dialog().m_btnClear, Qt::LeftButton);
    EXPECT_EQ(Box().GetText(), L"kept\r\n");
}

class TerminalTextBoxBeforeShowing : public TerminalTest {
protected:
    void SetUp() override {}
};

// Debug text from before the pane was first shown is kept, bounded as the box
// is, and shows, its end in view, when the pane appears.
TEST_F(TerminalTextBoxBeforeShowing, TextIsKeptAndShowsWhenThePaneAppears) {
    Host().AppendText(L"first\r\n");
    EXPECT_EQ(Box().GetText(), L"first\r\n");
    const std::wstring strMany = Lines(600);
    ASSERT_GT(strMany.size(), 8192u);
    Host().AppendText(strMany);
    const std::wstring strTail = strMany.substr(strMany.size() - 1024);
    EXPECT_EQ(Box().GetText(), strTail);

    CreatePane();
    EXPECT_EQ(Box().toPlainText(), Kept());
    EXPECT_TRUE(LastLineShows());

    Connect();
    Host().AppendText(L"in time\r\n");
    EXPECT_EQ(Box().GetText(), strTail + L"in time\r\n");
    EXPECT_EQ(Box().toPlainText(), Kept());
}

// Shown but not yet connected, the pane keeps the text for the first append
// after connecting.
TEST_F(TerminalTextBox, TextBeforeTheFrameConnectsShowsWithTheNextAppend) {
    Host().AppendText(L"early\r\n");
    EXPECT_EQ(Box().toPlainText(), "");
    Connect();
    Host().AppendText(L"in time\r\n");
    EXPECT_EQ(Box().GetText(), L"early\r\nin time\r\n");
    EXPECT_EQ(Box().toPlainText(), "early\nin time\n");
}

} // namespace
