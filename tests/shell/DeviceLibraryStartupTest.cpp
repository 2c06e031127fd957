// The device library at start-up: a library that cannot be used is named in a
// message box, and the program then ends with status 1.
#include "DeviceLibraryStartup.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DeviceLibraryStartup, MissingLibraryIsNamedInAMessageBoxAndRefusesTheStart) {
    QString strShown;
    // LoadDeviceLibrary blocks in the message box's modal loop. This timer fires inside that loop,
    // keeps the text and accepts the box so that the call can return.
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        strShown = pBox->text();
        pBox->accept();
    });
    CTorvLibrary library;
    // The path does not exist, so the load fails and the box shows the path together with the
    // system's reason.
    EXPECT_FALSE(LoadDeviceLibrary(library, "/nonexistent-folder/libTORV.so", nullptr));
    EXPECT_TRUE(strShown.contains("/nonexistent-folder/libTORV.so")) << strShown.toStdString();
    EXPECT_TRUE(strShown.contains("No such file")) << strShown.toStdString();
    // After a failed load, no device function is left set in the library's table.
    EXPECT_EQ(library.Api().TORVInitialize, nullptr);
}

// The real program, copied into a folder of its own beside an unusable device
// library; its message box is answered with OK as it appears.
TEST(DeviceLibraryStartup, TheProgramEndsWithStatusOneAfterTheMessage) {
    // ProgramFolder's result is joined to file names directly below, so it must end with a
    // separator.
    const QString strBin = QFile::decodeName(QByteArray::fromStdString(ProgramFolder()));
    // When szCopyFrom is set it wins over content; when bPresent is false, no library file is
    // written at all.
    struct Case {
        const char* szName;
        QByteArray content;     // the library file's bytes
        const char* szCopyFrom; // or a file of the bin folder to copy
        bool bPresent;
    };
    const Case cases[] = {
        {"empty file", "", nullptr, true},
        {"text file", "not a library\n", nullptr, true},
        {"library without the device's functions", "", "libvz_stub_torv_no_stream.so", true},
        {"missing", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The program is copied into the case's own folder, so the libTORV.so it finds beside
        // itself is that case's file.
        ASSERT_TRUE(QFile::copy(strBin + "Vazi_ZADOZAV", folder.filePath("Vazi_ZADOZAV")));
        const QString strLibrary = folder.filePath("libTORV.so");
        if (c.szCopyFrom != nullptr) {
            ASSERT_TRUE(QFile::copy(strBin + c.szCopyFrom, strLibrary));
        } else if (c.bPresent) {
            QFile library(strLibrary);
            ASSERT_TRUE(library.open(QIODevice::WriteOnly));
            ASSERT_EQ(library.write(c.content), c.content.size());
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The preloaded library answers the box with OK; the test then finds the box's text in
        // standard error after "Message box: ".
        environment.insert("LD_PRELOAD", strBin + "libvz_message_box_answerer.so");
        environment.insert("HOME", folder.path()); // whatever it keeps stays in the folder
        environment.insert("XDG_CONFIG_HOME", folder.path());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(folder.filePath("Vazi_ZADOZAV"), {});
        ASSERT_TRUE(program.waitForStarted());
        // On time-out the process is killed and waited for, so it does not outlive the temporary
        // folder, and the next case still runs.
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end after its message";
            continue;
        }
        const QString strErr = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << strErr.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << strErr.toStdString();
        const qsizetype nBox = strErr.indexOf("Message box: ");
        // The library path must appear after the marker, so it is found in the box's text and not
        // only in earlier output.
        EXPECT_TRUE(nBox >= 0 && strErr.indexOf(strLibrary, nBox) > nBox)
            << "the box names the library: " << strErr.toStdString();
    }
}

// A library chosen on the command line or by the environment, the option
// first: a refused one is named in the box as the path tried.
TEST(DeviceLibraryStartup, AChosenLibraryThatCannotBeUsedIsNamed) {
    const QString strBin = QFile::decodeName(QByteArray::fromStdString(ProgramFolder()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strText = folder.filePath("libtext.so");
    QFile text(strText);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a library\n") > 0);
    text.close();
    // This stub loads as a library but lacks a function the program needs, which gives the "has no
    // function" reason.
    const QString strNoStream = strBin + "libvz_stub_torv_no_stream.so";
    // The missing subfolder makes the load fail with "No such file".
    const QString strMissing = folder.filePath("missing/libTORV.so");
    struct Case {
        const char* szName;
        QStringList arguments;
        QString strVariable; // VAZI_DEVICE_LIBRARY, or none
        QString strNamed;
        const char* szReason;
    };
    // In the last case the option and the variable both name a library; the box must name the
    // option's path, so the option is tried first.
    const Case cases[] = {
        {"option, not a library", {"--device-library", strText}, {}, strText, "Cannot load"},
        {"environment, lacking functions", {}, strNoStream, strNoStream, "has no function"},
        {"option before environment",
         {"--device-library=" + strMissing},
         strText,
         strMissing,
         "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LD_PRELOAD", strBin + "libvz_message_box_answerer.so");
        environment.insert("HOME", folder.path());
        environment.insert("XDG_CONFIG_HOME", folder.path());
        // An inherited VAZI_DEVICE_LIBRARY is removed, so the environment of the test run cannot
        // choose a library for the option-only case.
        if (c.strVariable.isEmpty())
            environment.remove("VAZI_DEVICE_LIBRARY");
        else
            environment.insert("VAZI_DEVICE_LIBRARY", c.strVariable);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        // Unlike the previous test, the program runs from the bin folder itself; the library comes
        // from the option or the variable.
        program.start(strBin + "Vazi_ZADOZAV", c.arguments);
        ASSERT_TRUE(program.waitForStarted());
        // A time-out here fails and ends the whole test, leaving the process to QProcess's
        // destructor.
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end after its message";
        const QString strErr = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), 1) << strErr.toStdString();
        const qsizetype nBox = strErr.indexOf("Message box: ");
        ASSERT_GE(nBox, 0) << strErr.toStdString();
        // Only the text from the marker on is searched, so the named path and the reason must both
        // be in the box's own text.
        const QString strBox = strErr.mid(nBox);
        EXPECT_TRUE(strBox.contains(c.strNamed)) << strBox.toStdString();
        EXPECT_TRUE(strBox.contains(c.szReason)) << strBox.toStdString();
    }
}
