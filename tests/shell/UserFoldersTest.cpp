// The frame's files in the user's folders: the recording folder chosen with
// "Recording Folder…", kept and shown, a default one made when first needed,
// and a state folder made at creation or, when it cannot be, said.
#include "AcquisitionBuffers.h"
#include "FakeTorv.h"
#include "MainFrame.h"
#include "RecordFolderSetting.h"
#include "StateFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Lists the names of the .dat files directly in the folder, without looking into subfolders.
QStringList Recordings(const QString& strFolder) {
    return QDir(strFolder).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

} // namespace

class UserFoldersTest : public ::testing::Test {
protected:
    // Both folder settings are process-wide, so they are cleared after each test and one test's
    // folder cannot reach the next.
    void TearDown() override {
        SetRecordFolder({});
        g_strStateFolder.clear();
    }
    void Click(CMainFrame& frame, int nId) { frame.CommandButton(nId)->trigger(); }
    // Writes files while the fake hands out a few samples.
    void RecordSomething(CMainFrame& frame) {
        // The recording is turned on, three samples are fetched into it, and it is turned off
        // again.
        Click(frame, ID_WRITE_FILES);
        m_fake.AppendStream({1, 2, 3});
        frame.FetchAllReadyData();
        Click(frame, ID_WRITE_FILES);
        // The test waits for the writer, so the file is complete before anyone counts files.
        frame.WaitForRecorder();
    }
    // "Recording Folder…" with the folder dialog answered: strFolder chosen,
    // or the dialog cancelled when empty.
    void ChooseRecordFolder(CMainFrame& frame, const QString& strFolder) {
        bool bShown = false;
        // A zero-delay shot fires once an event loop runs. The next loop to run is the folder
        // dialog's modal one, started by the click below, so the lambda answers that dialog.
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed assertion here returns only from the lambda, which leaves bShown false for
            // the check after the click.
            ASSERT_NE(pDialog, nullptr);
            bShown = true;
            EXPECT_EQ(pDialog->fileMode(), QFileDialog::Directory);
            if (strFolder.isEmpty()) {
                pDialog->reject();
                return;
            }
            pDialog->selectFile(strFolder);
            // Calls QDialog's accept directly, which takes the selected folder the way the
            // dialog's Choose button does.
            static_cast<QDialog*>(pDialog)->accept(); // as its Choose button does
        });
        Click(frame, ID_RECORD_FOLDER);
        EXPECT_TRUE(bShown);
    }
    // Folder settings are compared with a trailing slash, the form the frame keeps them in.
    std::string Path(const QString& strFolder) const { return strFolder.toStdString() + "/"; }

    CFakeTorv m_fake;
    QTemporaryDir m_folder;
};

TEST_F(UserFoldersTest, ChosenRecordingFolderTakesTheRecordingsAndIsKeptAndShown) {
    CMainFrame frame(m_fake.Api());
    const std::string strBefore = RecordFolder();
    // An empty folder name makes the helper cancel the dialog, which must leave the setting as it
    // was.
    ChooseRecordFolder(frame, {});
    EXPECT_EQ(RecordFolder(), strBefore) << "cancelled";

    const QString strChosen = m_folder.filePath(QStringLiteral("recordings"));
    ASSERT_TRUE(QDir().mkpath(strChosen));
    ChooseRecordFolder(frame, strChosen);
    EXPECT_EQ(RecordFolder(), Path(strChosen));
    EXPECT_EQ(StoredRecordFolder(), Path(strChosen)) << "kept for the next start";
    // The chosen folder is also exported to the environment for the simulator's own captures to
    // file.
    EXPECT_EQ(qgetenv("TORVSIM_CAPTURE_DIR").toStdString(), Path(strChosen))
        << "the simulator's captures to file follow";
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              QStringLiteral("Recordings go to ") + strChosen + "/");
    const QString strTip = frame.m_wndStreamHealthBar.m_btnRate.toolTip();
    // The rate section's tooltip names the folder and its free space.
    EXPECT_TRUE(strTip.contains(QStringLiteral("Recording folder: ") + strChosen + "/, "))
        << strTip.toStdString();
    EXPECT_TRUE(strTip.contains(" free")) << strTip.toStdString();

    RecordSomething(frame);
    EXPECT_EQ(Recordings(strChosen).size(), 1);
    // Nothing may land in the application folder once another folder is chosen.
    EXPECT_TRUE(Recordings(QString::fromStdString(g_strAppFolder)).isEmpty());
}

TEST_F(UserFoldersTest, DefaultRecordingFolderIsMadeWhenFirstNeeded) {
    const QString strDefault = m_folder.filePath(QStringLiteral("home/Vazi_ZADOZAV"));
    // The default folder is set before the frame is built, and it does not exist yet.
    SetRecordFolder(Path(strDefault));
    CMainFrame frame(m_fake.Api());
    EXPECT_FALSE(QDir(strDefault).exists()) << "not before it is needed";
    RecordSomething(frame);
    EXPECT_EQ(Recordings(strDefault).size(), 1);
}

TEST_F(UserFoldersTest, StateFilesGoToAFolderOfTheUsersMadeAtCreation) {
    const QString strState = m_folder.filePath(QStringLiteral("config/Vazi_ZADOZAV"));
    // The state folder is deep inside the temporary folder and does not exist before the frame is
    // constructed.
    g_strStateFolder = Path(strState);
    {
        CMainFrame frame(m_fake.Api());
        EXPECT_TRUE(QDir(strState).exists());
        EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
        // Closing the frame, then leaving the block, lets it write its state files before they are
        // checked.
        frame.close();
    }
    EXPECT_TRUE(QFile::exists(strState + "/Vazi_ZADOZAV.xml"));
    EXPECT_TRUE(QFile::exists(strState + "/Vazi_ZADOZAV.ini"));
    // The settings file goes only to the state folder, not to the application folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(g_strAppFolder) + "Vazi_ZADOZAV.ini"));
}

// A folder that cannot be made even by root: a regular file stands in its way.
TEST_F(UserFoldersTest, StateFolderThatCannotBeWrittenIsSaidInTheMessagePane) {
    // A plain file named config blocks the state folder config/Vazi_ZADOZAV from being created,
    // even by root.
    QFile blocker(m_folder.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    g_strStateFolder = Path(m_folder.filePath(QStringLiteral("config/Vazi_ZADOZAV")));
    CMainFrame frame(m_fake.Api());
    const QString strMessage = frame.statusBar()->currentMessage();
    // The message names the folder that could not be made and, at its end, what will not be kept.
    EXPECT_TRUE(strMessage.startsWith(QStringLiteral("Cannot create the folder ") +
                                      QString::fromStdString(g_strStateFolder)))
        << strMessage.toStdString();
    EXPECT_TRUE(strMessage.endsWith("the pane layout and the window's place will not be kept."))
        << strMessage.toStdString();
}
