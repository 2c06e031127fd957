// The ribbon across the top of the main window: one tab whose page holds the
// commands in captioned groups, each command a large button with its picture
// above its caption, driven by the command's QAction (text, image, check mark,
// enabling).
#pragma once

#include "RibbonToolTip.h"

#include <QFrame>
#include <QString>
#include <vector>

class QAction;
class QLabel;
class QHBoxLayout;
class QTabBar;
class QToolButton;

class CRibbonGroup : public QFrame {
public:
    CRibbonGroup(int nId, const QString& strCaption, CRibbonToolTip& toolTip, QWidget* pParent);

    QToolButton* AddButton(QAction* pAction);

    int Id() const { return m_nId; }
    QString Caption() const;
    const std::vector<QToolButton*>& Buttons() const { return m_buttons; }
    // The small button in the caption's corner; nothing answers it.
    QToolButton* OptionButton() const { return m_pOptionButton; }

private:
    int m_nId;
    CRibbonToolTip& m_toolTip;
    QHBoxLayout* m_pButtonRow;
    QLabel* m_pCaption;
    QToolButton* m_pOptionButton;
    std::vector<QToolButton*> m_buttons;
};

class CRibbonBar : public QWidget {
public:
    static constexpr int kImageSize = 32;

    explicit CRibbonBar(QWidget* pParent = nullptr);

    // Names the ribbon's one tab, whose page holds the groups.
    void SetTab(int nId, const QString& strCaption);
    // Groups line up left to right in the order they are added.
    CRibbonGroup* AddGroup(int nId, const QString& strCaption);

    QTabBar* TabBar() const { return m_pTabBar; }
    int TabId(int nIndex) const;
    const std::vector<CRibbonGroup*>& Groups() const { return m_groups; }
    CRibbonToolTip& ToolTip() { return m_toolTip; }

    // As tall as the tab and its page; any width: a narrower window cuts the
    // page off at the right instead of squeezing the buttons' captions.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    static constexpr int kTopMargin = 2;

    QTabBar* m_pTabBar;
    QFrame* m_pPage;
    QHBoxLayout* m_pGroupRow;
    std::vector<CRibbonGroup*> m_groups;
    CRibbonToolTip m_toolTip;
};
