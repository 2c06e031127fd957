// The status and terminal dialog in its pane: the counters and versions it
// shows and when, the sizing by its host, the key filter, the buttons, the
// names for screen readers and room for the texts.
#include "TerminalFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>

#include <map>

namespace {

using TerminalDialog = TerminalTest;

TEST_F(TerminalDialog, CountersShowOnceConnectedWithOnlyTheLineSizeSigned) {
    // Not yet connected, so the counters are ignored.
    Dialog().ShowCounters(7, 8, 9, 10, 11, 12);
    for (const int nId : {IDC_USB_DATA_KB, IDC_READ_POS, IDC_WRITE_POS, IDC_LINE_COUNT,
                          IDC_LINE_INDEX, IDC_LINE_SIZE})
        EXPECT_EQ(Text(nId), "") << nId;

    Connect();
    // These are edge values. 4294967295 is the unsigned 32-bit maximum and 2147483648 is one past
    // the signed maximum; both print as unsigned. The line size of -1 keeps its sign.
    Dialog().ShowCounters(4294967295u, 2147483648u, 1048575u, 4096u, 0u, -1);
    EXPECT_EQ(Text(IDC_USB_DATA_KB), "4294967295");
    EXPECT_EQ(Text(IDC_READ_POS), "2147483648");
    EXPECT_EQ(Text(IDC_WRITE_POS), "1048575");
    EXPECT_EQ(Text(IDC_LINE_COUNT), "4096");
    EXPECT_EQ(Text(IDC_LINE_INDEX), "0");
    EXPECT_EQ(Text(IDC_LINE_SIZE), "-1");

    // This call overwrites the earlier values. 3000000001 is beyond the signed range and still
    // prints as unsigned.
    Dialog().ShowCounters(3000000000u, 0, 0, 3000000001u, 4095u, 512);
    EXPECT_EQ(Text(IDC_USB_DATA_KB), "3000000000");
    EXPECT_EQ(Text(IDC_LINE_COUNT), "3000000001");
    EXPECT_EQ(Text(IDC_LINE_INDEX), "4095");
    EXPECT_EQ(Text(IDC_LINE_SIZE), "512");
}

TEST_F(TerminalDialog, OnlyTheLibraryVersionShowsAtOnce) {
    // The library version reaches its control at once.
    m_view.SetDllVersion(L"2.4.1");
    EXPECT_EQ(Text(IDC_MAIN_VERSION), "2.4.1");

    m_view.SetDriverVersion(L"1.3.4.10");
    m_view.SetFirmwareVersion(L"0x0107");
    EXPECT_EQ(Text(IDC_DEVICE_VERSION), "");
    EXPECT_EQ(Text(IDC_FIRMWARE), "");

    // The driver and firmware versions are only stored until this transfer to the controls shows
    // them.
    Dialog().UpdateData(false);
    EXPECT_EQ(Text(IDC_DEVICE_VERSION), "1.3.4.10");
    EXPECT_EQ(Text(IDC_FIRMWARE), "0x0107");
}

// Every value field is empty at creation, so no placeholder text from the template is shown.
TEST_F(TerminalDialog, PlaceholdersGiveWayToEmptyValuesAtCreation) {
    for (const int nId :
         {IDC_MAIN_VERSION, IDC_DEVICE_VERSION, IDC_FIRMWARE, IDC_DEVICE_INFO, IDC_DEVICE_STATE,
          IDC_CUR_TEMPR, IDC_COOL_STATUS, IDC_TERM_STATUS, IDC_LAST_ERROR, IDC_LINE_SIZE,
          IDC_USB_DATA_KB, IDC_READ_POS, IDC_WRITE_POS, IDC_LINE_COUNT, IDC_LINE_INDEX})
        EXPECT_EQ(Text(nId), "") << nId;
}

class TerminalBeforeCreation : public TerminalTest {
protected:
    // An empty SetUp leaves the pane uncreated, so each test chooses when CreatePane runs.
    void SetUp() override {}
};

TEST_F(TerminalBeforeCreation, LibraryVersionSetEarlierShowsAtCreation) {
    // The version is set while no dialog exists yet; it must be kept and shown once the pane is
    // created.
    m_view.SetDllVersion(L"2.4.1");
    CreatePane();
    EXPECT_EQ(Text(IDC_MAIN_VERSION), "2.4.1");
}

// The session log hears every text as it comes, whether the box shows it yet
// or keeps it for later, and also what the box will drop.
TEST_F(TerminalBeforeCreation, EveryTextAppendedIsHeardBeforeAndAfterCreation) {
    std::wstring strHeard;
    m_view.m_wndDialogTerminal.m_onText = [&strHeard](const std::wstring& strText) {
        strHeard += strText;
    };
    m_view.m_wndDialogTerminal.AppendText(L"before\r\n");
    CreatePane();
    // 10000 characters is more than the box keeps, so the box cuts this text. The listener must
    // still hear all of it.
    const std::wstring strLong(10000, L'x');
    m_view.m_wndDialogTerminal.AppendText(strLong);
    EXPECT_EQ(strHeard, L"before\r\n" + strLong);
}

TEST_F(TerminalDialog, LargerPaneStretchesTheTextBoxToFourPixelsFromItsEdges) {
    const QRect box = Box().geometry();
    EXPECT_EQ(Dialog().size(), Host().contentsRect().size());
    // QRect::right() is left + width - 1, hence the +1 on both sides of the 4-pixel margin.
    EXPECT_EQ(box.right() + 1, Dialog().width() - 4);
    EXPECT_EQ(box.bottom() + 1, Dialog().height() - 4);

    // After a resize the box keeps its top-left corner, and its right and bottom edges follow the
    // new size.
    m_view.resize(1700, 600);
    EXPECT_EQ(Box().geometry().topLeft(), box.topLeft());
    EXPECT_EQ(Box().geometry().right() + 1, Dialog().width() - 4);
    EXPECT_EQ(Box().geometry().bottom() + 1, Dialog().height() - 4);
}

// The dialog keeps its designed size in a smaller pane, cut off at the right
// and bottom; the text box still ends 4 pixels inside what the pane shows, so
// that its newest line and the ends of its lines can be seen.
TEST_F(TerminalDialog, SmallerPaneCutsTheDialogOffButNotTheTextBox) {
    // The designed size must be larger than the 400x150 pane below, or that pane would cut nothing
    // off.
    ASSERT_GT(Host().m_nDlgWidth, 400);
    ASSERT_GT(Host().m_nDlgHeight, 150);
    Connect();
    // A 300-character line is wider than the box, and the 100 lines after it make the box scroll.
    Host().AppendText(std::wstring(300, L'w') + L"\r\n");
    for (int i = 0; i < 100; ++i)
        Host().AppendText(L"line " + std::to_wstring(i) + L"\r\n");
    for (const QSize size : {QSize(400, 150), QSize(700, 220), QSize(1000, 170)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        m_view.resize(size);
        EXPECT_EQ(Host().size(), size);
        EXPECT_EQ(Dialog().size(), QSize(Host().m_nDlgWidth, Host().m_nDlgHeight));
        const QRect visible = Host().contentsRect();
        // The box's edges are measured against the visible part of the pane, not against the
        // dialog's larger designed size.
        EXPECT_EQ(BoxInView().right() + 1, visible.right() + 1 - 4);
        EXPECT_EQ(BoxInView().bottom() + 1, visible.bottom() + 1 - 4);
        EXPECT_TRUE(LastLineShows());
        // A line appended after the resize must scroll into view as well.
        Host().AppendText(L"newest\r\n");
        EXPECT_TRUE(LastLineShows());
    }
}

TEST_F(TerminalDialog, TextBoxIsNeverSmallerThan120By100) {
    const QPoint topLeft = Box().pos();
    // Here the box's size is the rectangle's extent beyond the box's top-left corner less the
    // 4-pixel margin, with a floor of 120x100. This request leaves only 50x20, so the floor
    // applies.
    Dialog().ResizeTextBox(QRect(0, 0, topLeft.x() + 50, topLeft.y() + 20));
    EXPECT_EQ(Box().geometry(), QRect(topLeft, QSize(120, 100)));

    // 124 - 4 = 120 and 104 - 4 = 100, which is exactly the floor; one pixel more gives 121x101.
    Dialog().ResizeTextBox(QRect(0, 0, topLeft.x() + 124, topLeft.y() + 104));
    EXPECT_EQ(Box().geometry(), QRect(topLeft, QSize(120, 100)));
    Dialog().ResizeTextBox(QRect(0, 0, topLeft.x() + 125, topLeft.y() + 105));
    EXPECT_EQ(Box().geometry(), QRect(topLeft, QSize(121, 101)));
}

// Esc and Enter reach no control and nothing behind the pane: the window
// around it would note any key the pane handed on.
TEST_F(TerminalDialog, EscapeAndEnterDoNothing) {
    // Watching returnPressed shows that Enter never reaches the search field's own handler.
    QSignalSpy returns(qobject_cast<QLineEdit*>(Dialog().GetDlgItem(IDC_SEARCH_TEXT)),
                       &QLineEdit::returnPressed);
    // Each of the three keys goes to each of the three controls, nine presses in all.
    for (const int nId : {IDC_SEARCH_TEXT, IDC_TEXT_BOX, IDC_CLEAR})
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(Dialog().GetDlgItem(nId), key);
    // m_keys records every key that reaches the window around the pane. Since the dialog stays
    // visible, Esc did not close it.
    EXPECT_TRUE(m_window.m_keys.empty());
    EXPECT_EQ(returns.count(), 0);
    EXPECT_TRUE(Dialog().isVisible());

    // Other keys the controls leave alone do reach the window.
    QTest::keyClick(Dialog().GetDlgItem(IDC_CLEAR), Qt::Key_F5);
    // Only F5 arrives, so none of the nine earlier keys slipped through.
    EXPECT_EQ(m_window.m_keys, std::vector<int>{Qt::Key_F5});
}

TEST_F(TerminalDialog, CtrlZAndCtrlYDoNothingOnceConnected) {
    auto* pEdit = qobject_cast<QLineEdit*>(Dialog().GetDlgItem(IDC_SEARCH_TEXT));
    QTest::keyClicks(pEdit, "abc");
    QTest::keyClick(pEdit, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(pEdit->text(), "") << "Ctrl+Z undoes before the pane is connected";
    QTest::keyClick(pEdit, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(pEdit->text(), "abc") << "Ctrl+Y redoes before the pane is connected";
    // This second undo empties the field again and leaves a redo pending. Ctrl+Y after Connect
    // would bring back "abc" if it still worked.
    QTest::keyClick(pEdit, Qt::Key_Z, Qt::ControlModifier);

    Connect();
    QTest::keyClick(pEdit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pEdit->text(), "");
    QTest::keyClicks(pEdit, "def");
    QTest::keyClick(pEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pEdit->text(), "def");
}

TEST_F(TerminalDialog, OnlyClearShowsOfTheImageButtons) {
    // The map pairs each dialog id with the button pointer the dialog keeps, so the test also
    // checks that both name the same widget.
    const std::map<int, QPushButton*> buttons = {
        {IDC_SAVE, Dialog().m_btnSave},     {IDC_OPEN, Dialog().m_btnOpen},
        {IDC_CLEAR, Dialog().m_btnClear},   {IDC_UPDATE, Dialog().m_btnUpdate},
        {IDC_SEARCH, Dialog().m_btnSearch},
    };
    for (const auto& [nId, pButton] : buttons) {
        ASSERT_EQ(pButton, Dialog().GetDlgItem(nId));
        // All five buttons carry a 16x16 icon and start unchecked; Clear is the only one shown.
        EXPECT_EQ(pButton->isVisible(), nId == IDC_CLEAR) << nId;
        EXPECT_FALSE(pButton->icon().isNull()) << nId;
        EXPECT_FALSE(pButton->isChecked()) << nId;
        EXPECT_EQ(pButton->iconSize(), QSize(16, 16)) << nId;
    }
    EXPECT_EQ(Dialog().m_btnClear->text(), "Clear");
}

TEST_F(TerminalDialog, OnlyTheTemplatesVisibleControlsShow) {
    std::vector<QString> shown;
    for (const QLabel* pLabel : Dialog().findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (pLabel->isVisible())
            shown.push_back(pLabel->accessibleName());
    // Visible labels are compared in child order by accessible name, so the test checks both which
    // labels show and their sequence.
    EXPECT_EQ(shown, (std::vector<QString>{
                         "FX3 Driver Version:", "FPGA Firmvare:", "Information:",
                         "FX3 Driver Version", "FPGA Firmvare", "Information",
                         "DLL Version:", "DLL Version", "Image Size/Count:", "Image Size",
                         "Num. USB Data(KB):", "Num. USB Data(KB)", "Image Count"}));
    EXPECT_TRUE(Box().isVisible());
    // The search field exists but is hidden.
    EXPECT_FALSE(Dialog().GetDlgItem(IDC_SEARCH_TEXT)->isVisible());
    EXPECT_EQ(Dialog().GetDlgItem(IDC_TEXT_BOX), &Box());
}

TEST_F(TerminalDialog, CountsSitAgainstTheRightOfTheirFields) {
    // Counts sit flush right, while the line size is left-aligned.
    for (const int nId : {IDC_USB_DATA_KB, IDC_LINE_COUNT})
        EXPECT_TRUE(qobject_cast<QLabel*>(Dialog().GetDlgItem(nId))->alignment() & Qt::AlignRight)
            << nId;
    EXPECT_TRUE(qobject_cast<QLabel*>(Dialog().GetDlgItem(IDC_LINE_SIZE))->alignment() &
                Qt::AlignLeft);
}

TEST_F(TerminalDialog, EveryControlHasAName) {
    const QList<QWidget*> controls = Dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // All 33 direct children must have some name; the map below fixes the names of the main ones.
    EXPECT_EQ(controls.size(), 33);
    for (const QWidget* pControl : controls)
        EXPECT_FALSE(pControl->accessibleName().isEmpty()) << pControl->objectName().toStdString();
    const std::map<int, QString> names = {
        {IDC_TEXT_BOX, "Debug Text"},
        {IDC_MAIN_VERSION, "DLL Version"},
        {IDC_DEVICE_VERSION, "FX3 Driver Version"},
        {IDC_FIRMWARE, "FPGA Firmvare"},
        {IDC_LINE_SIZE, "Image Size"},
        {IDC_LINE_COUNT, "Image Count"},
        {IDC_USB_DATA_KB, "Num. USB Data(KB)"},
        {IDC_CLEAR, "Clear"},
        {IDC_DEVICE_STATE, "Device State"},
        {IDC_LAST_ERROR, "Last Error"},
    };
    for (const auto& [nId, strName] : names)
        EXPECT_EQ(Dialog().GetDlgItem(nId)->accessibleName(), strName) << nId;
}

// A screen reader finds each value under its row's name and reads the value
// as it is now: the versions, the counters, the data figure, the debug text.
TEST_F(TerminalDialog, ScreenReaderReadsEachValueUnderItsName) {
    // Fetches one accessible text of a control: its name, description or value.
    const auto read = [this](int nId, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(Dialog().GetDlgItem(nId))->text(text);
    };
    Connect();
    // Two rounds with different values show that the reader gets the current value each time, not
    // the first one cached.
    for (const int nRound : {1, 2}) {
        SCOPED_TRACE(nRound);
        const std::wstring strRound = std::to_wstring(nRound);
        m_view.SetDllVersion(L"TORV-SIM 1.0." + strRound);
        m_view.SetDriverVersion(L"FX3 1.3." + strRound);
        m_view.SetFirmwareVersion(L"0x010" + strRound);
        Dialog().ShowCounters(1000u * nRound, 0, 0, 4000u + nRound, 0, 510 + nRound);
        Host().AppendText(L"debug " + strRound + L"\r\n");
        const std::pair<int, QString> values[] = {
            {IDC_MAIN_VERSION, "DLL Version: TORV-SIM 1.0." + QString::number(nRound)},
            {IDC_DEVICE_VERSION, "FX3 Driver Version: FX3 1.3." + QString::number(nRound)},
            {IDC_FIRMWARE, "FPGA Firmvare: 0x010" + QString::number(nRound)},
            {IDC_LINE_SIZE, "Image Size: " + QString::number(510 + nRound)},
            {IDC_LINE_COUNT, "Image Count: " + QString::number(4000 + nRound)},
            {IDC_USB_DATA_KB, "Num. USB Data(KB): " + QString::number(1000 * nRound)},
        };
        for (const auto& [nId, strHeard] : values)
            EXPECT_EQ(read(nId, QAccessible::Name) + ": " + read(nId, QAccessible::Description),
                      strHeard);
        EXPECT_EQ(read(IDC_TEXT_BOX, QAccessible::Name), "Debug Text");
        // The appended "\r\n" comes back as "\n" at the end of the box's value.
        EXPECT_TRUE(read(IDC_TEXT_BOX, QAccessible::Value)
                        .endsWith("debug " + QString::number(nRound) + "\n"));
    }
}

// With figures as a running device gives them, every shown text fits its
// control, the "Clear" button's image included.
TEST_F(TerminalDialog, ShownTextsFitTheirControls) {
    Connect();
    m_view.SetDllVersion(L"2.4.1.17");
    m_view.SetDriverVersion(L"1.3.4.10");
    m_view.SetFirmwareVersion(L"0x01070203");
    // Both counts are set to the widest 32-bit value, the line size to four digits, and the
    // versions to four-part strings.
    Dialog().ShowCounters(4294967295u, 0, 0, 4294967295u, 4095, 9999);
    for (const QLabel* pLabel : Dialog().findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!pLabel->isVisible())
            continue;
        const QFontMetrics metrics(pLabel->font());
        // Every visible label must hold its text at full width and full font height.
        EXPECT_LE(metrics.horizontalAdvance(pLabel->text()), pLabel->width())
            << pLabel->text().toStdString();
        EXPECT_LE(metrics.height(), pLabel->height()) << pLabel->text().toStdString();
    }
    QPushButton* pClear = Dialog().m_btnClear;
    // The Clear button needs room for its icon, 4 pixels of spacing, the text, and the style's
    // margin on each side.
    const int nNeeded = pClear->iconSize().width() + 4 +
                        QFontMetrics(pClear->font()).horizontalAdvance(pClear->text()) +
                        2 * pClear->style()->pixelMetric(QStyle::PM_ButtonMargin);
    EXPECT_LE(nNeeded, pClear->width());
    // The icon also needs 4 pixels to spare in the button's height.
    EXPECT_LE(pClear->iconSize().height(), pClear->height() - 4);
}

} // namespace
