/*
 * Builds the Customize dialog's three pages on top of the frame's actions. Commands lists each
 * category's commands. Keyboard adds and removes shortcuts directly on the chosen QAction, after
 * ShortcutRefusal approves them. Options passes the screen-tip check box on through
 * m_onShowScreenTips. Both command lists are filled by ShowCategoryCommands, whose items carry
 * command ids that SelectedKeyCommand maps back to actions. Changes take effect on the actions
 * immediately; the dialog keeps no copy of them and has only a Close button.
 */
#include "CustomizeDialog.h"
#include "CommandBarsState.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The buddy lets the label's mnemonic move focus to the widget, and the accessible name repeats
// the visible text.
QLabel* BuddyLabel(const QString& strText, QWidget* pBuddy) {
    auto* pLabel = new QLabel(strText);
    pLabel->setBuddy(pBuddy);
    pLabel->setAccessibleName(strText);
    return pLabel;
}

} // namespace

CCustomizeDialog::CCustomizeDialog(std::vector<CustomizeCategory> categories,
                                   std::map<int, QAction*> commands, bool bShowScreenTips,
                                   QWidget* pParent)
    : QDialog(pParent), m_categories(std::move(categories)), m_commands(std::move(commands)),
      m_pPages(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Customize"));
    setAccessibleName(QStringLiteral("Customize"));
    m_pPages->setAccessibleName(QStringLiteral("Customize pages"));
    m_pPages->addTab(CreateCommandsPage(), QStringLiteral("Commands"));
    m_pPages->addTab(CreateKeyboardPage(), QStringLiteral("Keyboard"));
    m_pPages->addTab(CreateOptionsPage(bShowScreenTips), QStringLiteral("Options"));

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    pButtons->setAccessibleName(QStringLiteral("Dialog buttons"));
    pButtons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPages);
    pLayout->addWidget(pButtons);
}

QWidget* CCustomizeDialog::CreateCommandsPage() {
    auto* pPage = new QWidget;
    pPage->setAccessibleName(QStringLiteral("Commands"));
    m_pCategories = new QListWidget(pPage);
    m_pCategories->setAccessibleName(QStringLiteral("Categories"));
    m_pCategoryCommands = new QListWidget(pPage);
    m_pCategoryCommands->setAccessibleName(QStringLiteral("Commands"));
    for (const CustomizeCategory& category : m_categories)
        m_pCategories->addItem(category.strName);
    // The connection is made before setCurrentRow(0), so selecting the first category fills the
    // commands list. With no categories, no row is current and the list stays empty.
    connect(m_pCategories, &QListWidget::currentRowChanged, this,
            [this](int nRow) { ShowCategoryCommands(m_pCategoryCommands, nRow); });
    m_pCategories->setCurrentRow(0);

    auto* pLayout = new QGridLayout(pPage);
    pLayout->addWidget(BuddyLabel(QStringLiteral("Categories:"), m_pCategories), 0, 0);
    pLayout->addWidget(BuddyLabel(QStringLiteral("Commands:"), m_pCategoryCommands), 0, 1);
    pLayout->addWidget(m_pCategories, 1, 0);
    pLayout->addWidget(m_pCategoryCommands, 1, 1);
    return pPage;
}

QWidget* CCustomizeDialog::CreateKeyboardPage() {
    auto* pPage = new QWidget;
    pPage->setAccessibleName(QStringLiteral("Keyboard"));
    m_pKeyCategory = new QComboBox(pPage);
    m_pKeyCategory->setAccessibleName(QStringLiteral("Category"));
    m_pKeyCommands = new QListWidget(pPage);
    m_pKeyCommands->setAccessibleName(QStringLiteral("Commands"));
    m_pCurrentKeys = new QListWidget(pPage);
    m_pCurrentKeys->setAccessibleName(QStringLiteral("Current keys"));
    m_pNewKey = new QKeySequenceEdit(pPage);
    m_pNewKey->setAccessibleName(QStringLiteral("Press new shortcut key"));
    m_pAssign = new QPushButton(QStringLiteral("Assign"), pPage);
    m_pAssign->setAccessibleName(QStringLiteral("Assign"));
    m_pRemove = new QPushButton(QStringLiteral("Remove"), pPage);
    m_pRemove->setAccessibleName(QStringLiteral("Remove"));
    m_pKeyMessage = new QLabel(pPage);
    m_pKeyMessage->setAccessibleName(QStringLiteral("Shortcut message"));
    m_pKeyMessage->setWordWrap(true);

    for (const CustomizeCategory& category : m_categories)
        m_pKeyCategory->addItem(category.strName);
    // Choosing a category refills the list and selects its first command. That selection fires
    // currentRowChanged, which shows the command's keys.
    connect(m_pKeyCategory, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        ShowCategoryCommands(m_pKeyCommands, nIndex);
        m_pKeyCommands->setCurrentRow(0);
    });
    connect(m_pKeyCommands, &QListWidget::currentRowChanged, this, [this] {
        // Clears any earlier refusal so it does not linger under a different command.
        m_pKeyMessage->clear();
        ShowCurrentKeys();
    });
    connect(m_pAssign, &QPushButton::clicked, this, &CCustomizeDialog::OnAssign);
    connect(m_pRemove, &QPushButton::clicked, this, &CCustomizeDialog::OnRemove);
    // The combo already selected index 0 when its first item was added, which happened before the
    // connection above, so the first fill is done here by hand. setCurrentRow then shows the first
    // command's keys through the connection above.
    ShowCategoryCommands(m_pKeyCommands, 0);
    m_pKeyCommands->setCurrentRow(0);

    auto* pKeyButtons = new QHBoxLayout;
    pKeyButtons->addWidget(m_pAssign);
    pKeyButtons->addWidget(m_pRemove);
    pKeyButtons->addStretch(1);

    // Two columns: what to pick on the left, its keys on the right.
    auto* pPick = new QVBoxLayout;
    pPick->addWidget(BuddyLabel(QStringLiteral("Category:"), m_pKeyCategory));
    pPick->addWidget(m_pKeyCategory);
    pPick->addWidget(BuddyLabel(QStringLiteral("Commands:"), m_pKeyCommands));
    pPick->addWidget(m_pKeyCommands, 1);
    auto* pKeys = new QVBoxLayout;
    pKeys->addWidget(BuddyLabel(QStringLiteral("Current Keys:"), m_pCurrentKeys));
    pKeys->addWidget(m_pCurrentKeys, 1);
    pKeys->addWidget(BuddyLabel(QStringLiteral("Press New Shortcut Key:"), m_pNewKey));
    pKeys->addWidget(m_pNewKey);
    pKeys->addLayout(pKeyButtons);
    pKeys->addWidget(m_pKeyMessage);
    auto* pLayout = new QHBoxLayout(pPage);
    pLayout->addLayout(pPick, 1);
    pLayout->addLayout(pKeys, 1);
    return pPage;
}

