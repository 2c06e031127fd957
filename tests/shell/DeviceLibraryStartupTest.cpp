#include "DeviceLibraryStartup.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DeviceLibraryStartup, MissingLibraryIsNamedInAMessageBoxAndRefusesTheStart) {
    QString strShown;
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        strShown = pBox->text();
        pBox->accept();
    });
    CTorvLibrary library;
    EXPECT_FALSE(LoadDeviceLibrary(library, "/nonexistent-folder/", nullptr));
    EXPECT_TRUE(strShown.contains("/nonexistent-folder/libTORV.so")) << strShown.toStdString();
    EXPECT_TRUE(strShown.contains("No such file")) << strShown.toStdString();
    EXPECT_EQ(library.Api().TORVInitialize, nullptr);
}
