// The customise sheet from the ribbon's context menu, the shortcuts the
// operator gives the commands there, and their keeping between runs. Every
// frame here keeps its settings in a temporary folder.
#include "CommandBarsState.h"
#include "FakeTorv.h"
#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the item texts in row order; an empty list gives an empty QStringList.
QStringList Texts(const QListWidget* pList) {
    QStringList texts;
    for (int i = 0; i < pList->count(); ++i)
        texts << pList->item(i)->text();
    return texts;
}

// Every frame of these tests that the operator closes saves its command bars:
// none of them may reach the real user's settings, whichever test runs first.
class TemporaryUserSettings : public ::testing::Environment {
public:
    // Runs once, before any test, and points QSettings' native user scope into a temporary folder
    // for the whole run. The folder is removed when the environment is destroyed.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};
// Registering at static initialisation makes the environment active before the first test runs.
// Google Test then owns the object, and the pointer is kept only for that side effect.
[[maybe_unused]] ::testing::Environment* const g_pTemporaryUserSettings =
    ::testing::AddGlobalTestEnvironment(new TemporaryUserSettings);

class CustomizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder of its own, replacing the run-wide one, so settings saved by one
        // test's frames are never read by the next.
        ASSERT_TRUE(m_settingsFolder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
        m_pFrame = NewFrame();
    }

    std::unique_ptr<CMainFrame> NewFrame() {
        // The files folder is set, with a trailing slash, before every frame is built, so the
        // frame made by Restart uses it too.
        g_strAppFolder = QDir(m_filesFolder.path()).absolutePath().toStdString() + "/";
        return std::make_unique<CMainFrame>(m_fake.Api());
    }
    // The operator closes the frame and starts the program again.
    void Restart() {
        // Closing the frame, rather than only destroying it, is what makes it save its command
        // bars; see the test that resets the frame without closing it.
        m_pFrame->close();
        m_pFrame = NewFrame();
    }
    void ShowFrame() {
        m_pFrame->show();
        m_pFrame->activateWindow();
        // The window must be active, with focus on the view, for key clicks on the view to reach
        // window-wide shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
        m_pFrame->m_wndView.setFocus();
    }
    // Presses key on the view, as the operator would, and counts the calls of
    // szFunction it makes.
    int CallsOnKey(QKeyCombination key, const char* szFunction) {
        // Calls made before the key press are cleared, so the count covers this one press only.
        m_fake.ClearCalls();
        QTest::keyClick(&m_pFrame->m_wndView, key.key(), key.keyboardModifiers());
        return m_fake.CallCount(szFunction);
    }
    static void SelectCommand(CCustomizeDialog& dialog, const QString& strCategory,
                              const QString& strCommand) {
        // The category is chosen first because it decides which commands KeyCommands lists.
        dialog.KeyCategory()->setCurrentText(strCategory);
        const QList<QListWidgetItem*> items =
            dialog.KeyCommands()->findItems(strCommand, Qt::MatchExactly);
        // The name must match exactly one item. Because this is a void function, a failed ASSERT
        // returns only from this helper, and the test then carries on.
        ASSERT_EQ(items.size(), 1) << strCommand.toStdString();
        dialog.KeyCommands()->setCurrentItem(items[0]);
    }
    // The key is handed to the sheet as if typed and then the Assign button is pressed; a refused
    // key shows its reason in KeyMessage.
    static void Assign(CCustomizeDialog& dialog, QKeySequence key) {
        dialog.NewKey()->setKeySequence(key);
        dialog.AssignButton()->click();
    }

    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_filesFolder;
    CFakeTorv m_fake;
    std::unique_ptr<CMainFrame> m_pFrame;
};

