// The docking panes as the frame makes them, and what the frame keeps between
// runs: the pane layout and the window's place and state, written when the
// operator closes the frame and read by the next one as it is made. Every
// frame here keeps its files in a temporary folder.
#include "EventWait.h"
#include "FakeTorv.h"
#include "LayoutFile.h"
#include "MainFrame.h"
#include "StateFile.h"
#include "WindowFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// m_fake is declared before m_folder and outlives every frame the tests make, since those frames
// are locals of the test bodies. QTemporaryDir removes the folder and its files when the fixture
// ends.
class LayoutPersistenceTest : public ::testing::Test {
protected:
    // A frame as the program makes it, with the test's folder as its program's.
    std::unique_ptr<CMainFrame> NewFrame() {
        // The folder is set before the frame is constructed, because the frame reads its files
        // while it is made. A trailing slash is added.
        g_strAppFolder = QDir(m_folder.path()).absolutePath().toStdString() + "/";
        return std::make_unique<CMainFrame>(m_fake.Api());
    }
    // The next run: a new frame, which reads the files that the last one left
    // while it is made.
    std::unique_ptr<CMainFrame> NextRun() { return NewFrame(); }
    // The panel's designed width with its host's border: the pane's width at
    // first start.
    static int PanelWidth(const CMainFrame& frame) {
        const CDialogProperties& host = frame.m_wndPropertiesView.m_wndDialogProperties;
        // The pane's first-start width is the dialog's designed width plus the host's frame on
        // both sides. For example, 300 + 2 × 1 = 302.
        return host.m_nDlgWidth + 2 * host.frameWidth();
    }
    static void Show(CMainFrame& frame) {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    QString FilePath(const char* szName) const { return m_folder.filePath(szName); }
    QByteArray FileText(const char* szName) const {
        // Reads at most 1 MiB. A missing file reads as "(none)", so failure messages show that
        // instead of an empty text.
        return ReadStateFile(FilePath(szName), 1 << 20).value_or("(none)");
    }
    void WriteFile(const char* szName, const QByteArray& text) const {
        ASSERT_TRUE(WriteStateFile(FilePath(szName), text));
    }

    CFakeTorv m_fake;
    QTemporaryDir m_folder;
};

TEST_F(LayoutPersistenceTest, PanesAreMovableButNeitherClosableNorFloatableAndHaveTheirImages) {
    auto pFrame = NewFrame();
    for (QDockWidget* pPane : {&pFrame->m_paneTerminal, &pFrame->m_paneProperties}) {
        // Comparing to exactly DockWidgetMovable fails if the closable or floatable feature is
        // also set.
        EXPECT_EQ(pPane->features(), QDockWidget::DockWidgetMovable)
            << pPane->objectName().toStdString();
        // An icon that holds no image gives a null pixmap, so a 16×16 pixmap shows the pane has
        // its image.
        EXPECT_EQ(pPane->windowIcon().pixmap(16).size(), QSize(16, 16));
    }
    EXPECT_EQ(pFrame->m_paneTerminal.windowTitle(), "Information");
    // QMainWindow's saveState and restoreState identify dock widgets by object name. Changing
    // these names would stop saved layouts from finding their panes.
    EXPECT_EQ(pFrame->m_paneTerminal.objectName(), "4000");
    EXPECT_EQ(pFrame->m_paneProperties.objectName(), "4001");
}

TEST_F(LayoutPersistenceTest, PanesOpenWithTheirSizesAndPropertiesHasTheFocus) {
    auto pFrame = NewFrame();
    Show(*pFrame);
    pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame.get()));
    EXPECT_EQ(pFrame->dockWidgetArea(&pFrame->m_paneTerminal), Qt::TopDockWidgetArea);
    EXPECT_EQ(pFrame->dockWidgetArea(&pFrame->m_paneProperties), Qt::RightDockWidgetArea);
    EXPECT_EQ(pFrame->m_paneTerminal.height(), 200);
    EXPECT_EQ(pFrame->m_paneProperties.width(), PanelWidth(*pFrame))
        << "wide enough for the whole panel";
    EXPECT_GT(pFrame->m_paneProperties.height(), pFrame->m_paneTerminal.height())
        << "the right pane runs the whole height";
    // The focus may be on the pane itself or on any control inside it.
    QWidget* pFocus = QApplication::focusWidget();
    EXPECT_TRUE(pFocus == &pFrame->m_paneProperties ||
                pFrame->m_paneProperties.isAncestorOf(pFocus));
}

