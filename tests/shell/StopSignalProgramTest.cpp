// The real program recording the simulator's test pattern (its ribbon clicked
// by a preloaded helper) ended by SIGTERM, as a logout or systemctl ends it:
// it closes as its close button does, the recording and its journal whole and
// its window's state kept, and ends with status 0. Every wait is for an event,
// bounded only against a hang.
#include "EventWait.h"
#include "JournalReader.h"
#include "LayoutFile.h"
#include "PatternCheck.h"
#include "ProgramFolder.h"
#include "RecordingNames.h"
#include "WindowFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool Recording(const fs::path& folder) {
    std::error_code error;
    for (const fs::path& file : RecordingsInWrittenOrder(folder))
        if (fs::file_size(file, error) > 0 && !error)
            return true;
    return false;
}

TEST(StopSignalProgram, SigtermClosesARecordingWindowWholeWithStatusZero) {
    const QString strBin = QFile::decodeName(QByteArray::fromStdString(ProgramFolder()));
    QTemporaryDir folder; // the program's folder: its state files go there
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(strBin + "Vazi_ZADOZAV", folder.filePath("Vazi_ZADOZAV")));
    const fs::path recordings = folder.filePath("recordings").toStdString();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& strName : environment.keys())
        if (strName.startsWith("TORVSIM_"))
            environment.remove(strName);
    environment.insert("TORVSIM_LINE_RATE", "8000");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_PRELOAD", strBin + "libvz_recording_starter.so");
    environment.insert("HOME", folder.path());
    environment.insert("XDG_CONFIG_HOME", folder.path());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(folder.filePath("Vazi_ZADOZAV"),
                  {"--device-library", strBin + "libTORV.so", "--folder",
                   QString::fromStdString(recordings.string())});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (!Recording(recordings) && !clock.hasExpired(kEventWaitMs))
        if (program.waitForFinished(10))
            break;
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(Recording(recordings)) << "not recording after a minute";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(kEventWaitMs)) {
        program.kill();
        program.waitForFinished();
        FAIL() << "still running a minute after SIGTERM";
    }
    const std::string strErr = program.readAllStandardError().toStdString();
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << strErr;
    EXPECT_EQ(program.exitCode(), 0) << strErr;
    EXPECT_NE(strErr.find("Vazi_ZADOZAV: SIGTERM: closing the window"), std::string::npos)
        << strErr;

    const std::vector<fs::path> files = RecordingsInWrittenOrder(recordings);
    ASSERT_FALSE(files.empty());
    CPatternCheck check;
    uintmax_t nFileBytes = 0;
    for (const fs::path& file : files) {
        EXPECT_TRUE(FeedFile(check, file)) << file;
        nFileBytes += fs::file_size(file);
    }
    const PatternCheckResult result = check.Result();
    EXPECT_GT(result.nGoodLines, 0u);
    EXPECT_EQ(result.nDamagedLines, 0u);
    EXPECT_EQ(result.nRepeatedLines, 0u);
    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(JournalPathFor(files.front()), journal, strError)) << strError;
    EXPECT_FALSE(journal.bCutShort);
    ASSERT_FALSE(journal.events.empty());
    const JournalEvent& stopped = journal.events.back();
    EXPECT_EQ(stopped.strKind, "recording_stopped");
    EXPECT_EQ(stopped.fields.Find("why")->Text(), "program closed");
    EXPECT_EQ(stopped.fields.Find("bytes")->AsUnsigned(), nFileBytes)
        << "the files hold what the journal says";
    for (const char* szState : {LAYOUT_FILE_NAME, WINDOW_FILE_NAME})
        EXPECT_TRUE(QFile::exists(folder.filePath(szState))) << szState << " kept for the next run";
}

} // namespace