TEST_F(CustomizeTest, RibbonMenuOpensTheModalSheetWithItsPagesAndCategories) {
    QAction* pCustomize = nullptr;
    // The ribbon's Customize action is found by its data ID_CUSTOMIZE; if more than one matches,
    // the last one is kept.
    for (QAction* pAction : m_pFrame->m_wndRibbon.actions())
        if (pAction->data().toInt() == ID_CUSTOMIZE)
            pCustomize = pAction;
    ASSERT_NE(pCustomize, nullptr);
    EXPECT_EQ(pCustomize->text(), "Customize...");
    EXPECT_EQ(m_pFrame->m_wndRibbon.contextMenuPolicy(), Qt::ActionsContextMenu);

    QStringList pages, categories, allCommands;
    bool bModal = false;
    // trigger() below blocks while the modal sheet runs its own event loop. This zero-delay timer
    // therefore fires inside that loop, reads the sheet, and rejects it so that trigger() can
    // return.
    QTimer::singleShot(0, [&] {
        auto* pDialog = dynamic_cast<CCustomizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        bModal = pDialog->isModal();
        for (int i = 0; i < pDialog->Pages()->count(); ++i)
            pages << pDialog->Pages()->tabText(i);
        categories = Texts(pDialog->Categories());
        // Selecting "All Commands" fills CategoryCommands with every command, in the order checked
        // below.
        pDialog->Categories()->setCurrentRow(categories.indexOf("All Commands"));
        allCommands = Texts(pDialog->CategoryCommands());
        pDialog->reject();
    });
    pCustomize->trigger();

    // The values are checked only after trigger() returns, because the ASSERT inside the lambda
    // can end only the lambda.
    EXPECT_TRUE(bModal);
    EXPECT_EQ(pages, (QStringList{"Commands", "Keyboard", "Options"}));
    EXPECT_EQ(categories,
              (QStringList{"Driver", "USB Device", "Device Actions", "Getting Data", "Sensor",
                           "Settings", "Recording", "Files", "About", "All Commands",
                           "Built-in Menus", "New Menu"}));
    EXPECT_EQ(allCommands,
              (QStringList{"Init.", "Uninit.", "Open", "Close", "Write Files", "Read File",
                           "Start Capture", "Stop Capture", "Auto Update", "Pattern Generator",
                           "Oscilloscope", "Image by Image", "All Ready Data",
                           "Pixel Statistics", "Characterise…", "Save Settings…",
                           "Load Settings…", "Open Recording…", "Close Recording",
                           "Recording Folder…", "About"}));
}

TEST_F(CustomizeTest, EveryControlOfTheSheetHasAnAccessibleName) {
    const auto pDialog = m_pFrame->CreateCustomizeDialog();
    // Only buttons, combo boxes, lists, key sequence edits and tab widgets are checked; the class
    // name in the message shows which one lacks a name.
    for (const QWidget* pWidget : pDialog->findChildren<QWidget*>()) {
        if (qobject_cast<const QAbstractButton*>(pWidget) ||
            qobject_cast<const QComboBox*>(pWidget) || qobject_cast<const QListWidget*>(pWidget) ||
            qobject_cast<const QKeySequenceEdit*>(pWidget) ||
            qobject_cast<const QTabWidget*>(pWidget)) {
            EXPECT_FALSE(pWidget->accessibleName().isEmpty()) << pWidget->metaObject()->className();
        }
    }
}

TEST_F(CustomizeTest, AssignedShortcutRunsTheCommandUntilRemoved) {
    ShowFrame();
    const QKeyCombination key(Qt::ControlModifier, Qt::Key_I);
    EXPECT_EQ(CallsOnKey(key, "TORVInitialize"), 0) << "no shortcut is built in";

    const auto pDialog = m_pFrame->CreateCustomizeDialog();
    SelectCommand(*pDialog, "Driver", "Init.");
    Assign(*pDialog, QKeySequence(key));
    EXPECT_EQ(Texts(pDialog->CurrentKeys()), QStringList{QKeySequence(key).toString()});
    // The shortcut has window context, so it works while the view, not the ribbon button, has
    // focus.
    EXPECT_EQ(m_pFrame->CommandButton(ID_DRIVER_INIT)->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(CallsOnKey(key, "TORVInitialize"), 1);

    // The single key in the current-key list is selected before Remove, and removing it must stop
    // the key from calling TORVInitialize.
    pDialog->CurrentKeys()->setCurrentRow(0);
    pDialog->RemoveButton()->click();
    EXPECT_TRUE(Texts(pDialog->CurrentKeys()).isEmpty());
    EXPECT_EQ(CallsOnKey(key, "TORVInitialize"), 0);
}

TEST_F(CustomizeTest, ReservedAndTakenKeysAreRefusedWithAReason) {
    const auto pDialog = m_pFrame->CreateCustomizeDialog();
    SelectCommand(*pDialog, "USB Device", "Open");
    // F5 goes to "Open" first, so that the last case below finds it taken by another command.
    Assign(*pDialog, QKeySequence(Qt::Key_F5));

    struct Case {
        QKeySequence key;
        const char* szReason;
    };
    // Each key is offered in turn to "Close". The multi-chord "F2, Ctrl+V" is refused as a whole
    // because Ctrl+V, one of its chords, is reserved.
    const Case cases[] = {
        {QKeySequence(Qt::Key_Backspace), "reserved by the program"},
        {QKeySequence(Qt::Key_Delete), "reserved by the program"},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), "reserved by the program"},
        {QKeySequence(Qt::CTRL | Qt::Key_C), "reserved by the program"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "reserved by the program"},
        {QKeySequence("F2, Ctrl+V"), "reserved by the program"},
        {QKeySequence(Qt::Key_F5), "already assigned to \"Open\""},
    };
    SelectCommand(*pDialog, "USB Device", "Close");
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.key.toString().toStdString());
        Assign(*pDialog, refused.key);
        EXPECT_TRUE(pDialog->KeyMessage()->text().contains(refused.szReason))
            << pDialog->KeyMessage()->text().toStdString();
        // A refused key must not be given to the command, so Close still has no shortcut after
        // every case.
        EXPECT_TRUE(m_pFrame->CommandButton(ID_USB_CLOSE)->shortcuts().isEmpty());
    }
    // Ctrl+V may not be used, but V alone and Alt+C may.
    Assign(*pDialog, QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_EQ(m_pFrame->CommandButton(ID_USB_CLOSE)->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_C)});
}

