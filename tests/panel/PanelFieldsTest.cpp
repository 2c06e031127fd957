// The control panel's fields as the operator meets them: what they show at
// first, the rules that hold the typed values, the prompts of a field that does
// not parse, the key filter, the accessible names and tab order, the sizing by
// the host, and the radio groups. Nothing here needs the device to answer.
#include "PanelFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace {

// Record of one message box as AnswerBox saw it: title, text and icon. It is taken before the box
// is accepted, so tests can check them after the box has closed.
struct ShownBox {
    QString strTitle;
    QString strText;
    QMessageBox::Icon icon;
};

// Counts the key presses that reach the window it watches.
class KeyPressCounter : public QObject {
public:
    // Public so that a test reads it directly. It counts each KeyPress that passes through the
    // filter, whether or not the watched object then handles it.
    int m_nPresses = 0;

protected:
    // Only counts. It then defers to the base filter, which returns false, so every event still
    // goes on to the watched object unchanged.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress)
            ++m_nPresses;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// The radio groups of the panel, each clearing only its own members.
const std::vector<std::vector<int>> kRadioGroups = {
    {IDC_BRIGHTNESS_1, IDC_BRIGHTNESS_2, IDC_BRIGHTNESS_4, IDC_BRIGHTNESS_8, IDC_BRIGHTNESS_16,
     IDC_BRIGHTNESS_32, IDC_BRIGHTNESS_64, IDC_BRIGHTNESS_128, IDC_BRIGHTNESS_256},
    {IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512},
    {IDC_SPEED_NORMAL, IDC_SPEED_HIGH},
    {IDC_STYLE_SEQUENTIAL, IDC_STYLE_PARALLEL},
    {IDC_MUX_NORMAL, IDC_MUX_INVERTED},
    {IDC_GAIN_LOW, IDC_GAIN_HIGH},
    {IDC_DISPLAY_AUTO, IDC_DISPLAY_256, IDC_DISPLAY_512},
};

// Every message box is answered with OK. Boxes expected by the test are
// caught with BoxesDuring or Prompts; any other box fails the test instead of
// leaving it waiting for a click.
class PanelFieldsTest : public PanelTest {
protected:
    // Starts a repeating 10 ms timer before any test body runs. A message box runs its own event
    // loop while it is open, so the timer still fires, and AnswerBox accepts the box and lets the
    // code that opened it return.
    PanelFieldsTest() {
        m_boxCloser.setInterval(10);
        QObject::connect(&m_boxCloser, &QTimer::timeout, [this] { AnswerBox(); });
        m_boxCloser.start();
    }

    // Fails the test once for each box that appeared outside BoxesDuring, quoting its text.
    void TearDown() override {
        for (const ShownBox& box : m_strayBoxes)
            ADD_FAILURE() << "unexpected message box: " << box.strText.toStdString();
    }

    // Points m_pCaughtBoxes at a local list while action runs, so AnswerBox files boxes there
    // instead of in the stray list. The pointer is reset to null on return, so calls must not
    // nest: an inner call would end the catching of the outer one.
    std::vector<ShownBox> BoxesDuring(const std::function<void()>& action) {
        std::vector<ShownBox> boxes;
        m_pCaughtBoxes = &boxes;
        action();
        m_pCaughtBoxes = nullptr;
        return boxes;
    }
    // Keeps only the texts, in the order the boxes were shown.
    std::vector<QString> Prompts(const std::function<void()>& action) {
        std::vector<QString> texts;
        for (const ShownBox& box : BoxesDuring(action))
            texts.push_back(box.strText);
        return texts;
    }

    // Focuses the control first, so the key arrives as it would from the operator's keyboard
    // rather than straight at the widget.
    void PressKey(int nId, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* pControl = Dialog().GetDlgItem(nId);
        pControl->setFocus();
        QTest::keyClick(pControl, key, modifiers);
    }
    // The operator selects the whole text of edit nId and presses a key on it.
    void PressOnWholeText(int nId, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        Edit(nId)->setFocus();
        // With all the text selected, Ctrl+V replaces the whole field and Ctrl+C or Ctrl+X take
        // all of it; for example, Ctrl+C on the divider copies "10".
        Edit(nId)->selectAll();
        QTest::keyClick(Edit(nId), key, modifiers);
    }

    // Flattens kRadioGroups in declaration order, brightness first and display size last:
    // 9+2+2+2+2+2+3 = 22 ids.
    std::vector<int> RadioIds() const {
        std::vector<int> ids;
        for (const std::vector<int>& group : kRadioGroups)
            ids.insert(ids.end(), group.begin(), group.end());
        return ids;
    }

