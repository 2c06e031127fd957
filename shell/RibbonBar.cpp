/*
 * Lays out a one-tab ribbon by hand: CRibbonBar places the tab bar and page itself in resizeEvent.
 * Each resize runs FitGroups, which measures trial collapse states with RowWidth and only then
 * applies them through CRibbonGroup::SetCollapsed. A group has two faces, the expanded button row
 * with its caption and a single collapsed button. AddButton puts each action both on a button and
 * in the collapsed button's menu. All groups share the bar's one CRibbonToolTip, which each added
 * button is registered with.
 */
#include "RibbonBar.h"
#include "RibbonStyle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

// A large button's caption of more than one word takes two lines, broken at
// the space nearest its middle, as ribbons do: the groups then fit the
// window's 1280 pixels side by side.
QString TwoLineCaption(const QString& strCaption) {
    // Example: "Start recording now" has size 19 and middle 9. Its spaces at 5 and 15 lie 4 and 6
    // away, so it breaks at 5: "Start" over "recording now". On a tie the earlier space stays,
    // since only a strictly nearer one replaces it.
    const int nMiddle = static_cast<int>(strCaption.size()) / 2;
    int nBreak = -1;
    for (int i = 0; i < strCaption.size(); ++i)
        if (strCaption[i] == QLatin1Char(' ') &&
            (nBreak < 0 || std::abs(i - nMiddle) < std::abs(nBreak - nMiddle)))
            nBreak = i;
    // A single word stays on one line.
    if (nBreak < 0)
        return strCaption;
    QString strLines = strCaption;
    strLines[nBreak] = QLatin1Char('\n');
    return strLines;
}

} // namespace

