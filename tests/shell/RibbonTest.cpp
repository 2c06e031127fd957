// The ribbon at the top of the main frame: its tab, groups and buttons as the
// operator sees them, clicked as the operator does, against the scripted fake
// library; and the pictures built into the program.
#include "FakeTorv.h"
#include "MainFrame.h"
#include "ShellImages.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// nStripId and nImage say which strip and which place in it RibbonImage takes the button's picture
// from. "Getting Data" has no strip of its own and uses places 4 and 5 of strip 208.
struct ButtonCase {
    int nId;
    const char* szCaption;
    const char* szDescription;
    int nStripId;
    int nImage;
};

// One ribbon group: its id, its caption and its buttons in the order shown.
struct GroupCase {
    int nId;
    const char* szCaption;
    std::vector<ButtonCase> buttons;
};

// The groups are listed left to right and each group's buttons in their shown order, which is not
// the order of their ids. For example, Auto Update (215) comes before Pattern Generator (213).
// Several tests match groups and buttons to this list by position.
const std::vector<GroupCase> kExpectedGroups = {
    {202,
     "Driver",
     {{203, "Init.", "Driver Initialization", 202, 0},
      {204, "Uninit.", "Driver Uninitialization", 202, 1}}},
    {205,
     "USB Device",
     {{206, "Open", "Open USB Device", 205, 0}, {207, "Close", "Close USB Device", 205, 1}}},
    {208,
     "Device Actions",
     {{209, "Write Files", "Write Images Data to Files", 208, 0},
      {210, "Read File", "Read Images Data from File", 208, 1},
      {211, "Start Capture", "Start captures an Images", 208, 2},
      {212, "Stop Capture", "Stops Image acquisition", 208, 3},
      {215, "Auto Update", "Auto update Device Status every 10 sec.", 208, 7},
      {213, "Pattern Generator", "On/Off Pattern Generator", 208, 6},
      {214, "Oscilloscope", "On/Off Oscilloscope Data Presentation Mode", 208, 8}}},
    {220,
     "Getting Data",
     {{221, "Image by Image", "Getting Data from Device Image by Image", 208, 4},
      {222, "All Ready Data", "Getting all ready Data from Device", 208, 5}}},
    {363,
     "Sensor",
     {{362, "Pixel Statistics",
       "Every pixel's mean, noise and defects, the histogram and the line means' spectrum", 363, 0},
      {364, "Characterise…",
       "System gain, dark noise, saturation, linearity and non-uniformity by photon transfer", 363,
       1}}},
    {375,
     "Settings",
     {{376, "Save Settings…",
       "Save the sensor's modes and values, the display and the fetch mode to a settings file", 375,
       0},
      {377, "Load Settings…",
       "Set the device, the display and the fetch mode from a settings file, and say what the "
       "device did not take",
       375, 1}}},
    {372,
     "Recording",
     {{373, "Open Recording…",
       "Play a recording's files through the line image, the oscilloscope and the statistics, in "
       "place of the device",
       372, 0},
      {374, "Close Recording", "Stop playing the recording and return to the device as it was", 372,
       1}}},
    {361,
     "Files",
     {{360, "Recording Folder…", "Choose the folder that recordings and captures to file go to",
       361, 0}}},
    {358,
     "About",
     {{359, "About", "Display program information, version number and copyright", 358, 0}}},
};

// The icon is rendered at RIBBON_IMAGE_SIZE square and compared pixel for pixel with the expected
// strip picture.
QImage ButtonPicture(const QToolButton* pButton) {
    return pButton->icon().pixmap(RIBBON_IMAGE_SIZE, RIBBON_IMAGE_SIZE).toImage();
}

// The contrast of two colours as accessibility guidelines rate it: 1 for none,
// 21 for black on white.
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each channel, from 0 to 1, is made linear and then weighted. The weights
    // add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Larger over smaller, so the order of the arguments does not matter. White on black gives (1
    // + 0.05) / (0 + 0.05) = 21; a colour on itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text in an area of a picture: the area's most common colour is taken as the