    // The template's controls of the kinds given, as built, in template order.
    std::vector<QWidget*> ControlsOfKinds(std::initializer_list<ControlKind> kinds) {
        std::vector<QWidget*> controls;
        // Filters the template's control list by kind, keeping template order, and maps each id to
        // its built widget through GetDlgItem.
        for (const DialogControl& control : Dialog().Template().controls)
            if (std::find(kinds.begin(), kinds.end(), control.kind) != kinds.end())
                controls.push_back(Dialog().GetDlgItem(control.nId));
        return controls;
    }

    // The pane that hosts the dialog. Tests watch its key events and compare its size with the
    // dialog's.
    QWidget& Host() { return m_view.m_wndDialogProperties; }

private:
    // Polls the active modal widget. A modal widget that is not a QMessageBox is left alone. A box
    // is filed in the caught list if BoxesDuring is running, in the stray list otherwise, and is
    // then accepted as if OK were clicked.
    void AnswerBox() {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr)
            return;
        std::vector<ShownBox>& boxes = m_pCaughtBoxes ? *m_pCaughtBoxes : m_strayBoxes;
        boxes.push_back({pBox->windowTitle(), pBox->text(), pBox->icon()});
        pBox->accept();
    }

    // Fires every 10 ms for the test's whole life, so a box is never left open for more than about
    // one tick.
    QTimer m_boxCloser;
    // Non-null only inside BoxesDuring, where it points at that call's local list.
    std::vector<ShownBox>* m_pCaughtBoxes = nullptr;
    // Boxes no test asked for; TearDown reports each one.
    std::vector<ShownBox> m_strayBoxes;
};

// The texts the fields show right after creation, with no device call made.
TEST_F(PanelFieldsTest, FieldsShowTheMembersDefaultsAfterCreation) {
    const std::vector<std::pair<int, QString>> expected = {
        {IDC_REG_ADDRESS, "00"},
        {IDC_REG_DATA, "00"},
        {IDC_REG_DUMP, ""},
        {IDC_PIXEL_CLOCK_DIVIDER, "10"},
        {IDC_INTEGRATION_TIME, "825"},
        {IDC_POTENTIOMETER1, "209"},
        {IDC_POTENTIOMETER2, "217"},
        {IDC_ADC_CHANNEL0, "0"},
        {IDC_ADC_CHANNEL1, "0"},
        {IDC_ADC_CHANNEL2, "0"},
        {IDC_DTOA_CONVERTER, "90"},
        {IDC_RENDERING_TIME, "200"},
        {IDC_IMAGE_LINES, "50"},
        {IDC_PROGRESS, "Not Started"},
        {IDC_TEMPERATURE, ""},
        {IDC_AUTO_UPDATE_STATE, "Auto Update Off"}};
    // Compares whole texts, so extra spaces or a leftover template caption would fail too; the id
    // is printed because one loop covers all sixteen fields.
    for (const auto& [nId, strText] : expected)
        EXPECT_EQ(Text(nId), strText) << "control " << nId;
    // The dump label shows no trace of its template text.
    EXPECT_EQ(qobject_cast<QLabel*>(Dialog().GetDlgItem(IDC_REG_DUMP))->text(), "");
}

// Of the 22 radios, only these two start checked; each of the other 20 must be clear.
TEST_F(PanelFieldsTest, OnlyBrightnessOneAndAutoSizeAreSelectedAfterCreation) {
    for (const int nId : RadioIds())
        EXPECT_EQ(Checked(nId), nId == IDC_BRIGHTNESS_1 || nId == IDC_DISPLAY_AUTO)
            << "radio " << nId;
}