QWidget* CCustomizeDialog::CreateOptionsPage(bool bShowScreenTips) {
    auto* pPage = new QWidget;
    pPage->setAccessibleName(QStringLiteral("Options"));
    m_pShowScreenTips = new QCheckBox(QStringLiteral("Show ScreenTips on toolbars"), pPage);
    m_pShowScreenTips->setAccessibleName(m_pShowScreenTips->text());
    m_pShowScreenTips->setChecked(bShowScreenTips);
    // toggled fires only on a change, and nothing is reported when no hook is set.
    connect(m_pShowScreenTips, &QCheckBox::toggled, this, [this](bool bShow) {
        if (m_onShowScreenTips)
            m_onShowScreenTips(bShow);
    });
    auto* pLayout = new QVBoxLayout(pPage);
    pLayout->addWidget(m_pShowScreenTips);
    pLayout->addStretch(1);
    return pPage;
}

// Each item carries its command id.
void CCustomizeDialog::ShowCategoryCommands(QListWidget* pList, int nCategory) const {
    pList->clear();
    // An out-of-range index, including -1 while a list is being cleared, leaves the list empty.
    if (nCategory < 0 || nCategory >= static_cast<int>(m_categories.size()))
        return;
    for (const int nId : m_categories[nCategory].commandIds) {
        const auto it = m_commands.find(nId);
        // Ids missing from m_commands are skipped, so a row's position may differ from the id's
        // position in commandIds. This is why each item carries its id in UserRole.
        if (it == m_commands.end())
            continue;
        auto* pItem = new QListWidgetItem(it->second->text(), pList);
        pItem->setData(Qt::UserRole, nId);
    }
}

QAction* CCustomizeDialog::SelectedKeyCommand() const {
    const QListWidgetItem* pItem = m_pKeyCommands->currentItem();
    if (pItem == nullptr)
        return nullptr;
    const auto it = m_commands.find(pItem->data(Qt::UserRole).toInt());
    return it != m_commands.end() ? it->second : nullptr;
}

void CCustomizeDialog::ShowCurrentKeys() {
    m_pCurrentKeys->clear();
    if (const QAction* pAction = SelectedKeyCommand())
        for (const QKeySequence& key : pAction->shortcuts())
            m_pCurrentKeys->addItem(key.toString(QKeySequence::NativeText));
    // The first key is selected so Remove has a target. If the command has no keys, no row is
    // current.
    m_pCurrentKeys->setCurrentRow(0);
}

void CCustomizeDialog::OnAssign() {
    QAction* pAction = SelectedKeyCommand();
    if (pAction == nullptr)
        return;
    const QKeySequence key = m_pNewKey->keySequence();
    // currentItem is non-null here, because SelectedKeyCommand just found an action through it.
    const QString strRefusal =
        ShortcutRefusal(key, m_pKeyCommands->currentItem()->data(Qt::UserRole).toInt(), m_commands);
    if (!strRefusal.isEmpty()) {
        m_pKeyMessage->setText(strRefusal);
        return;
    }
    QList<QKeySequence> keys = pAction->shortcuts();
    // Re-entering a key the command already has passes ShortcutRefusal, and this check keeps the
    // key from being listed twice.
    if (!keys.contains(key))
        keys.append(key);
    // Same context as the built-in Pixel Statistics shortcut, so the key works anywhere in the
    // frame's window.
    pAction->setShortcutContext(Qt::WindowShortcut);
    pAction->setShortcuts(keys);
    m_pNewKey->clear();
    m_pKeyMessage->clear();
    ShowCurrentKeys();
}

void CCustomizeDialog::OnRemove() {
    QAction* pAction = SelectedKeyCommand();
    const int nRow = m_pCurrentKeys->currentRow();
    if (pAction == nullptr || nRow < 0)
        return;
    QList<QKeySequence> keys = pAction->shortcuts();
    // The current-keys list is filled in the order of shortcuts(), so the selected row matches the
    // index in keys.
    if (nRow < keys.size())
        keys.removeAt(nRow);
    pAction->setShortcuts(keys);
    m_pKeyMessage->clear();
    ShowCurrentKeys();
}