// background, its pixel that stands out most from it as the text.
struct TextColours {
    QColor background;
    QColor text;
};

// The area is inclusive at both edges, as QRect's bottom() and right() are. Pixels are counted by
// exact RGB value.
TextColours TextColoursIn(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    TextColours colours;
    // On equal counts, max_element keeps the first, so the colour with the lower QRgb in map order
    // wins.
    colours.background = QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    // The text starts as the background, so an area of one colour yields a contrast of 1. The
    // strict '>' keeps the first of equally contrasting pixels.
    colours.text = colours.background;
    for (const auto& [dwPixel, nCount] : counts)
        if (Contrast(QColor::fromRgb(dwPixel), colours.background) >
            Contrast(colours.text, colours.background))
            colours.text = QColor::fromRgb(dwPixel);
    return colours;
}

// A dark theme as desktops set one on Fusion.
QPalette DarkPalette() {
    // QPalette(button, window): both are set to the same dark grey, and the text roles become
    // white.
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    for (const auto& [role, colour] : {std::pair{QPalette::WindowText, QColor(Qt::white)},
                                      {QPalette::Base, QColor(0x2A, 0x2A, 0x2A)},
                                      {QPalette::Text, QColor(Qt::white)},
                                      {QPalette::ButtonText, QColor(Qt::white)},
                                      {QPalette::Highlight, QColor(0x2A, 0x82, 0xDA)},
                                      {QPalette::HighlightedText, QColor(Qt::white)}})
        dark.setColor(role, colour);
    // Disabled text is mid grey, so greyed commands differ from active ones on the dark
    // background.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return dark;
}

} // namespace