// At the window's own size, with no layout saved yet, the operator sees every
// control of both panes without dragging a pane wider.
TEST_F(LayoutPersistenceTest, AtFirstStartEveryControlOfBothPanesIsInSight) {
    auto pFrame = NewFrame();
    Show(*pFrame);
    QCoreApplication::processEvents();
    ASSERT_EQ(pFrame->size(), QSize(1280, 800));
    const CDialog* const dialogs[] = {
        &pFrame->m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal,
        &pFrame->m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties};
    for (const CDialog* pDialog : dialogs) {
        int nSeen = 0;
        // Only direct children are checked, so the parts inside a composite control are not
        // measured on their own.
        for (const QWidget* pControl :
             pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Controls the dialog keeps hidden are skipped.
            if (!pControl->isVisibleTo(pFrame.get()))
                continue;
            ++nSeen;
            // What every window between the control and the frame lets through.
            QRect visible = pFrame->rect();
            for (const QWidget* pOuter = pControl->parentWidget(); pOuter != pFrame.get();
                 pOuter = pOuter->parentWidget())
                visible &= QRect(pOuter->mapTo(pFrame.get(), QPoint(0, 0)), pOuter->size());
            const QRect control(pControl->mapTo(pFrame.get(), QPoint(0, 0)), pControl->size());
            EXPECT_TRUE(visible.contains(control))
                << pControl->metaObject()->className() << " \""
                << pControl->accessibleName().toStdString() << "\" at " << control.x() << ","
                << control.y() << " " << control.width() << "x" << control.height()
                << " in sight only " << visible.x() << "," << visible.y() << " " << visible.width()
                << "x" << visible.height();
        }
        // More than ten seen controls per dialog keeps the test from passing when its controls are
        // hidden.
        EXPECT_GT(nSeen, 10);
    }
}

TEST_F(LayoutPersistenceTest, ASavedPaneWidthWinsOverThePanelsWidth) {
    auto pFirst = NewFrame();
    Show(*pFirst);
    pFirst->resizeDocks({&pFirst->m_paneProperties}, {350}, Qt::Horizontal);
    QCoreApplication::processEvents();
    const int nSavedWidth = pFirst->m_paneProperties.width();
    // The saved width must be below the panel's width, otherwise the next run could match it by
    // default and the test would prove nothing.
    ASSERT_LT(nSavedWidth, PanelWidth(*pFirst));
    // Closing writes the files that NextRun's frame reads.
    pFirst->close();

    auto pNext = NextRun();
    Show(*pNext);
    QCoreApplication::processEvents();
    EXPECT_EQ(pNext->m_paneProperties.width(), nSavedWidth);
}

TEST_F(LayoutPersistenceTest, MovedPaneAndResizedWindowComeBack) {
    auto pFirst = NewFrame();
    Show(*pFirst);
    pFirst->addDockWidget(Qt::LeftDockWidgetArea, &pFirst->m_paneProperties);
    pFirst->setGeometry(30, 40, 700, 600);
    QCoreApplication::processEvents();
    pFirst->close();

    auto pNext = NextRun();
    // The geometry already matches before the frame is shown, because the placement is applied
    // while the frame is made.
    EXPECT_EQ(pNext->geometry(), QRect(30, 40, 700, 600));
    Show(*pNext);
    EXPECT_EQ(pNext->dockWidgetArea(&pNext->m_paneProperties), Qt::LeftDockWidgetArea);
    EXPECT_EQ(pNext->dockWidgetArea(&pNext->m_paneTerminal), Qt::TopDockWidgetArea);
    EXPECT_EQ(pNext->geometry(), QRect(30, 40, 700, 600));
}

TEST_F(LayoutPersistenceTest, MaximizedWindowComesBackMaximizedOverItsNormalRectangle) {
    auto pFirst = NewFrame();
    Show(*pFirst);
    pFirst->setGeometry(30, 40, 700, 600);
    pFirst->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pFirst->isMaximized(); }, kEventWaitMs));
    pFirst->close();
    const WindowPlacement placement = ParseWindowFile(FileText(WINDOW_FILE_NAME));
    // The file keeps the normal rectangle as edges: left 30, right 30 + 700 = 730, top 40, bottom
    // 40 + 600 = 640, with the maximized state.
    EXPECT_EQ(placement, (WindowPlacement{30, 730, 40, 640, SHOW_MAXIMIZED, 0}));

    auto pNext = NextRun();
    Show(*pNext);
    EXPECT_TRUE(pNext->isMaximized());
    EXPECT_EQ(pNext->normalGeometry(), QRect(30, 40, 700, 600));
}

