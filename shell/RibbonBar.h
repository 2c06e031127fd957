// The ribbon across the top of the main window: one tab whose page holds the
// commands in captioned groups, each command a large button with its picture
// above its caption, driven by the command's QAction (text, image, check mark,
// enabling). When the window is too narrow, groups collapse from the right
// into one button each whose menu holds the same actions.
#pragma once

#include "RibbonToolTip.h"

#include <QFrame>
#include <QString>
#include <vector>

class QAction;
class QLabel;
class QHBoxLayout;
class QMenu;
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

    // Collapsed, the group is one button with its caption and its first
    // command's picture, whose menu holds the group's own actions, so that
    // check marks and enabling stay in step.
    void SetCollapsed(bool bCollapsed);
    bool IsCollapsed() const;
    QToolButton* CollapsedButton() const { return m_pCollapsedButton; }
    // The group's width expanded or collapsed, whichever is shown now.
    int WidthWhen(bool bCollapsed) const;

private:
    int m_nId;
    CRibbonToolTip& m_toolTip;
    QWidget* m_pExpanded;
    QToolButton* m_pCollapsedButton;
    QMenu* m_pMenu;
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

    // As tall as the tab and its page; any width: groups collapse to fit, and
    // a window too narrow even for them all collapsed cuts the page off at the
    // right instead of squeezing the buttons' captions.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    static constexpr int kTopMargin = 2;

    // Collapses groups from the right, the device's own at the left last,
    // until the row fits nWidth; returns the row's width.
    int FitGroups(int nWidth);
    int RowWidth(const std::vector<bool>& collapsed) const;

    QTabBar* m_pTabBar;
    QFrame* m_pPage;
    QHBoxLayout* m_pGroupRow;
    std::vector<CRibbonGroup*> m_groups;
    CRibbonToolTip m_toolTip;
};
