// The About box: its texts, icon and button, and what closes it.
#include "AboutDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// What the box held while it was open, read before it closes and DoModal returns.
struct AboutSeen {
    QString strTitle;
    QStringList texts;
    bool bIcon = false;
    bool bOkIsDefault = false;
};

// Opens the box, lets closeBox act on it once it shows, and tells what it held.
AboutSeen ShowAbout(const std::function<void(QDialog&)>& closeBox,
                    const QString& strDeviceLibrary = {}) {
    // The single-shot timer is queued before DoModal and runs inside the modal loop. By then the
    // About box is the active modal widget. seen is captured by reference and filled before
    // ShowAbout returns, because DoModal blocks until the box closes.
    AboutSeen seen;
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        seen.strTitle = pBox->windowTitle();
        // Labels with no text are left out of texts, so an icon-only label adds nothing there.
        // bIcon becomes true once any label carries a pixmap.
        for (const QLabel* pLabel : pBox->findChildren<QLabel*>()) {
            if (!pLabel->text().isEmpty())
                seen.texts << pLabel->text();
            seen.bIcon = seen.bIcon || !pLabel->pixmap().isNull();
        }
        const auto buttons = pBox->findChildren<QPushButton*>();
        // True only if there is exactly one push button, it reads "OK" and it is the default.
        seen.bOkIsDefault =
            buttons.size() == 1 && buttons[0]->text() == "OK" && buttons[0]->isDefault();
        // closeBox must close the box; until it does, DoModal does not return and neither does
        // this helper.
        closeBox(*pBox);
    });
    CAboutDlg aboutDlg(strDeviceLibrary);
    aboutDlg.DoModal(nullptr);
    return seen;
}

TEST(AboutBox, ShowsNameVersionIconAndClosesOnOk) {
    // Gives the application a 32×32 window icon; the test then expects some label in the box to
    // carry a pixmap.
    QApplication::setWindowIcon(QIcon(QPixmap(32, 32)));
    const AboutSeen seen = ShowAbout(
        [](QDialog& box) { QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton); });
    EXPECT_EQ(seen.strTitle, "About Vazi_ZADOZAV");
    EXPECT_EQ(seen.texts, QStringList{"Vazi_ZADOZAV Version 1.1"});
    EXPECT_TRUE(seen.bIcon);
    EXPECT_TRUE(seen.bOkIsDefault);
}

// A long path widens the box rather than being cut off.
TEST(AboutBox, NamesTheLoadedDeviceLibraryWhole) {
    const QString strLibrary = QStringLiteral("/opt/vendor/line-camera/driver-2.4/lib/libTORV.so");
    // Set from inside the callback, while the box and its labels still exist.
    bool bWhole = false;
    const AboutSeen seen = ShowAbout(
        [&](QDialog& box) {
            for (const QLabel* pLabel : box.findChildren<QLabel*>())
                if (pLabel->accessibleName() == "Device library")
                    bWhole = box.rect().contains(pLabel->geometry()) &&
                             pLabel->width() >= pLabel->sizeHint().width();
            // accept closes the box, which lets ShowAbout return.
            box.accept();
        },
        strLibrary);
    EXPECT_EQ(seen.texts,
              (QStringList{"Vazi_ZADOZAV Version 1.1", "Device library: " + strLibrary}));
    EXPECT_TRUE(bWhole);
}

TEST(AboutBox, EnterAndEscCloseItToo) {
    // Return and Escape each have to close the box: ShowAbout only returns once it is closed.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const AboutSeen seen = ShowAbout([key](QDialog& box) { QTest::keyClick(&box, key); });
        EXPECT_EQ(seen.strTitle, "About Vazi_ZADOZAV") << key;
    }
}

} // namespace
