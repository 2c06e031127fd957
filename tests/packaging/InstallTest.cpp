// The install rules, into a temporary prefix, and both installed programs run
// from there: their folder is read-only, so what they keep goes to the user's
// folders (HOME and XDG_CONFIG_HOME point into the test's own folder).
#include "ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Outcome of one started command: nStatus stays -1 unless the process ended normally, and both
// streams are decoded with the local 8-bit codec.
struct ProgramRun {
    int nStatus = -1;
    QString strOut;
    QString strErr;
};

QStringList FilesUnder(const QString& strFolder) {
    QStringList files;
    // System is added to Files so that entries such as FIFOs or sockets would also be listed and
    // fail the comparison. Each path is made relative to the folder so it compares against the
    // fixed names.
    QDirIterator it(strFolder, QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(strFolder).relativeFilePath(it.next());
    // Sorted because the iterator gives no fixed order and the expected list is alphabetical.
    files.sort();
    return files;
}

} // namespace

class Install : public ::testing::Test {
protected:
    // One install for all the tests: the programs are only read.
    static void SetUpTestSuite() {
        s_pRoot = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_pRoot->isValid());
        QProcess cmake;
        // VZ_CMAKE_COMMAND and VZ_BUILD_FOLDER are compile-time definitions naming cmake and the
        // build tree; --prefix puts the whole install under usr in the temporary folder.
        cmake.start(QStringLiteral(VZ_CMAKE_COMMAND),
                    {"--install", QStringLiteral(VZ_BUILD_FOLDER), "--prefix", Prefix()});
        // Up to two minutes for the install; a hung or failed install stops the suite's setup and
        // shows cmake's error output.
        ASSERT_TRUE(cmake.waitForFinished(120000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    }
    // The program folder comes without a write bit; the owner gives it back so
    // that the folder can go.
    static void TearDownTestSuite() {
        QFile::setPermissions(ProgramFolderPath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        s_pRoot.reset();
    }
    // Every path derives from s_pRoot, so these helpers only work between SetUpTestSuite and
    // TearDownTestSuite.
    static QString Prefix() { return s_pRoot->filePath("usr"); }
    static QString ProgramFolderPath() { return Prefix() + "/lib/vazi-zadozav"; }
    static QString Home() { return s_pRoot->filePath("home"); }
    static QString ConfigHome() { return s_pRoot->filePath("config"); }

    // A command of the prefix's bin folder, as the menu or a shell starts it.
    static ProgramRun Start(const QString& strCommand, const QStringList& arguments,
                            const QString& strVariable = {}) {
        QDir().mkpath(Home());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // offscreen lets the window program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", Home());
        environment.insert("XDG_CONFIG_HOME", ConfigHome());
        // The preloaded closer ends the window program by itself and writes the debug text's first
        // line to standard error, where the tests look for it.
        environment.insert("LD_PRELOAD",
                           QFile::decodeName(ProgramFolder().c_str()) + "libvz_window_closer.so");
        // Dropped from the inherited environment so that an outside value cannot choose the
        // library; only strVariable, when given, sets it.
        environment.remove("VAZI_DEVICE_LIBRARY");
        if (!strVariable.isEmpty())
            environment.insert("VAZI_DEVICE_LIBRARY", strVariable);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(s_pRoot->path());
        program.start(Prefix() + "/bin/" + strCommand, arguments);
        ProgramRun run;
        // A program still running after two minutes is killed and reported, and its status then
        // reads -1 because the exit is not normal.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << strCommand.toStdString() << " did not end";
        }
        run.nStatus = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.strOut = QString::fromLocal8Bit(program.readAllStandardOutput());
        run.strErr = QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }

    // Shared by the whole suite: created in SetUpTestSuite and destroyed in TearDownTestSuite once
    // the write bit is back.
    static std::unique_ptr<QTemporaryDir> s_pRoot;
};

std::unique_ptr<QTemporaryDir> Install::s_pRoot;

// bin holds only links into lib/vazi-zadozav, and the program folder must not be writable, which
// is why state goes to the user's folders.
TEST_F(Install, PutsTheProgramsInAPrivateFolderAndTheDesktopFilesWhereDesktopsLook) {
    const QStringList expected = {
        "bin/vazi-cli",
        "bin/vazi-zadozav",
        "lib/vazi-zadozav/Vazi_ZADOZAV",
        "lib/vazi-zadozav/libTORV.so",
        "lib/vazi-zadozav/vazi-cli",
        "share/applications/vazi-zadozav.desktop",
        "share/icons/hicolor/128x128/apps/vazi-zadozav.png",
        "share/icons/hicolor/16x16/apps/vazi-zadozav.png",
        "share/icons/hicolor/22x22/apps/vazi-zadozav.png",
        "share/icons/hicolor/24x24/apps/vazi-zadozav.png",
        "share/icons/hicolor/256x256/apps/vazi-zadozav.png",
        "share/icons/hicolor/32x32/apps/vazi-zadozav.png",
        "share/icons/hicolor/48x48/apps/vazi-zadozav.png",
        "share/icons/hicolor/64x64/apps/vazi-zadozav.png",
        "share/icons/hicolor/scalable/apps/vazi-zadozav.svg",
        "share/man/man1/vazi-cli.1.gz",
        "share/metainfo/lab.vazizadozav.Vazi_ZADOZAV.metainfo.xml",
    };
    EXPECT_EQ(FilesUnder(Prefix()), expected);
    EXPECT_EQ(QFileInfo(Prefix() + "/bin/vazi-zadozav").symLinkTarget(),
              ProgramFolderPath() + "/Vazi_ZADOZAV");
    EXPECT_EQ(QFileInfo(Prefix() + "/bin/vazi-cli").symLinkTarget(),
              ProgramFolderPath() + "/vazi-cli");
    EXPECT_FALSE(FolderWritable(ProgramFolderPath().toStdString() + "/"));
}

TEST_F(Install, TheWindowStartsAndKeepsItsStateInTheUsersConfigurationFolder) {
    const ProgramRun run = Start("vazi-zadozav", {});
    EXPECT_EQ(run.nStatus, 0) << run.strErr.toStdString();
    // With no option and no VAZI_DEVICE_LIBRARY, the library loaded is the one beside the program.
    EXPECT_TRUE(
        run.strErr.contains("Debug text: Device library: " + ProgramFolderPath() + "/libTORV.so\n"))
        << run.strErr.toStdString();
    const QString strState = ConfigHome() + "/Vazi_ZADOZAV/";
    EXPECT_TRUE(QFile::exists(strState + "Vazi_ZADOZAV.xml"));
    EXPECT_TRUE(QFile::exists(strState + "Vazi_ZADOZAV.ini"));
    // Still exactly the three installed files, so the run wrote nothing into the program folder.
    EXPECT_EQ(QDir(ProgramFolderPath()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Vazi_ZADOZAV", "libTORV.so", "vazi-cli"}));
}

TEST_F(Install, TheLibraryChosenByOptionOrEnvironmentIsTheOneLoaded) {
    const QString strVendor = s_pRoot->filePath("vendor/libTORV.so");
    ASSERT_TRUE(QDir().mkpath(s_pRoot->filePath("vendor")));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(strVendor);
    ASSERT_TRUE(QFile::copy(ProgramFolderPath() + "/libTORV.so", strVendor));
    const QString strMissing = s_pRoot->filePath("nowhere/libTORV.so");
    struct Case {
        const char* szName;
        QStringList arguments;
        QString strVariable;
    };
    const Case cases[] = {
        {"option", {"--device-library", strVendor}, {}},
        {"environment", {}, strVendor},
        {"option before environment", {"--device-library=" + strVendor}, strMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const ProgramRun window = Start("vazi-zadozav", c.arguments, c.strVariable);
        EXPECT_EQ(window.nStatus, 0) << window.strErr.toStdString();
        EXPECT_TRUE(window.strErr.contains("Debug text: Device library: " + strVendor + "\n"))
            << window.strErr.toStdString();
        const ProgramRun cli =
            Start("vazi-cli", c.arguments + QStringList{"reg", "read", "0"}, c.strVariable);
        EXPECT_EQ(cli.nStatus, 0) << cli.strErr.toStdString();
    }
    // A library path that does not exist makes vazi-cli exit with status 1 and an error that
    // begins with that path.
    const ProgramRun refused = Start("vazi-cli", {"status"}, strMissing);
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_TRUE(refused.strErr.startsWith("vazi-cli: Cannot load the device library " + strMissing))
        << refused.strErr.toStdString();
}

TEST_F(Install, TheCommandLineAnswersAndRecordsIntoTheUsersFolder) {
    const ProgramRun version = Start("vazi-cli", {"--version"});
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_TRUE(version.strOut.startsWith("vazi-cli 1.")) << version.strOut.toStdString();
    const ProgramRun windowVersion = Start("vazi-zadozav", {"--version"});
    EXPECT_EQ(windowVersion.nStatus, 0);
    EXPECT_TRUE(windowVersion.strOut.startsWith("Vazi_ZADOZAV 1."))
        << windowVersion.strOut.toStdString();

    // A one-second recording must leave exactly one .dat file under HOME's Vazi_ZADOZAV folder and
    // none in the program folder.
    const ProgramRun record = Start("vazi-cli", {"record", "--seconds", "1"});
    EXPECT_EQ(record.nStatus, 0) << record.strErr.toStdString();
    EXPECT_EQ(QDir(Home() + "/Vazi_ZADOZAV").entryList({"*.dat"}, QDir::Files).size(), 1)
        << record.strOut.toStdString();
    EXPECT_EQ(QDir(ProgramFolderPath()).entryList({"*.dat"}, QDir::Files).size(), 0);
}