class RibbonTest : public ::testing::Test {
protected:
    // Finds the ribbon button whose default action is the frame's action for nId. Returns nullptr
    // when no button in any group carries it.
    QToolButton* Button(int nId) const {
        for (const CRibbonGroup* pGroup : Ribbon().Groups())
            for (QToolButton* pButton : pGroup->Buttons())
                if (pButton->defaultAction() == m_frame.CommandButton(nId))
                    return pButton;
        return nullptr;
    }
    const CRibbonBar& Ribbon() const { return m_frame.m_wndRibbon; }
    const CRibbonGroup* Group(int nId) const {
        for (const CRibbonGroup* pGroup : Ribbon().Groups())
            if (pGroup->Id() == nId)
                return pGroup;
        return nullptr;
    }
    // processEvents lets the resize and the ribbon's new layout, with its collapsing, take effect.
    // The assert stops the test if the window system kept another width, since every later check
    // depends on it.
    void ShowAtWidth(int nWidth) {
        m_frame.resize(nWidth, 768);
        QCoreApplication::processEvents();
        ASSERT_EQ(m_frame.width(), nWidth);
    }
    // The widget's rectangle in frame coordinates, for comparison with the frame's width.
    QRect OnFrame(const QWidget* pWidget) const {
        return {pWidget->mapTo(&m_frame, QPoint(0, 0)), pWidget->size()};
    }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

// The ribbon is the frame's menu widget, with exactly one tab (id 201), and its groups carry the
// expected ids and captions in order.
TEST_F(RibbonTest, StandsAboveThePanesWithOneTabAndItsGroupsInOrder) {
    EXPECT_EQ(m_frame.menuWidget(), &m_frame.m_wndRibbon);
    ASSERT_EQ(Ribbon().TabBar()->count(), 1);
    EXPECT_EQ(Ribbon().TabBar()->tabText(0), "Test Commands");
    EXPECT_EQ(Ribbon().TabId(0), 201);

    ASSERT_EQ(Ribbon().Groups().size(), kExpectedGroups.size());
    for (std::size_t i = 0; i < kExpectedGroups.size(); ++i) {
        EXPECT_EQ(Ribbon().Groups()[i]->Id(), kExpectedGroups[i].nId);
        EXPECT_EQ(Ribbon().Groups()[i]->Caption(), kExpectedGroups[i].szCaption);
    }
}

// Every command stays in reach at the narrow screens' width and the window's
// first size: its button shown on the frame, or its group collapsed into a
// button on the frame whose menu holds the command.
TEST_F(RibbonTest, EveryCommandIsInReachAt1024And1280Pixels) {
    // The frame is shown, since isVisible is false for every widget of an unshown window.
    m_frame.show();
    for (int nWidth : {1024, 1280}) {
        ShowAtWidth(nWidth);
        for (const GroupCase& group : kExpectedGroups)
            for (const ButtonCase& button : group.buttons) {
                SCOPED_TRACE(std::to_string(nWidth) + " " + button.szCaption);
                const CRibbonGroup* pGroup = Group(group.nId);
                // A collapsed group hides its buttons, so the command is reached through the
                // group's collapsed button.
                const QToolButton* pShown =
                    pGroup->IsCollapsed() ? pGroup->CollapsedButton() : Button(button.nId);
                EXPECT_TRUE(pShown->isVisible());
                // right() is the last pixel column, so width - 1 means the whole control lies
                // inside the frame.
                EXPECT_LE(OnFrame(pShown).right(), m_frame.width() - 1);
                if (pGroup->IsCollapsed()) {
                    EXPECT_TRUE(
                        pShown->menu()->actions().contains(m_frame.CommandButton(button.nId)));
                }
            }
    }
    // The loop ends at 1280, so this checks that width: the four device groups, Getting Data (220)
    // among them, stay expanded.
    for (int nId : {IDR_RIBBON_DRIVER, IDR_RIBBON_USB_DEVICE, IDR_RIBBON_DEVICE_ACTIONS, 220})
        EXPECT_FALSE(Group(nId)->IsCollapsed()) << "the device's groups expanded at 1280: " << nId;
}

// Narrowing collapses groups from the right, and only as many as needed;
// widening expands them again.
TEST_F(RibbonTest, GroupsCollapseFromTheRightWhenNarrowAndExpandWhenWide) {
    m_frame.show();
    ShowAtWidth(1920);
    for (const CRibbonGroup* pGroup : Ribbon().Groups()) {
        EXPECT_FALSE(pGroup->IsCollapsed()) << pGroup->Caption().toStdString();
        EXPECT_FALSE(pGroup->CollapsedButton()->isVisible());
    }

    // 800 pixels is narrower than the expanded groups need, so at least one group collapses.
    ShowAtWidth(800);
    const std::vector<CRibbonGroup*>& groups = Ribbon().Groups();
    const auto firstCollapsed = std::find_if(groups.begin(), groups.end(),
                                             [](auto* pGroup) { return pGroup->IsCollapsed(); });
    ASSERT_NE(firstCollapsed, groups.end()) << "800 pixels hold not every group expanded";
    // The groups from the first collapsed one to the last are all collapsed. None to the left of
    // it are, and the first group never is.
    EXPECT_TRUE(std::all_of(firstCollapsed, groups.end(), [](auto* pGroup) {
        return pGroup->IsCollapsed();
    })) << "collapsed from the right";
    EXPECT_FALSE(groups.front()->IsCollapsed());
    for (auto it = firstCollapsed; it != groups.end(); ++it) {
        EXPECT_TRUE((*it)->CollapsedButton()->isVisible());
        EXPECT_FALSE((*it)->Buttons().front()->isVisible());
    }
    const CRibbonGroup* pFirst = *firstCollapsed;
    EXPECT_LE(OnFrame(groups.back()).right(), m_frame.width() - 1);
    // WidthWhen(false) minus WidthWhen(true) is what expanding the first collapsed group would
    // add. Added to the last group's right edge, it passes the frame's edge, so no group is
    // collapsed that could have stayed expanded.
    EXPECT_GT(OnFrame(groups.back()).right() + pFirst->WidthWhen(false) - pFirst->WidthWhen(true),
              m_frame.width() - 1)
        << "the first collapsed group would not have fitted expanded";

    ShowAtWidth(1920);
    for (const CRibbonGroup* pGroup : groups) {
        EXPECT_FALSE(pGroup->IsCollapsed()) << pGroup->Caption().toStdString();
        EXPECT_TRUE(pGroup->Buttons().front()->isVisible());
    }
}

// The collapsed group's button is named and pictured as its group, and its
// menu holds the very actions of the buttons: enabling, check marks and the
// commands themselves are theirs.
TEST_F(RibbonTest, CollapsedGroupMenuHoldsTheGroupsOwnCommands) {
    m_frame.show();
    ShowAtWidth(1920);
    // The height is measured wide and compared at 400 pixels, where Device Actions collapses.
    const int nRibbonHeight = Ribbon().height();
    ShowAtWidth(400);
    EXPECT_EQ(Ribbon().height(), nRibbonHeight) << "the ribbon keeps its height";
    const CRibbonGroup* pActions = Group(IDR_RIBBON_DEVICE_ACTIONS);
    ASSERT_TRUE(pActions->IsCollapsed());
    const QToolButton* pCollapsed = pActions->CollapsedButton();
    EXPECT_EQ(pCollapsed->accessibleName(), "Device Actions");
    EXPECT_EQ(pCollapsed->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), "Device Actions");
    // The collapsed button shows the first picture of its group's own strip.
    EXPECT_EQ(pCollapsed->icon().pixmap(32, 32).toImage(),
              RibbonImage(IDR_RIBBON_DEVICE_ACTIONS, 0).toImage());
    EXPECT_EQ(pCollapsed->popupMode(), QToolButton::InstantPopup);