TEST_F(PanelFieldsTest, RangedFieldsHoldTheOperatorsValuesToTheirRange) {
    // One entry per value the operator enters, with the text the field must show afterwards.
    struct Case {
        int nId;
        QString strEntered;
        bool bPasted; // typed key by key otherwise
        QString strShown;
        // Pointer to the dialog member behind the field, so one table can check both the text and
        // the stored value.
        int32_t CPropertiesDialog::*pMember;
    };
    // For example, typing "600" into the divider shows "511" and stores 511, while "37" is kept.
    // Negative values are pasted because typing refuses '-'; "-5" pasted into potentiometer 1
    // becomes "0".
    const Case cases[] = {
        {IDC_PIXEL_CLOCK_DIVIDER, "600", false, "511", &CPropertiesDialog::m_nPixelClockDivider},
        {IDC_PIXEL_CLOCK_DIVIDER, "511", false, "511", &CPropertiesDialog::m_nPixelClockDivider},
        {IDC_PIXEL_CLOCK_DIVIDER, "37", false, "37", &CPropertiesDialog::m_nPixelClockDivider},
        {IDC_POTENTIOMETER1, "1200", false, "1023", &CPropertiesDialog::m_nPotentiometer1},
        {IDC_POTENTIOMETER1, "1023", false, "1023", &CPropertiesDialog::m_nPotentiometer1},
        {IDC_POTENTIOMETER1, "-5", true, "0", &CPropertiesDialog::m_nPotentiometer1},
        {IDC_POTENTIOMETER2, "1200", false, "1023", &CPropertiesDialog::m_nPotentiometer2},
        {IDC_POTENTIOMETER2, "400", false, "400", &CPropertiesDialog::m_nPotentiometer2},
        {IDC_DTOA_CONVERTER, "5000", false, "4095", &CPropertiesDialog::m_nDtoAConverter},
        {IDC_DTOA_CONVERTER, "4095", false, "4095", &CPropertiesDialog::m_nDtoAConverter},
        {IDC_DTOA_CONVERTER, "-1", true, "0", &CPropertiesDialog::m_nDtoAConverter}};
    // The rules need no connection; they hold once connected all the same.
    for (const bool bConnected : {false, true}) {
        // The second pass repeats every case after connecting. Each case enters its value afresh,
        // so values left from the first pass do not matter.
        if (bConnected)
            Connect();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "control " << c.nId << " given " << c.strEntered.toStdString()
                         << (bConnected ? ", connected" : ""));
            // Pasting puts in the whole string at once; typing goes key by key through the key
            // filter.
            if (c.bPasted)
                Paste(c.nId, c.strEntered);
            else
                Type(c.nId, c.strEntered);
            EXPECT_EQ(Text(c.nId), c.strShown);
            // The member follows the clamped text, not the entered one: after "1200" it holds
            // 1023.
            EXPECT_EQ(Dialog().*c.pMember, c.strShown.toInt());
        }
    }
    // Neither pass reached the device, although the second ran connected.
    EXPECT_TRUE(m_fake.Calls().empty());
}

// Connected, each rendering-time change is clamped and handed to the view at once, and the view's
// timer is left running.
TEST_F(PanelFieldsTest, RenderingTimeIsHeldToItsStepsAndReachesTheViewAtOnce) {
    struct Case {
        QString strEntered;
        bool bPasted;
        int nShown;
    };
    // "5" typed becomes 20, the least allowed. "2005" becomes 2000, the most allowed. "155" comes
    // back as 150, and "500" is kept.
    const Case cases[] = {
        {"5", false, 20}, {"2005", true, 2000}, {"155", true, 150}, {"500", true, 500}};
    Connect(); // the device is never opened here
    CChildView& view = m_frame.m_view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strEntered.toStdString());
        if (c.bPasted)
            Paste(IDC_RENDERING_TIME, c.strEntered);
        else
            Type(IDC_RENDERING_TIME, c.strEntered);
        EXPECT_EQ(Text(IDC_RENDERING_TIME), QString::number(c.nShown));
        EXPECT_EQ(Dialog().m_nRenderingTime, c.nShown);
        // The view gets the corrected value in the same change, not the entered one.
        EXPECT_EQ(view.m_nRenderingTime, c.nShown);
        EXPECT_TRUE(view.m_bTimerRunning);
        EXPECT_TRUE(view.m_acqTimer.isActive());
    }
}

// Unconnected, the field and member are still corrected ("155" becomes 150). The view keeps its
// own 200, and its timer does not start.
TEST_F(PanelFieldsTest, RenderingTimeIsCorrectedButNotPassedOnBeforeConnection) {
    Paste(IDC_RENDERING_TIME, "155");
    EXPECT_EQ(Text(IDC_RENDERING_TIME), "150");
    EXPECT_EQ(Dialog().m_nRenderingTime, 150);
    EXPECT_EQ(m_frame.m_view.m_nRenderingTime, 200);
    EXPECT_FALSE(m_frame.m_view.m_bTimerRunning);
    EXPECT_FALSE(m_frame.m_view.m_acqTimer.isActive());
}

// "0" is raised to 1 and "20000" is lowered to 10000; "750" lies inside the range and stays.
TEST_F(PanelFieldsTest, ImageLinesAreHeldBetweenOneAndTenThousand) {
    Type(IDC_IMAGE_LINES, "0");
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "1");
    EXPECT_EQ(Dialog().m_nImageLines, 1);
    Paste(IDC_IMAGE_LINES, "20000");
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "10000");
    EXPECT_EQ(Dialog().m_nImageLines, 10000);
    Paste(IDC_IMAGE_LINES, "750");
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "750");
    EXPECT_EQ(Dialog().m_nImageLines, 750);
}

