// The operator's customise sheet for the command bars: the commands by
// category, their keyboard shortcuts and the ribbon's options. Shortcuts and
// options take effect at once, on the commands' actions and through
// m_onShowScreenTips.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

// The command that opens the sheet, from the ribbon's context menu.
inline constexpr int ID_CUSTOMIZE = 35001;

struct CustomizeCategory {
    QString strName;
    std::vector<int> commandIds;
};

class CCustomizeDialog : public QDialog {
public:
    CCustomizeDialog(std::vector<CustomizeCategory> categories, std::map<int, QAction*> commands,
                     bool bShowScreenTips, QWidget* pParent);

    std::function<void(bool bShow)> m_onShowScreenTips;

    QTabWidget* Pages() const { return m_pPages; }
    QListWidget* Categories() const { return m_pCategories; }
    QListWidget* CategoryCommands() const { return m_pCategoryCommands; }
    QComboBox* KeyCategory() const { return m_pKeyCategory; }
    QListWidget* KeyCommands() const { return m_pKeyCommands; }
    QListWidget* CurrentKeys() const { return m_pCurrentKeys; }
    QKeySequenceEdit* NewKey() const { return m_pNewKey; }
    QPushButton* AssignButton() const { return m_pAssign; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QLabel* KeyMessage() const { return m_pKeyMessage; }
    QCheckBox* ShowScreenTips() const { return m_pShowScreenTips; }

private:
    QWidget* CreateCommandsPage();
    QWidget* CreateKeyboardPage();
    QWidget* CreateOptionsPage(bool bShowScreenTips);
    void ShowCategoryCommands(QListWidget* pList, int nCategory) const;
    QAction* SelectedKeyCommand() const;
    void ShowCurrentKeys();
    void OnAssign();
    void OnRemove();

    std::vector<CustomizeCategory> m_categories;
    std::map<int, QAction*> m_commands;
    QTabWidget* m_pPages;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCategoryCommands = nullptr;
    QComboBox* m_pKeyCategory = nullptr;
    QListWidget* m_pKeyCommands = nullptr;
    QListWidget* m_pCurrentKeys = nullptr;
    QKeySequenceEdit* m_pNewKey = nullptr;
    QPushButton* m_pAssign = nullptr;
    QPushButton* m_pRemove = nullptr;
    QLabel* m_pKeyMessage = nullptr;
    QCheckBox* m_pShowScreenTips = nullptr;
};
