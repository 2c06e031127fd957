// Every test of the frame runs with a program folder of its own, empty at its
// start and removed at its end: a frame reads its state files from there when
// it is made and writes them there when it is closed, so that no test sees the
// files of another, or of the operator's sessions in the build's bin folder.
#include "AcquisitionBuffers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CPrivateProgramFolder : public ::testing::EmptyTestEventListener {
    // Before the test's fixture, and so its frame, is made.
    void OnTestStart(const ::testing::TestInfo&) override {
        m_pFolder = std::make_unique<QTemporaryDir>();
        if (!m_pFolder->isValid())
            ADD_FAILURE() << "no temporary folder: " << m_pFolder->errorString().toStdString();
        g_strAppFolder = QDir(m_pFolder->path()).absolutePath().toStdString() + "/";
    }
    // After the fixture is gone; a later frame of no test finds nothing there.
    void OnTestEnd(const ::testing::TestInfo&) override {
        m_pFolder.reset();
        g_strAppFolder = "/nonexistent-program-folder/";
    }

    std::unique_ptr<QTemporaryDir> m_pFolder;
};

// Registered with the test program before its main runs.
[[maybe_unused]] const bool g_bRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CPrivateProgramFolder);
    return true;
}();

} // namespace