// Type with "\b" empties the field; the member keeps 10, and the focus is put back on the divider.
TEST_F(PanelFieldsTest, EmptiedDividerIsPromptedAndKeptAndBlocksLaterEditsReadings) {
    Connect();
    std::vector<QString> texts = Prompts([&] { Type(IDC_PIXEL_CLOCK_DIVIDER, "\b"); });
    EXPECT_EQ(texts, std::vector<QString>{"Enter an integer."});
    EXPECT_EQ(Dialog().m_nPixelClockDivider, 10);
    EXPECT_EQ(m_window.focusWidget(), Edit(IDC_PIXEL_CLOCK_DIVIDER));

    // Members changed behind the fields show which fields the next reading took:
    // those before the divider are read, those after it are not.
    Dialog().m_strRegAddress = L"stale";
    // These members are changed behind the fields. 7 differs from the default 825, so a read of
    // the integration time would show up here.
    Dialog().m_nIntegrationTime = 7;
    // Typing in another field starts a reading of all fields. The reading stops at the empty
    // divider and gives the same prompt again.
    texts = Prompts([&] { Type(IDC_POTENTIOMETER1, "5"); });
    EXPECT_EQ(texts, std::vector<QString>{"Enter an integer."});
    // The focus goes to the field that failed, not to the potentiometer that was typed in.
    EXPECT_EQ(m_window.focusWidget(), Edit(IDC_PIXEL_CLOCK_DIVIDER));
    EXPECT_EQ(Text(IDC_POTENTIOMETER1), "5");
    // The text shows "5", but the member keeps its 209: the reading stopped at the divider before
    // reaching potentiometer 1.
    EXPECT_EQ(Dialog().m_nPotentiometer1, 209);
    // The address lies before the divider, so the reading took its "00" over "stale". The
    // integration time lies after it and keeps 7.
    EXPECT_EQ(Dialog().m_strRegAddress, L"00");
    EXPECT_EQ(Dialog().m_nIntegrationTime, 7u);
    EXPECT_EQ(Dialog().m_nPixelClockDivider, 10);
}

// A field whose text does not parse gets the focus back with all its text selected, and its member
// keeps the old value.
TEST_F(PanelFieldsTest, FieldThatDoesNotParseGetsTheFocusWithItsTextSelected) {
    // Typing cannot put a letter into a digits-only field; pasting can.
    const auto texts = Prompts([&] { Paste(IDC_PIXEL_CLOCK_DIVIDER, "x5"); });
    EXPECT_EQ(texts, std::vector<QString>{"Enter an integer."});
    EXPECT_EQ(m_window.focusWidget(), Edit(IDC_PIXEL_CLOCK_DIVIDER));
    // The whole pasted text is selected, so the operator's next keystroke replaces it.
    EXPECT_EQ(Edit(IDC_PIXEL_CLOCK_DIVIDER)->selectedText(), "x5");
    EXPECT_EQ(Dialog().m_nPixelClockDivider, 10);
}