TEST_F(CustomizeTest, ShortcutsAndOptionsSurviveARestartButNotADestroyedFrame) {
    {
        // The block ends the sheet's life before the frame is checked, and the option already
        // applies at 283, before the sheet is closed.
        const auto pDialog = m_pFrame->CreateCustomizeDialog();
        SelectCommand(*pDialog, "Getting Data", "Image by Image");
        Assign(*pDialog, QKeySequence(Qt::CTRL | Qt::Key_1));
        Assign(*pDialog, QKeySequence("F7, F8"));
        pDialog->ShowScreenTips()->setChecked(false);
    }
    EXPECT_FALSE(m_pFrame->ShowsScreenTips());

    // Destroying the frame without close() saves nothing, so a new frame starts with the built-in
    // state.
    m_pFrame.reset();
    m_pFrame = NewFrame();
    EXPECT_TRUE(m_pFrame->CommandButton(ID_IMAGE_BY_IMAGE)->shortcuts().isEmpty())
        << "only a frame the operator closes keeps its state";
    // The state is set on the button and the frame directly, with no sheet, and must still be
    // saved by the close in Restart.
    m_pFrame->CommandButton(ID_IMAGE_BY_IMAGE)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence("F7, F8")});
    m_pFrame->SetShowScreenTips(false);

    Restart();
    EXPECT_EQ(m_pFrame->CommandButton(ID_IMAGE_BY_IMAGE)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence("F7, F8")}));
    EXPECT_FALSE(m_pFrame->ShowsScreenTips());
    EXPECT_FALSE(m_pFrame->CreateCustomizeDialog()->ShowScreenTips()->isChecked());

    ShowFrame();
    // Ctrl+1 pressed on the view, restored from settings, must switch the frame to image-by-image
    // fetching.
    QTest::keyClick(&m_pFrame->m_wndView, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(m_pFrame->m_nFetchMode, FETCH_IMAGE_BY_IMAGE) << "the restored key runs the command";
}

// The names under which the state lies are the program's for good: written
// out here, not taken from the program's own constants.
TEST_F(CustomizeTest, TheStateLiesUnderTheProgramsKeyAndProfileName) {
    m_pFrame->CommandButton(ID_DRIVER_INIT)->setShortcuts({QKeySequence(Qt::Key_F7)});
    m_pFrame->SetShowScreenTips(false);
    Restart();

    // QSettings' native format on this platform writes a .conf file named by organisation and
    // application under the redirected folder, read here as INI.
    const QString strFile =
        m_settingsFolder.filePath("Local AppWizard-Generated Applications/Vazi_ZADOZAV.conf");
    ASSERT_TRUE(QFileInfo::exists(strFile));
    const QSettings stored(strFile, QSettings::IniFormat);
    // Keys are stored as text in a list under the command's number; entry 203 is the one set
    // through ID_DRIVER_INIT above.
    EXPECT_EQ(stored.value("CommandBars/Shortcuts/203").toStringList(), QStringList{"F7"});
    EXPECT_EQ(stored.value("CommandBars/ShowScreenTips").toString(), "false");
}

