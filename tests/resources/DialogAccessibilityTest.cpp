// What a screen reader finds in a dialog's labels: a value display is named by
// its row and reads out the value it shows, after every change; a plain label
// is read by its text; a named label without an id keeps its name.
#include "DataExchange.h"
#include "Dialog.h"

#include <QAccessible>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

enum { IDC_VALUE = 10, IDC_PLAIN = 11, IDC_LINES = 12 };

const DialogControl kControls[] = {
    {IDC_STATIC, ControlKind::Label, "Version:", 2, 2, 40, 8},
    {IDC_VALUE, ControlKind::Label, "PLACEHOLDER", 44, 2, 60, 8, CS_NONE, "Version"},
    {IDC_PLAIN, ControlKind::Label, "Auto Update Off", 2, 12, 60, 8},
    {IDC_LINES, ControlKind::Label, "Static", 2, 22, 100, 20, CS_MULTILINE, "Registers"},
    {IDC_STATIC, ControlKind::Label, "______", 2, 44, 100, 8, CS_NONE, "Separator"},
};
const DialogTemplate kTemplate{1, 120, 60, "MS Shell Dlg", 8, kControls};

// A dialog whose value display is bound to a member, as the panes bind theirs.
class ValueDialog : public CDialog {
public:
    ValueDialog() : CDialog(kTemplate) {}
    std::wstring m_strValue = L"1.0.0";

protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, IDC_VALUE, m_strValue); }
};

class DialogAccessibility : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(&m_parent)); }

    QString Read(int nId, QAccessible::Text text) const {
        QAccessibleInterface* pAccessible =
            QAccessible::queryAccessibleInterface(m_dialog.GetDlgItem(nId));
        return pAccessible != nullptr ? pAccessible->text(text) : QStringLiteral("<none>");
    }

    QWidget m_parent;
    ValueDialog m_dialog;
};

TEST_F(DialogAccessibility, AValueDisplayIsNamedByItsRowAndReadsItsValue) {
    // Created with the member's value by the dialog's first exchange.
    EXPECT_EQ(Read(IDC_VALUE, QAccessible::Name), "Version");
    EXPECT_EQ(Read(IDC_VALUE, QAccessible::Description), "1.0.0");

    m_dialog.m_strValue = L"TORV-SIM 2.3.4";
    m_dialog.UpdateData(false);
    EXPECT_EQ(Read(IDC_VALUE, QAccessible::Name), "Version");
    EXPECT_EQ(Read(IDC_VALUE, QAccessible::Description), "TORV-SIM 2.3.4");

    m_dialog.SetDlgItemText(IDC_LINES, L"00: 01 02\r\n08: 09 0A");
    EXPECT_EQ(Read(IDC_LINES, QAccessible::Name), "Registers");
    EXPECT_EQ(Read(IDC_LINES, QAccessible::Description), "00: 01 02\n08: 09 0A");
}

TEST_F(DialogAccessibility, APlainLabelIsReadByItsTextAsItChanges) {
    EXPECT_EQ(Read(IDC_PLAIN, QAccessible::Name), "Auto Update Off");
    m_dialog.SetDlgItemText(IDC_PLAIN, L"Update every 1s");
    EXPECT_EQ(Read(IDC_PLAIN, QAccessible::Name), "Update every 1s");
    EXPECT_TRUE(Read(IDC_PLAIN, QAccessible::Description).isEmpty());
}

TEST_F(DialogAccessibility, ANamedLabelWithoutAnIdKeepsItsName) {
    const QList<QLabel*> labels = m_dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 5);
    QAccessibleInterface* pSeparator = QAccessible::queryAccessibleInterface(labels.back());
    EXPECT_EQ(pSeparator->text(QAccessible::Name), "Separator");
    EXPECT_TRUE(pSeparator->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labels.front())->text(QAccessible::Name),
              "Version:");
}

} // namespace