// The integration time has its own prompt wording; its member is unsigned, hence 825u.
TEST_F(PanelFieldsTest, EmptiedIntegrationTimeAsksForAPositiveInteger) {
    const auto boxes = BoxesDuring([&] { Type(IDC_INTEGRATION_TIME, "\b"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Enter a positive integer.");
    EXPECT_EQ(Dialog().m_nIntegrationTime, 825u);
    EXPECT_EQ(m_window.focusWidget(), Edit(IDC_INTEGRATION_TIME));
}

// The prompt's title is the application's name, and its icon is the warning icon.
TEST_F(PanelFieldsTest, PromptIsAWarningCaptionedWithTheApplicationsName) {
    const auto boxes = BoxesDuring([&] { Type(IDC_DTOA_CONVERTER, "\b"); });
    ASSERT_EQ(boxes.size(), 1u);
    // Ensures the name is not empty, so the title comparison below proves something.
    EXPECT_FALSE(QApplication::applicationName().isEmpty());
    EXPECT_EQ(boxes[0].strTitle, QApplication::applicationName());
    EXPECT_EQ(boxes[0].strText, "Enter an integer.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

TEST_F(PanelFieldsTest, NumbersBeyondThirtyTwoBitsSaturate) {
    // 2^32 + 5 and 2^32 would wrap to 5 and 0; saturated, they meet the maximum.
    const std::vector<std::pair<int, QString>> ruled = {
        {IDC_PIXEL_CLOCK_DIVIDER, "511"}, {IDC_RENDERING_TIME, "2000"}, {IDC_IMAGE_LINES, "10000"}};
    // Each ranged field clamps the saturated value to its maximum: 511, 2000 and 10000.
    for (const auto& [nId, strShown] : ruled) {
        SCOPED_TRACE(nId);
        Paste(nId, "4294967301");
        EXPECT_EQ(Text(nId), strShown);
    }
    // The integration time is held at 4294967295, the largest 32-bit unsigned value, instead of
    // wrapping to 5.
    Paste(IDC_INTEGRATION_TIME, "4294967301");
    EXPECT_EQ(Dialog().m_nIntegrationTime, std::numeric_limits<uint32_t>::max());
    // Twenty nines exceed even 64 bits; the member still saturates at the 32-bit maximum.
    Paste(IDC_INTEGRATION_TIME, "99999999999999999999");
    EXPECT_EQ(Dialog().m_nIntegrationTime, std::numeric_limits<uint32_t>::max());
}

// Writing the members back to the fields touches only the fields whose member changed.
TEST_F(PanelFieldsTest, WritingTheFieldsReplacesOnlyTextsThatDiffer) {
    std::map<int, std::unique_ptr<QSignalSpy>> spies;
    // Keys each spy by the edit's object name read as a number. This relies on each control's
    // object name holding its id in decimal.
    for (QWidget* pControl : ControlsOfKinds({ControlKind::Edit}))
        spies[pControl->objectName().toInt()] = std::make_unique<QSignalSpy>(
            static_cast<QLineEdit*>(pControl), &QLineEdit::textChanged);
    Dialog().m_nDtoAConverter = 100;
    Dialog().UpdateData(false);
    for (const auto& [nId, pSpy] : spies)
        EXPECT_EQ(pSpy->count(), nId == IDC_DTOA_CONVERTER ? 1 : 0) << "edit " << nId;
    EXPECT_EQ(Text(IDC_DTOA_CONVERTER), "100");
}

// Writing the fields back leaves an unchanged field alone, so its selection and undo history
// survive.
TEST_F(PanelFieldsTest, WritingAnUnchangedFieldKeepsItsSelectionAndUndo) {
    Type(IDC_REG_ADDRESS, "7F"); // its change reads it into the member
    QLineEdit* pPotentiometer = Edit(IDC_POTENTIOMETER1);
    // Selects the middle character of "209", which is "0".
    pPotentiometer->setSelection(1, 1);
    Dialog().UpdateData(false);
    EXPECT_EQ(pPotentiometer->selectionStart(), 1);
    EXPECT_EQ(pPotentiometer->selectedText(), "0");
    // QLineEdit::setText clears the undo history, so this still being available shows the
    // unchanged address text was not set again.
    EXPECT_TRUE(Edit(IDC_REG_ADDRESS)->isUndoAvailable());
}

// Out-of-range members are written as they stand: no prompt appears and no clamping happens. The
// view keeps 200, and its timer stays off although connected.
TEST_F(PanelFieldsTest, WritingTheFieldsRunsNoChangeRule) {
    Connect();
    Dialog().m_nPixelClockDivider = 600;
    Dialog().m_nRenderingTime = 5;
    Dialog().m_nImageLines = 0;
    const auto texts = Prompts([&] { Dialog().UpdateData(false); });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "600");
    EXPECT_EQ(Text(IDC_RENDERING_TIME), "5");
    EXPECT_EQ(Text(IDC_IMAGE_LINES), "0");
    EXPECT_EQ(Dialog().m_nPixelClockDivider, 600);
    EXPECT_EQ(m_frame.m_view.m_nRenderingTime, 200);
    EXPECT_FALSE(m_frame.m_view.m_bTimerRunning);
}

TEST_F(PanelFieldsTest, WritingByAChangeRuleStartsNoOtherReading) {
    // Emptied divider: the potentiometer's rule reads once and corrects its
    // member; the writing that follows restores the divider's text without
    // running the divider's rule, which would read the typed 1 back.
    Prompts([&] { Type(IDC_PIXEL_CLOCK_DIVIDER, "\b"); });
    Dialog().m_nPotentiometer1 = 2000; // out of range, so the rule writes the fields
    // The text ends as "1023" although "1" was pasted. The reading stopped at the divider, so
    // member 2000 was never replaced; it was clamped to 1023 and written back. There is a single
    // prompt, so writing "10" into the divider did not start the divider's own rule.
    const auto texts = Prompts([&] { Paste(IDC_POTENTIOMETER1, "1"); });
    EXPECT_EQ(texts, std::vector<QString>{"Enter an integer."});
    EXPECT_EQ(Text(IDC_POTENTIOMETER1), "1023");
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "10");
}

// Each entry gives the text that typing "x7" must leave in the field.
TEST_F(PanelFieldsTest, DigitsOnlyFieldsRefuseTypedCharactersOtherThanDigits) {
    const std::vector<std::pair<int, QString>> cases = {
        {IDC_PIXEL_CLOCK_DIVIDER, "7"}, {IDC_INTEGRATION_TIME, "7"}, {IDC_POTENTIOMETER1, "7"},
        {IDC_POTENTIOMETER2, "7"},      {IDC_DTOA_CONVERTER, "7"},   {IDC_RENDERING_TIME, "20"},
        {IDC_IMAGE_LINES, "7"}};
    for (const auto& [nId, strShown] : cases) {
        SCOPED_TRACE(nId);
        const QString strBefore = Text(nId);
        // Refused keys leave the selected text in place.
        Type(nId, "aZ-+. ");
        EXPECT_EQ(Text(nId), strBefore);
        // The 'x' is refused and the 7 taken. Rendering time shows "20" because 7 is below its
        // least allowed value.
        Type(nId, "x7");
        EXPECT_EQ(Text(nId), strShown);
    }
}

// The register fields take letters and an "0x" prefix, and keep their case in both the text and
// the member.
TEST_F(PanelFieldsTest, RegisterFieldsTakeLetters) {
    Type(IDC_REG_ADDRESS, "a5");
    Type(IDC_REG_DATA, "0xFf");
    EXPECT_EQ(Text(IDC_REG_ADDRESS), "a5");
    EXPECT_EQ(Text(IDC_REG_DATA), "0xFf");
    EXPECT_EQ(Dialog().m_strRegAddress, L"a5");
    EXPECT_EQ(Dialog().m_strRegData, L"0xFf");
}

// Neither typed characters nor Backspace change the read-only fields.
TEST_F(PanelFieldsTest, ReadOnlyFieldsTakeNoTyping) {
    for (const int nId : {IDC_ADC_CHANNEL0, IDC_ADC_CHANNEL1, IDC_ADC_CHANNEL2, IDC_TEMPERATURE}) {
        SCOPED_TRACE(nId);
        const QString strBefore = Text(nId);
        Type(nId, "5");
        PressKey(nId, Qt::Key_Backspace);
        EXPECT_EQ(Text(nId), strBefore);
    }
}

// Escape and Enter must not close the dialog, activate a button or change a value.
TEST_F(PanelFieldsTest, EscAndEnterReachNoControlAndNoWindow) {
    Connect();
    Type(IDC_POTENTIOMETER1, "300");
    // An edit passes these keys on to its parents once it has seen them.
    KeyPressCounter passedOn;
    Host().installEventFilter(&passedOn);
    QSignalSpy returnPressed(Edit(IDC_POTENTIOMETER1), &QLineEdit::returnPressed);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        PressKey(IDC_POTENTIOMETER1, key);
        PressKey(IDC_REG_ADDRESS, key);
        // The same keys go to a push button as well; the device call list checked below shows it
        // did not act.
        PressKey(IDC_SET_POTENTIOMETER1, key);
    }
    // No edit reported Return or Enter.
    EXPECT_EQ(returnPressed.count(), 0);
    // Zero means each press was used up before it reached the hosting pane.
    EXPECT_EQ(passedOn.m_nPresses, 0);
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Host().isVisible());
    EXPECT_EQ(Text(IDC_POTENTIOMETER1), "300");
    EXPECT_TRUE(m_fake.Calls().empty());
}

// Ctrl+Z and Ctrl+Y work before connecting and do nothing once connected.
TEST_F(PanelFieldsTest, UndoAndRedoKeysWorkOnlyUntilConnected) {
    Type(IDC_REG_ADDRESS, "7F");
    PressKey(IDC_REG_ADDRESS, Qt::Key_Z, Qt::ControlModifier);
    const QString strUndone = Text(IDC_REG_ADDRESS);
    EXPECT_NE(strUndone, "7F");
    // The member follows the undone text as well, since undo changes the text like a keystroke.
    EXPECT_EQ(Dialog().m_strRegAddress, strUndone.toStdWString());
    PressKey(IDC_REG_ADDRESS, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(IDC_REG_ADDRESS), "7F");
    PressKey(IDC_REG_ADDRESS, Qt::Key_Z, Qt::ControlModifier);
    // An assertion, because the connected half compares against this undone state.
    ASSERT_EQ(Text(IDC_REG_ADDRESS), strUndone);

    Connect();
    // Connected, redo no longer brings "7F" back.
    PressKey(IDC_REG_ADDRESS, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(IDC_REG_ADDRESS), strUndone);
    Type(IDC_POTENTIOMETER1, "300");
    PressKey(IDC_POTENTIOMETER1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(IDC_POTENTIOMETER1), "300");
    // Connected, undo leaves both the text and the member at 300.
    EXPECT_EQ(Dialog().m_nPotentiometer1, 300);
}

TEST_F(PanelFieldsTest, CopyCutAndPasteKeysWorkOnceConnected) {
    Connect();
    // Cleared first, so the "10" read below can only come from this copy.
    QClipboard& clipboard = *QApplication::clipboard();
    clipboard.clear();
    PressOnWholeText(IDC_PIXEL_CLOCK_DIVIDER, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "10");

    // Pasting replaces all of "217" with "10", and the member follows through the change rule.
    PressOnWholeText(IDC_POTENTIOMETER2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(IDC_POTENTIOMETER2), "10");
    EXPECT_EQ(Dialog().m_nPotentiometer2, 10);

    // Cut takes "00" to the clipboard and empties both the field and the member.
    PressOnWholeText(IDC_REG_DATA, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "00");
    EXPECT_EQ(Text(IDC_REG_DATA), "");
    EXPECT_EQ(Dialog().m_strRegData, L"");
}

// Before connecting, every button and radio accepts its click, yet no handler calls the device or
// changes state.
TEST_F(PanelFieldsTest, ButtonsAndRadiosDoNothingBeforeConnection) {
    m_fake.m_registers[0x01] = 0x1F; // what a reading of the status would show
    for (const DialogControl& control : Dialog().Template().controls) {
        // Only buttons and radios are clicked; edits and labels are skipped.
        if (control.kind != ControlKind::PushButton && control.kind != ControlKind::RadioButton)
            continue;
        SCOPED_TRACE(control.nId);
        QSignalSpy clicked(Button(control.nId), &QAbstractButton::clicked);
        Click(control.nId);
        // The click reached the widget, so an empty call list means the handlers declined to act,
        // not that the clicks were lost.
        EXPECT_EQ(clicked.count(), 1); // the click landed
    }
    EXPECT_TRUE(m_fake.Calls().empty());

    // None of these moved from its starting value after every click.
    const CAcquisition& acquisition = m_frame.m_acquisition;
    EXPECT_EQ(acquisition.m_nBrightness, 0);
    EXPECT_EQ(acquisition.m_bUpdateEverySecond, 0);
    EXPECT_EQ(m_frame.m_view.m_nDisplaySize, 0);
    EXPECT_EQ(m_frame.m_view.m_nRenderingTime, 200);
    EXPECT_FALSE(m_frame.m_view.m_bTimerRunning);
    EXPECT_TRUE(m_frame.m_writes.empty());
    EXPECT_EQ(Dialog().m_nDisplaySize, 0);
    EXPECT_EQ(Dialog().m_bUpdateEverySecond, 0);
    EXPECT_EQ(Text(IDC_AUTO_UPDATE_STATE), "Auto Update Off");
    EXPECT_EQ(Text(IDC_REG_DUMP), "");
    EXPECT_EQ(Text(IDC_REG_DATA), "00");
    EXPECT_EQ(Text(IDC_PIXEL_CLOCK_DIVIDER), "10");
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");
    // "Parallel" was clicked after "High Speed": nothing moved the speed back.
    EXPECT_TRUE(Checked(IDC_SPEED_HIGH));
}

// Status values are set beforehand, so that any reading would show up in the fields or the radios.
TEST_F(PanelFieldsTest, FrameOperationsDoNothingBeforeConnection) {
    m_fake.m_registers[0x01] = 0x1F;
    m_frame.m_statusRegs[0x0C] = 0x00;
    m_frame.m_statusRegs[0x0D] = 0x08;
    // Loading the status fails unconnected, and refreshing channel 0 makes no call.
    EXPECT_FALSE(Dialog().LoadFullStatus());
    m_view.RefreshAdcChannel0();
    EXPECT_TRUE(m_fake.Calls().empty());
    EXPECT_EQ(Dialog().m_nAdcChannel0, 0);
    EXPECT_EQ(Text(IDC_TEMPERATURE), "");
    for (const int nId : RadioIds())
        EXPECT_EQ(Checked(nId), nId == IDC_BRIGHTNESS_1 || nId == IDC_DISPLAY_AUTO);
}

TEST_F(PanelFieldsTest, EveryControlCarriesAnAccessibleName) {
    // Only direct children are counted, so widgets nested inside the controls are not.
    const auto children = Dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Equal counts mean each template control built one widget and nothing extra was added.
    ASSERT_EQ(children.size(), static_cast<qsizetype>(Dialog().Template().controls.size()));
    for (const QWidget* pChild : children)
        EXPECT_FALSE(pChild->accessibleName().isEmpty())
            << pChild->metaObject()->className() << " " << pChild->objectName().toStdString();
}

// Among edits, buttons and radios, each accessible name belongs to one control.
TEST_F(PanelFieldsTest, ButtonsRadiosAndEditsHaveUniqueNames) {
    std::map<QString, int> owners;
    for (QWidget* pControl :
         ControlsOfKinds({ControlKind::Edit, ControlKind::PushButton, ControlKind::RadioButton})) {
        const int nId = pControl->objectName().toInt();
        // emplace returns false on a repeated name, and it->second then holds the id that used the
        // name first.
        const auto [it, bNew] = owners.emplace(pControl->accessibleName(), nId);
        EXPECT_TRUE(bNew) << pControl->accessibleName().toStdString() << " names both "
                          << it->second << " and " << nId;
    }
    // A sample of exact names, a control's caption or the label it belongs to.
    const std::vector<std::pair<int, QString>> named = {
        {IDC_SET_PIXEL_CLOCK_DIVIDER, "Set Pixel Clock Divider"},
        {IDC_GET_PIXEL_CLOCK_DIVIDER, "Get Pixel Clock Divider"},
        {IDC_PIXEL_CLOCK_DIVIDER, "Pixel Clock Divider"},
        {IDC_BRIGHTNESS_16, "Brightness 16"},
        {IDC_GET_ADC_CHANNEL0, "Get A to D Channel 0"},
        {IDC_WRITE_REG, "Write"},
        {IDC_SPEED_HIGH, "High Speed"}};
    for (const auto& [nId, strName] : named)
        EXPECT_EQ(Dialog().GetDlgItem(nId)->accessibleName(), strName);
}

// The tab chain visits the dialog's focusable controls in template order.
TEST_F(PanelFieldsTest, TabOrderFollowsTheTemplate) {
    const std::vector<QWidget*> expected =
        ControlsOfKinds({ControlKind::Edit, ControlKind::PushButton, ControlKind::RadioButton});
    // An assertion, because front() on an empty list would be undefined.
    ASSERT_FALSE(expected.empty());
    std::vector<QWidget*> chain;
    QWidget* pWidget = expected.front();
    // Walks the focus chain from the first expected control, keeping only the dialog's direct
    // children that take Tab focus.
    do {
        if (pWidget->parentWidget() == &Dialog() && (pWidget->focusPolicy() & Qt::TabFocus))
            chain.push_back(pWidget);
        pWidget = pWidget->nextInFocusChain();
    } while (pWidget != expected.front() && chain.size() <= expected.size());
    EXPECT_EQ(chain, expected);

    // The keyboard goes the same way.
    Edit(IDC_REG_ADDRESS)->setFocus();
    // Each Tab press moves the focus to the next control of the template.
    for (const int nNext : {IDC_REG_DATA, IDC_WRITE_REG, IDC_READ_REG, IDC_READ_ALL}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Dialog().GetDlgItem(nNext));
    }
}