TEST_F(LayoutPersistenceTest, ClosingWritesBothFilesWithTheirNamesSectionsAndKeys) {
    auto pFrame = NewFrame();
    Show(*pFrame);
    pFrame->close();

    // Hidden files are listed too, so any extra file in the folder fails the check.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Vazi_ZADOZAV.ini", "Vazi_ZADOZAV.xml"}))
        << "nothing else, no temporary file left";
    // A frame closed in its normal state is expected to write state=1 and flags=0. Each edge may
    // be negative.
    const QRegularExpression windowFile("^\\[Window\\]\nleft=-?\\d+\nright=-?\\d+\ntop=-?\\d+\n"
                                        "bottom=-?\\d+\nstate=1\nflags=0\n$");
    EXPECT_TRUE(windowFile.match(QString::fromLatin1(FileText(WINDOW_FILE_NAME))).hasMatch())
        << FileText(WINDOW_FILE_NAME).toStdString();
    EXPECT_TRUE(ParseLayoutFile(FileText(LAYOUT_FILE_NAME), "ZozoZorLayout"))
        << FileText(LAYOUT_FILE_NAME).toStdString();
}

// By the time the files are written the window is gone: what cannot be
// written is said on standard error, each file by name.
TEST_F(LayoutPersistenceTest, FilesThatCannotBeWrittenAtClosingAreSaidOnStandardError) {
    // Folders in the files' places, which no writer can replace; a file in
    // place of the settings' folder.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(LAYOUT_FILE_NAME));
    // Folders stand where the two files would go, and a plain file is named "settings". User-scope
    // settings are redirected under that file, so all three writes fail.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(WINDOW_FILE_NAME));
    WriteFile("settings", "a file, not a folder");
    // QSettings("o", "a").fileName() lies in a folder named for the organisation. Taking the
    // parent of that folder gives the base path that setPath takes, which is restored afterwards.
    const QString strSettingsPath =
        QFileInfo(QFileInfo(QSettings("o", "a").fileName()).path()).path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FilePath("settings"));

    auto pFrame = NewFrame();
    Show(*pFrame);
    ::testing::internal::CaptureStderr();
    pFrame->close();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    // The settings path is restored right after close, before any check runs.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, strSettingsPath);

    for (const QString& strFile :
         {FilePath(LAYOUT_FILE_NAME), FilePath(WINDOW_FILE_NAME), FilePath("settings")})
        EXPECT_NE(strErr.find(strFile.toStdString()), std::string::npos)
            << strFile.toStdString() << " not named in: " << strErr;
    EXPECT_NE(strErr.find("Cannot write the pane layout to "), std::string::npos) << strErr;
}

