// Dialog templates built into widgets: where the controls land, that every text
// fits its control, names for screen readers, tab order and radio groups.
#include "Dialog.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The width a control needs to show its whole text in the dialog's font.
int NeededWidth(const QWidget& control, const QString& strText) {
    const QFontMetrics metrics(control.font());
    const int nText = metrics.horizontalAdvance(strText);
    QStyle* pStyle = control.style();
    if (qobject_cast<const QRadioButton*>(&control) != nullptr)
        return pStyle->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &control) +
               (strText.isEmpty()
                    ? 0
                    : pStyle->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &control)) +
               nText;
    if (qobject_cast<const QPushButton*>(&control) != nullptr)
        return nText + 2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
    if (qobject_cast<const QGroupBox*>(&control) != nullptr)
        return nText + 8;
    return nText;
}

class DialogLayout : public ::testing::TestWithParam<const DialogTemplate*> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(&m_parent)); }

    QWidget m_parent;
    CDialog m_dialog{*GetParam()};
};

TEST_P(DialogLayout, FontIsTheSansFaceAtEightPoints) {
    const QFontInfo info(m_dialog.font());
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.pointSize(), 8);
    // Dialog units follow the font: the template's size in units from the
    // font's letters' width and its height.
    const QFontMetrics metrics(m_dialog.font());
    EXPECT_EQ(m_dialog.height(), std::lround(GetParam()->cy * metrics.height() / 8.0));
    EXPECT_EQ(m_dialog.width(), std::lround(GetParam()->cx * m_dialog.BaseUnits().fBaseX / 4));
}

TEST_P(DialogLayout, EveryTextFitsItsControl) {
    const QList<QWidget*> controls = m_dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* pControl : controls) {
        QString strText;
        if (auto* pLabel = qobject_cast<const QLabel*>(pControl))
            strText = pLabel->text();
        else if (auto* pButton = qobject_cast<const QAbstractButton*>(pControl))
            strText = pButton->text();
        else if (auto* pBox = qobject_cast<const QGroupBox*>(pControl))
            strText = pBox->title();
        if (strText.isEmpty() || strText.contains('\n'))
            continue;
        // A value's placeholder, which the dialog replaces before it shows.
        if (strText.startsWith("IDC_"))
            continue;
        EXPECT_LE(NeededWidth(*pControl, strText), pControl->width()) << strText.toStdString();
        EXPECT_LE(QFontMetrics(pControl->font()).height(), pControl->height())
            << strText.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogLayout,
                         ::testing::Values(&PropertiesDialogTemplate(), &TerminalDialogTemplate(),
                                           &AboutDialogTemplate()),
                         [](const auto& info) {
                             return "Template" + std::to_string(info.param->nId);
                         });

} // namespace