    // The menu holds the buttons' own action objects in the same order, not copies. Enabling,
    // checks and triggers are therefore shared.
    QList<QAction*> expected;
    for (const QToolButton* pButton : pActions->Buttons())
        expected.push_back(pButton->defaultAction());
    const QList<QAction*> menu = pCollapsed->menu()->actions();
    EXPECT_EQ(menu, expected);

    // Read File's action is disabled, so it is greyed both in the menu and on its button.
    QAction* pReadFile = m_frame.CommandButton(ID_READ_FILE);
    EXPECT_FALSE(pReadFile->isEnabled()) << "greyed in the menu as on its button";
    m_fake.ClearCalls();
    // Triggering the action, as a menu entry does, runs the command. The library's first call is
    // the start.
    m_frame.CommandButton(ID_START_CAPTURE)->trigger();
    ASSERT_FALSE(m_fake.Calls().empty());
    EXPECT_EQ(m_fake.Calls().front(), "TORVStart()");
    m_frame.CommandButton(ID_OSCILLOSCOPE)->trigger();
    EXPECT_EQ(m_frame.m_bOscilloscope, 1);
    EXPECT_TRUE(Button(ID_OSCILLOSCOPE)->isChecked()) << "the button shows the menu's check";
}

// A command's key still runs it while its button is hidden in a collapsed group.
TEST_F(RibbonTest, ShortcutsWorkWhileTheirGroupIsCollapsed) {
    m_frame.show();
    m_frame.activateWindow();
    // The window must be active for the key to reach the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    ShowAtWidth(1024);
    // At 1024 pixels the Sensor group is collapsed, so its button is hidden.
    ASSERT_TRUE(Group(IDR_RIBBON_SENSOR)->IsCollapsed());
    // Ctrl+Shift+S, sent to the view, still opens the pixel statistics window.
    QTest::keyClick(&m_frame.m_wndView, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(m_frame.PixelStatsWindow(), nullptr);
    EXPECT_TRUE(m_frame.PixelStatsWindow()->isVisible());
}

TEST_F(RibbonTest, EveryButtonShowsItsCaptionDescriptionAndPicture) {
    // Groups are matched to kExpectedGroups by position, as the first test checks their order.
    for (std::size_t i = 0; i < kExpectedGroups.size(); ++i) {
        const std::vector<ButtonCase>& expected = kExpectedGroups[i].buttons;
        const std::vector<QToolButton*>& buttons = Ribbon().Groups()[i]->Buttons();
        ASSERT_EQ(buttons.size(), expected.size()) << kExpectedGroups[i].szCaption;
        for (std::size_t j = 0; j < expected.size(); ++j) {
            const ButtonCase& button = expected[j];
            SCOPED_TRACE(button.szCaption);
            const QToolButton* pButton = buttons[j];
            ASSERT_NE(m_frame.CommandButton(button.nId), nullptr);
            EXPECT_EQ(pButton->defaultAction(), m_frame.CommandButton(button.nId));
            // Captions of more than one word may wrap onto two lines, so the newline is compared
            // as a space.
            EXPECT_EQ(pButton->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
                      button.szCaption)
                << "a caption of more words on two lines";
            EXPECT_EQ(pButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            // The tooltip is rich text: the caption in bold, then the description on the next
            // line.
            EXPECT_EQ(
                pButton->toolTip(),
                QStringLiteral("<b>%1</b><br>%2").arg(button.szCaption, button.szDescription));
            EXPECT_EQ(pButton->iconSize(), QSize(32, 32));
            const QImage picture = ButtonPicture(pButton);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(32, 32));
            // Each button's picture must equal its place in its strip, as RibbonImage gives it.
            EXPECT_EQ(picture, RibbonImage(button.nStripId, button.nImage).toImage())
                << "the picture at its place in the strip";
        }
    }
}

TEST_F(RibbonTest, CheckableButtonsShowTheirStateAfterClicking) {
    // Exactly these six ids are checkable: Write Files, Pattern Generator, Oscilloscope, Auto
    // Update and the two fetch modes.
    const std::vector<int> checkable = {209, 213, 214, 215, 221, 222};
    for (const GroupCase& group : kExpectedGroups)
        for (const ButtonCase& button : group.buttons)
            EXPECT_EQ(Button(button.nId)->isCheckable(),
                      std::count(checkable.begin(), checkable.end(), button.nId) == 1)
                << button.nId;

    // Each of these toggles on one click and off on the next.
    for (int nId : {ID_PATTERN_GENERATOR, ID_OSCILLOSCOPE, ID_AUTO_UPDATE, ID_WRITE_FILES}) {
        Button(nId)->click();
        EXPECT_TRUE(Button(nId)->isChecked()) << nId;
        Button(nId)->click();
        EXPECT_FALSE(Button(nId)->isChecked()) << nId;
    }

    // The two fetch modes exclude each other. Clicking the checked one again leaves it checked.
    EXPECT_TRUE(Button(ID_ALL_READY_DATA)->isChecked()) << "the mode at start";
    Button(ID_IMAGE_BY_IMAGE)->click();
    EXPECT_TRUE(Button(ID_IMAGE_BY_IMAGE)->isChecked());
    EXPECT_FALSE(Button(ID_ALL_READY_DATA)->isChecked());
    Button(ID_IMAGE_BY_IMAGE)->click();
    EXPECT_TRUE(Button(ID_IMAGE_BY_IMAGE)->isChecked()) << "the chosen mode stays checked";
}

// Read File starts disabled. A click on it calls nothing in the library.
TEST_F(RibbonTest, ReadFileIsGreyedAndDoesNothing) {
    QToolButton* pReadFile = Button(ID_READ_FILE);
    EXPECT_FALSE(pReadFile->isEnabled());
    m_fake.ClearCalls();
    pReadFile->click();
    EXPECT_TRUE(m_fake.Calls().empty());
}

TEST_F(RibbonTest, ClickingAButtonRunsItsCommand) {
    // Each click is checked only against the first library call it makes, since some commands make
    // more.
    const std::pair<int, std::string> cases[] = {
        {ID_DRIVER_INIT, "TORVInitialize()"},
        {ID_DRIVER_UNINIT, "TORVUninitialize()"},
        {ID_USB_OPEN, "TORVOpen()"},
        {ID_USB_CLOSE, "TORVClose()"},
        {ID_START_CAPTURE, "TORVStart()"},
        {ID_STOP_CAPTURE, "TORVStop()"},
        {ID_PATTERN_GENERATOR, "TORVSetPatternGenerator(1)"},
    };
    for (const auto& [nId, strCall] : cases) {
        m_fake.ClearCalls();
        Button(nId)->click();
        ASSERT_FALSE(m_fake.Calls().empty()) << nId;
        EXPECT_EQ(m_fake.Calls().front(), strCall);
    }
    // These three change only frame state. Oscilloscope and Auto Update set their flags, and Write
    // Files arms recording.
    Button(ID_OSCILLOSCOPE)->click();
    EXPECT_EQ(m_frame.m_bOscilloscope, 1);
    Button(ID_AUTO_UPDATE)->click();
    EXPECT_EQ(m_frame.m_bAutoUpdate, 1);
    Button(ID_WRITE_FILES)->click();
    EXPECT_EQ(m_frame.m_nRecordState, RECORD_ARMED);
    // A second click turns Write Files off again, as the toggle test shows, before the fetch mode
    // is changed.
    Button(ID_WRITE_FILES)->click();
    Button(ID_IMAGE_BY_IMAGE)->click();
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
}

TEST_F(RibbonTest, AboutButtonAsksTheApplicationForTheAboutBox) {
    // With m_onAbout still empty, a click does nothing and does not fail.
    Button(ID_RIBBON_ABOUT)->click(); // nothing set yet: nothing happens
    int nAsked = 0;
    m_frame.m_onAbout = [&nAsked] { ++nAsked; };
    Button(ID_RIBBON_ABOUT)->click();
    EXPECT_EQ(nAsked, 1);
}

// Every group has an enabled option button. Clicking it calls no library function, does not ask
// for About and leaves the fetch mode as it was at start.
TEST_F(RibbonTest, OptionButtonsDoNothing) {
    int nAsked = 0;
    m_frame.m_onAbout = [&nAsked] { ++nAsked; };
    m_fake.ClearCalls();
    for (const CRibbonGroup* pGroup : Ribbon().Groups()) {
        ASSERT_NE(pGroup->OptionButton(), nullptr) << pGroup->Id();
        EXPECT_TRUE(pGroup->OptionButton()->isEnabled());
        pGroup->OptionButton()->click();
    }
    EXPECT_TRUE(m_fake.Calls().empty());
    EXPECT_EQ(nAsked, 0);
    EXPECT_TRUE(Button(ID_ALL_READY_DATA)->isChecked());
    EXPECT_FALSE(Button(ID_IMAGE_BY_IMAGE)->isChecked());
}

// Every descendant widget of the ribbon, down to its tab bar and labels, must have a name for
// screen readers.
TEST_F(RibbonTest, EveryRibbonControlHasAnAccessibleName) {
    for (const QWidget* pWidget : Ribbon().findChildren<QWidget*>())
        EXPECT_FALSE(pWidget->accessibleName().isEmpty())
            << pWidget->metaObject()->className() << " " << pWidget->objectName().toStdString()
            << " " << pWidget->toolTip().toStdString();
}

TEST_F(RibbonTest, ToolTipOpensAfterItsDelayNarrowWithTheCaptionAsTitle) {
    m_frame.show();
    CRibbonToolTip& tip = m_frame.m_wndRibbon.ToolTip();
    QToolButton* pButton = Button(ID_OSCILLOSCOPE);

    // Entering the button starts the ribbon's own 900 ms delay, and the tip is not shown yet.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(pButton, &enter);
    EXPECT_TRUE(tip.DelayTimer().isActive());
    EXPECT_EQ(tip.DelayTimer().interval(), 900);
    EXPECT_FALSE(tip.isVisible()) << "not before the delay";
    // A ToolTip help event is swallowed, so Qt's tooltip never opens beside the ribbon's.
    QHelpEvent helpAsked(QEvent::ToolTip, QPoint(5, 5), pButton->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(pButton, &helpAsked);
    EXPECT_FALSE(QToolTip::isVisible()) << "Qt's own tooltip does not open";

    // ShowFor shows the tip at once, without waiting for the delay.
    tip.ShowFor(pButton);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), "<b>Oscilloscope</b><br>On/Off Oscilloscope Data Presentation Mode");
    EXPECT_EQ(tip.margin(), 2);
    // The tip is at most 180 pixels wide, so this description wraps past two lines of the font.
    // The tip opens below the button.
    EXPECT_LE(tip.width(), 180);
    EXPECT_GT(tip.height(), 2 * tip.fontMetrics().height()) << "the description wraps";
    EXPECT_GE(tip.y(), pButton->mapToGlobal(QPoint(0, pButton->height())).y()) << "below";

    // Leaving hides the tip and stops a pending delay.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pButton, &leave);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.DelayTimer().isActive());
}