TEST_F(LayoutPersistenceTest, AFrameDestroyedWithoutClosingWritesNothing) {
    auto pFrame = NewFrame();
    Show(*pFrame);
    pFrame.reset();
    // Without a close the frame writes nothing, and the folder stays empty.
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

TEST_F(LayoutPersistenceTest, DamagedOrForeignLayoutFilesLeaveThePanesAsTheyAre) {
    auto pFrame = NewFrame();
    // A layout saved by the frame itself supplies the real bytes that each damaged case is cut
    // from.
    ASSERT_TRUE(pFrame->SavePaneLayout(FilePath(LAYOUT_FILE_NAME), LAYOUT_SECTION));
    const QByteArray layout = *ParseLayoutFile(FileText(LAYOUT_FILE_NAME), LAYOUT_SECTION);
    const QByteArray valid = FormatLayoutFile(layout, LAYOUT_SECTION);
    // The terminal pane is moved away from its saved place. A load that wrongly succeeded would
    // therefore change saveState and fail the comparison.
    pFrame->addDockWidget(Qt::LeftDockWidgetArea, &pFrame->m_paneTerminal);
    const QByteArray before = pFrame->saveState();

    // Qt's restoreState returns false when the stored version number differs, so a state saved as
    // version 99 counts as foreign.
    const std::pair<const char*, QByteArray> files[] = {
        {"other section", FormatLayoutFile(layout, "OtherLayout")},
        {"file cut short", valid.left(valid.size() / 2)},
        {"layout cut short", FormatLayoutFile(layout.left(layout.size() / 2), LAYOUT_SECTION)},
        {"layout's first bytes only", FormatLayoutFile(layout.left(12), LAYOUT_SECTION)},
        {"junk layout", FormatLayoutFile(QByteArray(500, '\xA5'), LAYOUT_SECTION)},
        {"layout of other panes", FormatLayoutFile(pFrame->saveState(99), LAYOUT_SECTION)},
        {"binary junk", QByteArray(4096, '\x93')},
        {"external entity",
         "<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<DockingPaneLayouts><ZozoZorLayout>&e;</ZozoZorLayout></DockingPaneLayouts>"},
        {"a megabyte of text", QByteArray(1 << 20, 'A')},
    };
    for (const auto& [szCase, text] : files) {
        WriteFile(LAYOUT_FILE_NAME, text);
        // Every case must make the load return false and leave the panes exactly as they were.
        EXPECT_FALSE(pFrame->LoadPaneLayout(FilePath(LAYOUT_FILE_NAME), LAYOUT_SECTION)) << szCase;
        EXPECT_EQ(pFrame->saveState(), before) << szCase;
    }
    // A missing file is refused in the same way.
    EXPECT_FALSE(pFrame->LoadPaneLayout(FilePath("missing.xml"), LAYOUT_SECTION));
    EXPECT_EQ(pFrame->saveState(), before);
}

TEST_F(LayoutPersistenceTest, UnusableWindowFilesLeaveTheFrameWhereItIs) {
    auto pFrame = NewFrame();
    pFrame->setGeometry(20, 30, 640, 480);
    // Each text is empty, malformed, from another section, out of range or binary. After loading
    // it, the frame's geometry and state must stay as set above.
    const char* const files[] = {
        "",
        "[Window]\nleft=-1\nright=600\ntop=10\nbottom=400\nstate=1\n",
        "[Window]\nleft=10\nright=10\ntop=10\nbottom=400\n",
        "[Window]\nleft=10\nright=600\ntop=400\nbottom=10\n",
        "[Window]\nleft=5000\nright=5600\ntop=10\nbottom=400\n", // off every screen
        "[Window]\nleft=10\nright=600\ntop=10\nbottom=400x\n",
        "[Window]\nleft=0x10\nright=600\ntop=10\nbottom=400\n",
        "[Other]\nleft=10\nright=600\ntop=10\nbottom=400\nstate=3\n",
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
    };
    for (const char* szText : files) {
        WriteFile(WINDOW_FILE_NAME, szText);
        pFrame->LoadWindowPlacement(FilePath(WINDOW_FILE_NAME));
        EXPECT_EQ(pFrame->geometry(), QRect(20, 30, 640, 480)) << szText;
        EXPECT_FALSE(pFrame->windowState() & Qt::WindowMaximized) << szText;
    }
    pFrame->LoadWindowPlacement(FilePath("missing.ini"));
    EXPECT_EQ(pFrame->geometry(), QRect(20, 30, 640, 480));
}

TEST_F(LayoutPersistenceTest, AStoredFloatingPaneIsDockedAgain) {
    auto pFirst = NewFrame();
    Show(*pFirst);
    pFirst->m_paneTerminal.setFloating(true);
    pFirst->close();

    auto pNext = NextRun();
    Show(*pNext);
    // A pane stored as floating comes back docked in its default top area.
    EXPECT_FALSE(pNext->m_paneTerminal.isFloating());
    EXPECT_EQ(pNext->dockWidgetArea(&pNext->m_paneTerminal), Qt::TopDockWidgetArea);
}

// Hidden by the stored layout, the pane gets its content when the operator
// shows it; hidden and shown again it keeps that content.
TEST_F(LayoutPersistenceTest, APaneHiddenByTheLayoutIsFilledOnceWhenShown) {
    auto pFirst = NewFrame();
    Show(*pFirst);
    pFirst->m_paneTerminal.hide();
    pFirst->close();

    auto pNext = NextRun();
    Show(*pNext);
    CTerminalView& view = pNext->m_wndTerminalView;
    EXPECT_FALSE(pNext->m_paneTerminal.isVisible());
    // While the stored layout keeps the pane hidden, its view is not created and its dialog has no
    // frame.
    EXPECT_FALSE(view.IsCreated());
    EXPECT_EQ(view.m_wndDialogTerminal.m_pMainFrame, nullptr);

    pNext->m_paneTerminal.show();
    // Showing the pane creates its view and hands the dialog this frame.
    ASSERT_TRUE(view.IsCreated());
    EXPECT_EQ(view.m_wndDialogTerminal.m_pMainFrame, pNext.get());
    const QWidget* pClient = view.m_pClient;
    view.m_wndDialogTerminal.AppendText(L"kept");

    pNext->m_paneTerminal.hide();
    pNext->m_paneTerminal.show();
    QCoreApplication::processEvents();
    // Hiding and showing the pane again keeps the same client widget and its text, rather than
    // building them anew.
    EXPECT_EQ(view.m_pClient, pClient);
    EXPECT_EQ(pNext->m_paneTerminal.widget(), &view);
    EXPECT_EQ(view.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText(), L"kept");
}

} // namespace