TEST_F(PanelFieldsTest, DialogNeverShrinksBelowItsSizeAndFillsALargerPane) {
    // The host took the dialog's designed size when it was made.
    const CDialogProperties& host = m_view.m_wndDialogProperties;
    const DialogTemplate& dialogTemplate = Dialog().Template();
    // Converts the template's size from dialog units to pixels with the dialog's base units.
    const PixelRect designed =
        DialogRectToPixels(Dialog().BaseUnits(), 0, 0, dialogTemplate.cx, dialogTemplate.cy);
    const QSize created(designed.cx, designed.cy);
    EXPECT_EQ(QSize(host.m_nDlgWidth, host.m_nDlgHeight), created);
    // Child geometries taken before any resizing, to compare against after each one.
    std::map<QWidget*, QRect> places;
    for (QWidget* pChild : Dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        places[pChild] = pChild->geometry();

    const QSize smaller = created / 2;
    const QSize larger = created + QSize(300, 400);
    // Shrinking again after growing checks that the dialog goes back to its designed size, not to
    // the larger one.
    for (const QSize& pane : {smaller, larger, smaller}) {
        SCOPED_TRACE(testing::Message() << pane.width() << " x " << pane.height());
        m_view.resize(pane);
        EXPECT_EQ(Host().size(), pane);
        if (pane == smaller) {
            EXPECT_EQ(Dialog().size(), created); // cut off, not squeezed
            // Too small a pane leaves the dialog at its designed size, pinned at the pane's
            // top-left content corner, with the rest cut off.
            EXPECT_EQ(Dialog().pos(), Host().contentsRect().topLeft());
        } else {
            // A larger pane is filled by the dialog.
            EXPECT_EQ(Dialog().geometry(), Host().contentsRect());
        }
        // The children keep their places whatever the pane size.
        for (const auto& [pChild, place] : places)
            EXPECT_EQ(pChild->geometry(), place) << pChild->objectName().toStdString();
        // The pane never gains scroll bars or a scroll area.
        EXPECT_TRUE(m_view.findChildren<QScrollBar*>().isEmpty());
        EXPECT_TRUE(m_view.findChildren<QScrollArea*>().isEmpty());
    }
}

TEST_F(PanelFieldsTest, ClickingARadioClearsOnlyTheOthersOfItsGroup) {
    // One radio selected in every group, so that a stray clearing shows.
    for (const std::vector<int>& group : kRadioGroups)
        Dialog().CheckRadioButton(group.front(), group.back(), group.back());
    // Checks every radio in turn. Each click must check that radio, clear the rest of its group
    // and leave every other group exactly as it was.
    for (const std::vector<int>& group : kRadioGroups) {
        for (const int nClicked : group) {
            SCOPED_TRACE(nClicked);
            std::map<int, bool> before;
            for (const int nId : RadioIds())
                before[nId] = Checked(nId);
            Click(nClicked);
            // The group's ids, for a quick membership test below.
            const std::set<int> members(group.begin(), group.end());
            for (const int nId : RadioIds()) {
                if (nId == nClicked)
                    EXPECT_TRUE(Checked(nId));
                else if (members.count(nId) != 0)
                    EXPECT_FALSE(Checked(nId)) << "radio " << nId;
                else
                    EXPECT_EQ(Checked(nId), before[nId]) << "radio " << nId;
            }
        }
    }
}

} // namespace