// The window icon offers both the 32 and the 16 pixel sizes.
TEST_F(RibbonTest, FrameCarriesTheProgramIcon) {
    const QList<QSize> sizes = m_frame.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

// Each strip holds exactly nCount pictures of 32 pixels with alpha. None equals any other, across
// all strips, and places nCount and -1 give a null picture.
TEST(ShellImages, StripsHoldOnePictureForEachOfTheirButtonsAllDifferent) {
    const std::pair<int, int> strips[] = {{202, 2}, {205, 2}, {208, 9}, {358, 1}};
    std::vector<QImage> seen;
    for (const auto& [nStripId, nCount] : strips) {
        for (int i = 0; i < nCount; ++i) {
            const QPixmap picture = RibbonImage(nStripId, i);
            ASSERT_EQ(picture.size(), QSize(32, 32)) << nStripId << " " << i;
            EXPECT_TRUE(picture.hasAlphaChannel());
            for (const QImage& earlier : seen)
                EXPECT_NE(picture.toImage(), earlier) << nStripId << " " << i;
            seen.push_back(picture.toImage());
        }
        EXPECT_TRUE(RibbonImage(nStripId, nCount).isNull()) << nStripId;
        EXPECT_TRUE(RibbonImage(nStripId, -1).isNull()) << nStripId;
    }
    EXPECT_TRUE(RibbonImage(220, 0).isNull()) << "that group has no strip of its own";
}

// The pane strip is 32 by 16 and holds two 16 pixel pictures side by side, in the order of the
// pane ids from IDR_PANE_INFORMATION. For example, IDR_PANE_PROPERTIES starts at x = 16 if it is
// the next id.
TEST(ShellImages, PaneImagesLeavePureGreenTransparent) {
    const QImage strip(QStringLiteral(":/images/bitmap_130.png"));
    ASSERT_EQ(strip.size(), QSize(32, 16));
    for (int nPane : {IDR_PANE_INFORMATION, IDR_PANE_PROPERTIES}) {
        const QImage image = PaneImage(nPane).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(16, 16)) << nPane;
        const int nLeft = (nPane - IDR_PANE_INFORMATION) * 16;
        int nGreen = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool bGreen = strip.pixel(nLeft + x, y) == qRgb(0, 255, 0);
                nGreen += bGreen;
                // Pure green pixels must become fully transparent and all others fully opaque.
                EXPECT_EQ(qAlpha(image.pixel(x, y)), bGreen ? 0 : 255) << x << "," << y;
            }
        // The counts keep the check from passing on a picture that is all green or has no green.
        EXPECT_GT(nGreen, 0) << nPane;
        EXPECT_LT(nGreen, 16 * 16) << nPane;
    }
    // These ids give a null picture.
    EXPECT_TRUE(PaneImage(4002).isNull());
    EXPECT_TRUE(PaneImage(3999).isNull());
}