TEST_F(CustomizeTest, ScreenTipsOptionSwitchesTheRibbonTipsOffAndOn) {
    QToolButton* pButton = m_pFrame->m_wndRibbon.Groups()[0]->Buttons()[0];
    // Hides any open tip, sends Enter, and notes whether the ribbon's own delay timer started;
    // Leave then stops the tip again, so each call starts from the same state.
    const auto tipStartsOnEnter = [&] {
        m_pFrame->m_wndRibbon.ToolTip().hide();
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(pButton, &enter);
        const bool bStarted = m_pFrame->m_wndRibbon.ToolTip().DelayTimer().isActive();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pButton, &leave);
        return bStarted;
    };
    // The help event counts as taken only if it is both handled and accepted by the button, which
    // keeps Qt's standard tip from opening.
    const auto qtTipTaken = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), pButton->mapToGlobal(QPoint(1, 1)));
        return QApplication::sendEvent(pButton, &help) && help.isAccepted();
    };
    ASSERT_TRUE(tipStartsOnEnter());

    const auto pDialog = m_pFrame->CreateCustomizeDialog();
    ASSERT_TRUE(pDialog->ShowScreenTips()->isChecked());
    // The option applies as soon as the box is unchecked, without the sheet being accepted.
    pDialog->ShowScreenTips()->setChecked(false);
    EXPECT_FALSE(tipStartsOnEnter());
    EXPECT_TRUE(qtTipTaken()) << "Qt's own tip does not open instead";

    pDialog->ShowScreenTips()->setChecked(true);
    EXPECT_TRUE(tipStartsOnEnter());
}

TEST_F(CustomizeTest, DamagedStoredValuesAreIgnored) {
    {
        // Settings are written under the program's own names into this test's folder, before a
        // fresh frame reads them.
        QSettings settings(COMMAND_BARS_ORGANIZATION, COMMAND_BARS_APPLICATION);
        settings.beginGroup(COMMAND_BARS_GROUP);
        // A value that is not a boolean leaves screen tips at their default, on, as checked at
        // 364.
        settings.setValue("ShowScreenTips", "perhaps");
        settings.beginGroup("Shortcuts");
        settings.setValue("203", QStringList{"Ctrl+Shift+I", "no such key", "", "Ctrl+C"});
        settings.setValue("204", QStringList{"Ctrl+Shift+I", "F9"}); // the first is 203's
        // An entry under an unknown number, one under a non-numeric name, and a plain number where
        // a key list is expected are all left unapplied.
        settings.setValue("999", QStringList{"F10"});
        settings.setValue("Init", QStringList{"F11"});
        settings.setValue("206", 12345);
    }
    // The stored values are applied when the frame is built. The frame it replaces is destroyed
    // without close(), so it saves nothing over them.
    m_pFrame = NewFrame();
    EXPECT_EQ(m_pFrame->CommandButton(ID_DRIVER_INIT)->shortcuts(),
              QList<QKeySequence>{QKeySequence("Ctrl+Shift+I")});
    EXPECT_EQ(m_pFrame->CommandButton(ID_DRIVER_UNINIT)->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::Key_F9)});
    EXPECT_TRUE(m_pFrame->CommandButton(ID_USB_OPEN)->shortcuts().isEmpty());
    EXPECT_TRUE(m_pFrame->ShowsScreenTips());
}

TEST_F(CustomizeTest, BuiltInShortcutGivesWayToAnotherCommandsKeptKey) {
    const QList<QKeySequence> builtIn{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    EXPECT_EQ(m_pFrame->CommandButton(ID_PIXEL_STATS)->shortcuts(), builtIn);
    {
        QSettings settings(COMMAND_BARS_ORGANIZATION, COMMAND_BARS_APPLICATION);
        settings.beginGroup(COMMAND_BARS_GROUP);
        settings.beginGroup("Shortcuts");
        // Init's stored key is Ctrl+Shift+S, the built-in key of Pixel Statistics.
        settings.setValue("203", QStringList{"Ctrl+Shift+S"});
    }
    m_pFrame = NewFrame();
    // The stored key wins: Init gets Ctrl+Shift+S, and Pixel Statistics loses its built-in
    // shortcut instead of both sharing it.
    EXPECT_EQ(m_pFrame->CommandButton(ID_DRIVER_INIT)->shortcuts(), builtIn);
    EXPECT_TRUE(m_pFrame->CommandButton(ID_PIXEL_STATS)->shortcuts().isEmpty());
}

} // namespace
