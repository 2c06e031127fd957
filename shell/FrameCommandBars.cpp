// The command bars as the operator customises them: the ribbon's context menu
// with the customise sheet, and the shortcuts and options kept between runs in
// the user's settings.
#include "CommandBarsState.h"
#include "MainFrame.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QToolButton>

#include <cstdio>

namespace {

// Stands in for the ribbon's tip while ScreenTips are off, so that Qt's own
// tip does not open instead.
class CToolTipBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        return pEvent->type() == QEvent::ToolTip || QObject::eventFilter(pWatched, pEvent);
    }
};

} // namespace

void CMainFrame::CreateCustomizeCommand() {
    m_pToolTipBlocker = new CToolTipBlocker(this);
    auto* pCustomize = new QAction(QStringLiteral("Customize..."), &m_wndRibbon);
    pCustomize->setData(ID_CUSTOMIZE);
    connect(pCustomize, &QAction::triggered, this, &CMainFrame::OnCustomize);
    m_wndRibbon.addAction(pCustomize);
    m_wndRibbon.setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The ribbon's groups, then every command; there is no menu, so the
// categories of menus hold nothing.
std::unique_ptr<CCustomizeDialog> CMainFrame::CreateCustomizeDialog() {
    std::vector<CustomizeCategory> categories;
    CustomizeCategory allCommands{QStringLiteral("All Commands"), {}};
    for (const CRibbonGroup* pGroup : m_wndRibbon.Groups()) {
        CustomizeCategory category{pGroup->Caption(), {}};
        for (const QToolButton* pButton : pGroup->Buttons())
            for (const auto& [nId, pAction] : m_commands)
                if (pButton->defaultAction() == pAction)
                    category.commandIds.push_back(nId);
        allCommands.commandIds.insert(allCommands.commandIds.end(), category.commandIds.begin(),
                                      category.commandIds.end());
        categories.push_back(std::move(category));
    }
    categories.push_back(std::move(allCommands));
    categories.push_back({QStringLiteral("Built-in Menus"), {}});
    categories.push_back({QStringLiteral("New Menu"), {}});

    auto pDialog = std::make_unique<CCustomizeDialog>(std::move(categories), m_commands,
                                                      m_bShowScreenTips, this);
    pDialog->m_onShowScreenTips = [this](bool bShow) { SetShowScreenTips(bShow); };
    return pDialog;
}

void CMainFrame::OnCustomize() {
    CreateCustomizeDialog()->exec();
}

// Every button keeps its tip's text; only who shows it changes.
void CMainFrame::SetShowScreenTips(bool bShow) {
    if (bShow == m_bShowScreenTips)
        return;
    m_bShowScreenTips = bShow;
    for (const CRibbonGroup* pGroup : m_wndRibbon.Groups())
        for (QToolButton* pButton : pGroup->Buttons()) {
            if (bShow) {
                pButton->removeEventFilter(m_pToolTipBlocker);
                m_wndRibbon.ToolTip().Watch(pButton);
            } else {
                pButton->removeEventFilter(&m_wndRibbon.ToolTip());
                pButton->installEventFilter(m_pToolTipBlocker);
            }
        }
    if (!bShow)
        m_wndRibbon.ToolTip().hide();
}

// The shortcuts kept replace the one built in ("Pixel Statistics"), which also
// gives way to another command the operator gave its key.
void CMainFrame::LoadCommandBarsState() {
    QSettings settings(QString::fromLatin1(COMMAND_BARS_ORGANIZATION),
                       QString::fromLatin1(COMMAND_BARS_APPLICATION));
    settings.beginGroup(QString::fromLatin1(COMMAND_BARS_GROUP));
    const CommandBarsState state = ReadCommandBarsState(settings, m_commands);
    for (const auto& [nId, keys] : state.shortcuts) {
        const QList<QKeySequence>& kept = keys;
        for (const auto& [nOtherId, pOther] : m_commands) {
            QList<QKeySequence> otherKeys = pOther->shortcuts();
            if (nOtherId != nId &&
                otherKeys.removeIf([&kept](const QKeySequence& key) { return kept.contains(key); }))
                pOther->setShortcuts(otherKeys);
        }
        m_commands[nId]->setShortcutContext(Qt::WindowShortcut);
        m_commands[nId]->setShortcuts(keys);
    }
    SetShowScreenTips(state.bShowScreenTips);
}

void CMainFrame::SaveCommandBarsState() {
    CommandBarsState state;
    state.bShowScreenTips = m_bShowScreenTips;
    for (const auto& [nId, pAction] : m_commands)
        state.shortcuts[nId] = pAction->shortcuts();
    QSettings settings(QString::fromLatin1(COMMAND_BARS_ORGANIZATION),
                       QString::fromLatin1(COMMAND_BARS_APPLICATION));
    settings.beginGroup(QString::fromLatin1(COMMAND_BARS_GROUP));
    WriteCommandBarsState(settings, state);
    settings.endGroup();
    // Written now, while it can still be said that it failed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        std::fprintf(stderr, "Cannot write the command bars' settings to %s\n",
                     QFile::encodeName(settings.fileName()).constData());
}
