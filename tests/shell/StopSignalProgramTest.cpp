// The real program recording the simulator's test pattern (its ribbon clicked
// by a preloaded helper) ended by SIGTERM, as a logout or systemctl ends it:
// it closes as its close button does, the recording and its journal whole and
// its window's state kept, and ends with status 0; and the same program under
// a file-size limit. Every wait is for an event, bounded only against a hang.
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
#include <functional>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

bool Recording(const fs::path& folder) {
    std::error_code error;
    for (const fs::path& file : RecordingsInWrittenOrder(folder))
        if (fs::file_size(file, error) > 0 && !error)
            return true;
    return false;
}

// The program in a folder of its own, recording the pattern into "recordings"
// there; a file-size limit, when given, is set in the child before it starts.
class RecordingProgram {
public:
    explicit RecordingProgram(rlim_t nFileSizeLimit = RLIM_INFINITY) {
        const QString strBin = QFile::decodeName(QByteArray::fromStdString(ProgramFolder()));
        EXPECT_TRUE(m_folder.isValid());
        EXPECT_TRUE(QFile::copy(strBin + "Vazi_ZADOZAV", m_folder.filePath("Vazi_ZADOZAV")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& strName : environment.keys())
            if (strName.startsWith("TORVSIM_"))
                environment.remove(strName);
        environment.insert("TORVSIM_LINE_RATE", "8000");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LD_PRELOAD", strBin + "libvz_recording_starter.so");
        environment.insert("HOME", m_folder.path());
        environment.insert("XDG_CONFIG_HOME", m_folder.path());
        m_program.setProcessEnvironment(environment);
        m_program.setWorkingDirectory(m_folder.path());
        m_program.setChildProcessModifier([nFileSizeLimit] {
            const rlimit limit{nFileSizeLimit, nFileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        m_program.start(m_folder.filePath("Vazi_ZADOZAV"),
                        {"--device-library", strBin + "libTORV.so", "--folder",
                         QString::fromStdString(Recordings().string())});
        EXPECT_TRUE(m_program.waitForStarted());
    }

    ~RecordingProgram() {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    fs::path Recordings() const { return m_folder.filePath("recordings").toStdString(); }
    QString StateFile(const char* szName) const { return m_folder.filePath(szName); }

    // Waits while the program runs and the condition does not hold.
    bool RunsUntil(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && !clock.hasExpired(kEventWaitMs))
            if (m_program.waitForFinished(10))
                return false;
        return m_program.state() == QProcess::Running && condition();
    }

    // SIGTERM, then the program's status and what it said.
    std::string EndBySigterm() {
        ::kill(static_cast<pid_t>(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(kEventWaitMs))
            ADD_FAILURE() << "still running a minute after SIGTERM";
        const std::string strErr = m_program.readAllStandardError().toStdString();
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit) << strErr;
        EXPECT_EQ(m_program.exitCode(), 0) << strErr;
        EXPECT_NE(strErr.find("Vazi_ZADOZAV: SIGTERM: closing the window"), std::string::npos)
            << strErr;
        return strErr;
    }

    std::string Said() { return m_program.readAllStandardError().toStdString(); }

private:
    QTemporaryDir m_folder; // the program's folder: its state files go there
    QProcess m_program;
};

// The files hold whole pattern lines only, and the journal's stop names why
// and counts exactly the bytes the files hold.
void ExpectWholeRecording(const fs::path& recordings, const std::string& strWhy) {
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
    EXPECT_EQ(stopped.fields.Find("why")->Text(), strWhy);
    EXPECT_EQ(stopped.fields.Find("bytes")->AsUnsigned(), nFileBytes)
        << "the files hold what the journal says";
}

std::string JournalText(const fs::path& recordings) {
    const std::vector<fs::path> files = RecordingsInWrittenOrder(recordings);
    if (files.empty())
        return {};
    QFile journal(QString::fromStdString(JournalPathFor(files.front()).string()));
    return journal.open(QIODevice::ReadOnly) ? journal.readAll().toStdString() : std::string();
}

TEST(StopSignalProgram, SigtermClosesARecordingWindowWholeWithStatusZero) {
    RecordingProgram program;
    const fs::path recordings = program.Recordings();
    ASSERT_TRUE(program.RunsUntil([&] { return Recording(recordings); }))
        << "not recording: " << program.Said();

    program.EndBySigterm();

    ExpectWholeRecording(recordings, "program closed");
    for (const char* szState : {LAYOUT_FILE_NAME, WINDOW_FILE_NAME})
        EXPECT_TRUE(QFile::exists(program.StateFile(szState))) << szState << " kept for the next run";
}

// A recording that meets the shell's file-size limit (ulimit -f) is a failed
// write, stopped with its reason, not a program killed by SIGXFSZ.
TEST(StopSignalProgram, AFileSizeLimitStopsTheRecordingNotTheProgram) {
    RecordingProgram program(1 << 20);
    const fs::path recordings = program.Recordings();
    ASSERT_TRUE(program.RunsUntil([&] {
        return JournalText(recordings).find("\"disk failure\"") != std::string::npos;
    })) << "no stop by the limit: " << program.Said();

    program.EndBySigterm();

    ExpectWholeRecording(recordings, "disk failure");
}

} // namespace