// Where the ribbon shows text, and whether it reads: enough contrast, and a
// background as dark or as light as the theme.
void ExpectCaptionsRead(CMainFrame& frame, bool bDark) {
    const CRibbonBar& ribbon = frame.m_wndRibbon;
    const QLabel* pCaption = ribbon.findChild<QLabel*>(QStringLiteral("ribbonGroupCaption"));
    ASSERT_NE(pCaption, nullptr);
    // The caption area is taken from the Open button.
    const QToolButton* pOpen = nullptr;
    for (const QToolButton* pButton : ribbon.findChildren<QToolButton*>())
        if (pButton->defaultAction() == frame.CommandButton(ID_USB_OPEN))
            pOpen = pButton;
    ASSERT_NE(pOpen, nullptr);
    const auto onRibbon = [&ribbon](const QWidget* pWidget, QRect area) {
        return area.translated(pWidget->mapTo(&ribbon, QPoint(0, 0)));
    };
    // A command's caption is under its picture.
    const QRect openCaption(0, 2 + CRibbonBar::kImageSize + 2, pOpen->width(),
                            pOpen->height() - CRibbonBar::kImageSize - 6);
    const struct {
        const char* szPlace;
        QRect area;
    } places[] = {
        {"tab", onRibbon(ribbon.TabBar(), ribbon.TabBar()->tabRect(0))},
        {"group caption", onRibbon(pCaption, pCaption->rect())},
        {"command caption", onRibbon(pOpen, openCaption)},
    };
    // The ribbon is rendered once, and every place is measured in that image, in ribbon
    // coordinates.
    const QImage image = frame.m_wndRibbon.grab().toImage();
    for (const auto& place : places) {
        SCOPED_TRACE(place.szPlace);
        const TextColours colours = TextColoursIn(image, place.area);
        // A contrast of 4.5 to 1 is required between the text and its background.
        EXPECT_GE(Contrast(colours.text, colours.background), 4.5)
            << colours.text.name().toStdString() << " on "
            << colours.background.name().toStdString();
        // A lightness below 128 counts as a dark background, and it must match the theme.
        EXPECT_EQ(colours.background.lightness() < 128, bDark)
            << colours.background.name().toStdString();
    }
}

// The ribbon in the theme the program starts under, light or dark.
TEST(RibbonColours, CaptionsStandOutFromTheirBackgroundUnderALightAndADarkTheme) {
    // The application's style and palette are saved so that later tests in the same program run
    // under the ones they started with.
    const QString strStyle = QApplication::style()->name();
    const QPalette before = QApplication::palette();
    QApplication::setStyle(QStringLiteral("Fusion"));
    const struct {
        const char* szTheme;
        QPalette palette;
        bool bDark;
    } themes[] = {{"light", QApplication::style()->standardPalette(), false},
                  {"dark", DarkPalette(), true}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.szTheme);
        QApplication::setPalette(theme.palette);
        // The frame is made after the palette is set, so it is built in that theme.
        CFakeTorv fake;
        CMainFrame frame(fake.Api());
        frame.resize(1280, 768);
        frame.show();
        QCoreApplication::processEvents();
        ExpectCaptionsRead(frame, theme.bDark);
    }
    // An ASSERT inside ExpectCaptionsRead only returns from that helper, so this restore is
    // reached even when a check fails.
    QApplication::setPalette(before);
    QApplication::setStyle(strStyle);
}