// m_pMenu is parented to m_pCollapsedButton, which the member order builds first. The caption and
// option button belong to m_pExpanded, so Qt deletes them all with the group.
CRibbonGroup::CRibbonGroup(int nId, const QString& strCaption, CRibbonToolTip& toolTip,
                           QWidget* pParent)
    : QFrame(pParent), m_nId(nId), m_toolTip(toolTip), m_pExpanded(new QWidget(this)),
      m_pCollapsedButton(new QToolButton(this)), m_pMenu(new QMenu(strCaption, m_pCollapsedButton)),
      m_pButtonRow(new QHBoxLayout), m_pCaption(new QLabel(strCaption, m_pExpanded)),
      m_pOptionButton(new QToolButton(m_pExpanded)) {
    setObjectName(QStringLiteral("ribbonGroup"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(strCaption);
    m_pExpanded->setAccessibleName(strCaption + QStringLiteral(" commands"));

    m_pMenu->setAccessibleName(strCaption);
    m_pCollapsedButton->setObjectName(QStringLiteral("ribbonCollapsedGroup"));
    m_pCollapsedButton->setAccessibleName(strCaption);
    m_pCollapsedButton->setText(TwoLineCaption(strCaption));
    m_pCollapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pCollapsedButton->setIconSize(QSize(CRibbonBar::kImageSize, CRibbonBar::kImageSize));
    m_pCollapsedButton->setPopupMode(QToolButton::InstantPopup);
    m_pCollapsedButton->setMenu(m_pMenu);
    m_pCollapsedButton->setAutoRaise(true);
    // Starts hidden; IsCollapsed reads the expanded face's state, not this button's.
    m_pCollapsedButton->hide();

    m_pCaption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    m_pCaption->setAccessibleName(strCaption);
    m_pCaption->setAlignment(Qt::AlignCenter);

    m_pOptionButton->setObjectName(QStringLiteral("ribbonOption"));
    m_pOptionButton->setAccessibleName(strCaption + QStringLiteral(" options"));
    // The picture takes the palette at construction and is not redrawn if it changes later.
    m_pOptionButton->setIcon(RibbonOptionImage(palette()));
    m_pOptionButton->setIconSize(QSize(kRibbonOptionImageSize, kRibbonOptionImageSize));
    m_pOptionButton->setAutoRaise(true);
    m_pOptionButton->setFocusPolicy(Qt::NoFocus);

    auto* pCaptionRow = new QHBoxLayout;
    pCaptionRow->addWidget(m_pCaption, 1);
    pCaptionRow->addWidget(m_pOptionButton, 0, Qt::AlignBottom);

    // m_pButtonRow has no parent until it is added to pLayout below, which then owns it.
    m_pButtonRow->setSpacing(2);
    auto* pGroupLayout = new QHBoxLayout(this);
    pGroupLayout->setContentsMargins(0, 0, 0, 0);
    pGroupLayout->setSpacing(0);
    pGroupLayout->addWidget(m_pExpanded);
    pGroupLayout->addWidget(m_pCollapsedButton, 0, Qt::AlignTop);
    auto* pLayout = new QVBoxLayout(m_pExpanded);
    pLayout->setContentsMargins(4, 3, 3, 1);
    pLayout->setSpacing(2);
    pLayout->addLayout(m_pButtonRow);
    pLayout->addStretch(1);
    pLayout->addLayout(pCaptionRow);
}

QString CRibbonGroup::Caption() const {
    return m_pCaption->text();
}

QToolButton* CRibbonGroup::AddButton(QAction* pAction) {
    auto* pButton = new QToolButton(m_pExpanded);
    pButton->setObjectName(QStringLiteral("ribbonCommand"));
    // The button shows the icon text, so the two-line caption appears on it. text() keeps the
    // one-line caption for the accessible name and the collapsed menu.
    pAction->setIconText(TwoLineCaption(pAction->text()));
    pButton->setDefaultAction(pAction);
    pButton->setAccessibleName(pAction->text());
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pButton->setIconSize(QSize(CRibbonBar::kImageSize, CRibbonBar::kImageSize));
    pButton->setAutoRaise(true);
    m_toolTip.Watch(pButton);
    m_pButtonRow->addWidget(pButton, 0, Qt::AlignTop);
    m_buttons.push_back(pButton);
    // The same QAction goes into the collapsed menu, so a check mark or disabling set on it shows
    // in both faces.
    m_pMenu->addAction(pAction);
    // Only the first command's picture stands for the collapsed group.
    if (m_buttons.size() == 1)
        m_pCollapsedButton->setIcon(pAction->icon());
    return pButton;
}

void CRibbonGroup::SetCollapsed(bool bCollapsed) {
    // Returning early keeps the height setting and the tip closing to real changes of state.
    if (bCollapsed == IsCollapsed())
        return;
    if (bCollapsed) {
        // As tall as the commands it stands for: the ribbon keeps its height.
        m_pCollapsedButton->setMinimumHeight(m_pExpanded->sizeHint().height());
        // The shared tip may belong to a button on the face about to be hidden.
        m_toolTip.hide();
    }
    m_pExpanded->setVisible(!bCollapsed);
    m_pCollapsedButton->setVisible(bCollapsed);
}

bool CRibbonGroup::IsCollapsed() const {
    // isHidden rather than isVisible: it gives the right answer even before the bar is first
    // shown.
    return m_pExpanded->isHidden();
}

int CRibbonGroup::WidthWhen(bool bCollapsed) const {
    const QWidget* pShown =
        bCollapsed ? static_cast<const QWidget*>(m_pCollapsedButton) : m_pExpanded;
    // Size hints give widths for a hidden face too, which lets FitGroups weigh states without
    // showing them.
    return 2 * frameWidth() + pShown->sizeHint().width();
}

CRibbonBar::CRibbonBar(QWidget* pParent)
    : QWidget(pParent), m_pTabBar(new QTabBar(this)), m_pPage(new QFrame(this)),
      m_pGroupRow(new QHBoxLayout(m_pPage)), m_toolTip(this) {
    setAccessibleName(QStringLiteral("The Ribbon"));
    // The theme the window opens under: a widget under a style sheet keeps
    // the palette it had when the sheet was set.
    setStyleSheet(RibbonStyleSheet(palette()));

    m_pTabBar->setAccessibleName(QStringLiteral("Ribbon tabs"));
    m_pTabBar->setDrawBase(false);
    m_pTabBar->setExpanding(false);
    // The one tab, empty until SetTab names index 0.
    m_pTabBar->addTab(QString());

    m_pPage->setObjectName(QStringLiteral("ribbonPage"));
    m_pGroupRow->setContentsMargins(2, 2, 2, 2);
    m_pGroupRow->setSpacing(2);
    // The stretch stays last, so that the groups AddGroup inserts before it keep to the left.
    m_pGroupRow->addStretch(1);
}

QSize CRibbonBar::sizeHint() const {
    const QSize page = m_pPage->sizeHint();
    return {page.width(), kTopMargin + m_pTabBar->sizeHint().height() + page.height()};
}

QSize CRibbonBar::minimumSizeHint() const {
    // Width 0 lets the window narrow the bar below its groups; the height stays that of the hint.
    return {0, sizeHint().height()};
}

void CRibbonBar::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    const int nTabHeight = m_pTabBar->sizeHint().height();
    m_pTabBar->setGeometry(0, kTopMargin, width(), nTabHeight);
    const int nRowWidth = FitGroups(width());
    // At least the row's width: when even all-collapsed groups do not fit, the page runs past the
    // bar's right edge and is clipped there.
    m_pPage->setGeometry(0, kTopMargin + nTabHeight, std::max(width(), nRowWidth),
                         m_pPage->sizeHint().height());
}

int CRibbonBar::RowWidth(const std::vector<bool>& collapsed) const {
    const QMargins margins = m_pGroupRow->contentsMargins();
    int nWidth = margins.left() + margins.right() + 2 * m_pPage->frameWidth();
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        nWidth += m_groups[i]->WidthWhen(collapsed[i]) + (i > 0 ? m_pGroupRow->spacing() : 0);
    return nWidth;
}

// Starts from every group expanded each time, so that widening the window
// expands again what narrowing it collapsed.
int CRibbonBar::FitGroups(int nWidth) {
    std::vector<bool> collapsed(m_groups.size(), false);
    int nRowWidth = RowWidth(collapsed);
    // Collapses from the last group backwards, measuring after each, until the row fits or no
    // group is left. Example: in 200 pixels the 208 above, with the second group 50 when
    // collapsed, becomes 178 after one step. The returned width can still exceed nWidth.
    for (std::size_t i = m_groups.size(); i > 0 && nRowWidth > nWidth; --i) {
        collapsed[i - 1] = true;
        nRowWidth = RowWidth(collapsed);
    }
    // Applied only after the loop, so no widget shows an intermediate state.
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i]->SetCollapsed(collapsed[i]);
    return nRowWidth;
}

void CRibbonBar::SetTab(int nId, const QString& strCaption) {
    m_pTabBar->setTabText(0, strCaption);
    m_pTabBar->setTabData(0, nId);
    m_pPage->setAccessibleName(strCaption);
}

int CRibbonBar::TabId(int nIndex) const {
    // Only index 0 exists. Another index yields an invalid QVariant and so 0.
    return m_pTabBar->tabData(nIndex).toInt();
}

CRibbonGroup* CRibbonBar::AddGroup(int nId, const QString& strCaption) {
    // Parented to the page, which deletes it.
    auto* pGroup = new CRibbonGroup(nId, strCaption, m_toolTip, m_pPage);
    // Before the stretch that keeps the groups at the left.
    m_pGroupRow->insertWidget(m_pGroupRow->count() - 1, pGroup);
    m_groups.push_back(pGroup);
    return pGroup;
}
