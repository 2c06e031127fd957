/*
 * Turns the command bars' state into settings and back, and decides whether a key sequence may
 * become a shortcut. ReadCommandBarsState and ShortcutRefusal both reject sequences that
 * IsReservedKey flags, so a shortcut read back from settings meets the same rules as one assigned
 * by hand. WriteCommandBarsState stores each command's sequences as PortableText strings under the
 * command's decimal id. ParseSequence accepts only text that reproduces that exact form. Both
 * functions work inside whatever group the settings object already has open, so the caller must
 * enter that group first.
 */
#include "CommandBarsState.h"

#include <QSettings>
#include <optional>

namespace {

const QString kShortcutsGroup = QStringLiteral("Shortcuts");
const QString kShowScreenTipsKey = QStringLiteral("ShowScreenTips");

// A sequence as written by WriteCommandBarsState; anything else is refused
// rather than guessed at.
std::optional<QKeySequence> ParseSequence(const QString& strText) {
    const QKeySequence key = QKeySequence::fromString(strText, QKeySequence::PortableText);
    // The round trip rejects any spelling that QKeySequence would write differently, so "ctrl+s"
    // is refused even though it parses, because it renders back as "Ctrl+S".
    if (key.isEmpty() || key.toString(QKeySequence::PortableText) != strText)
        return std::nullopt;
    // A sequence holds up to four combinations, and every one of them must name a real key.
    for (int i = 0; i < key.count(); ++i)
        if (key[i].key() == Qt::Key_unknown || key[i].key() == 0)
            return std::nullopt;
    return key;
}

} // namespace

bool IsFrameFilteredKey(QKeyCombination combination) {
    // Backspace and Delete are reserved with or without modifiers. The letter keys are reserved
    // only when Ctrl is among the modifiers, so Ctrl+Shift+Z counts as reserved but Shift+Z does
    // not.
    switch (combination.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return combination.keyboardModifiers().testFlag(Qt::ControlModifier);
    default:
        return false;
    }
}

bool IsReservedKey(const QKeySequence& key) {
    // A chord is reserved if any one of its steps is, so Ctrl+K followed by Ctrl+C is refused as a
    // whole.
    for (int i = 0; i < key.count(); ++i)
        if (IsFrameFilteredKey(key[i]))
            return true;
    return false;
}

QString ShortcutRefusal(const QKeySequence& key, int nId, const std::map<int, QAction*>& commands) {
    // The checks run in a fixed order: empty, then reserved, then already used. The operator
    // therefore sees only the first reason that applies.
    if (key.isEmpty())
        return QStringLiteral("Press the new shortcut key first.");
    if (IsReservedKey(key))
        return QStringLiteral("%1 is reserved by the program and cannot be a shortcut.")
            .arg(key.toString(QKeySequence::NativeText));
    for (const auto& [nOtherId, pAction] : commands)
        if (nOtherId != nId && pAction->shortcuts().contains(key))
            return QStringLiteral("%1 is already assigned to \"%2\".")
                .arg(key.toString(QKeySequence::NativeText), pAction->text());
    return QString();
}

CommandBarsState ReadCommandBarsState(QSettings& settings,
                                      const std::map<int, QAction*>& commands) {
    CommandBarsState state;
    const QVariant showTips = settings.value(kShowScreenTipsKey);
    const QString strShowTips = showTips.toString();
    // Only the exact texts "true" and "false" change the default. A missing key reads as an empty
    // string, so bShowScreenTips stays true.
    if (strShowTips == QLatin1String("true") || strShowTips == QLatin1String("false"))
        state.bShowScreenTips = strShowTips == QLatin1String("true");

    settings.beginGroup(kShortcutsGroup);
    // Checked against what is already taken, as an assignment would be.
    std::map<int, QList<QKeySequence>> taken;
    // The search covers every command read so far. When two commands store the same sequence, the
    // one read first keeps it and the later one loses it.
    const auto isTaken = [&taken](const QKeySequence& key) {
        for (const auto& [nId, keys] : taken)
            if (keys.contains(key))
                return true;
        return false;
    };
    for (const QString& strId : settings.childKeys()) {
        bool bNumber = false;
        const int nId = strId.toInt(&bNumber);
        // Keys that are not numbers, and ids that commands does not hold, are dropped silently.
        if (!bNumber || commands.find(nId) == commands.end())
            continue;
        for (const QString& strKey : settings.value(strId).toStringList()) {
            const std::optional<QKeySequence> key = ParseSequence(strKey);
            if (key && !IsReservedKey(*key) && !isTaken(*key))
                taken[nId].append(*key);
        }
    }
    settings.endGroup();
    // A command whose sequences were all refused gets no entry at all, not an empty list.
    state.shortcuts = std::move(taken);
    return state;
}

void WriteCommandBarsState(QSettings& settings, const CommandBarsState& state) {
    // Removing the empty key clears the current group, including ids that are no longer written.
    // This is why the caller must have entered the right group first.
    settings.remove(QString()); // the whole current group
    settings.setValue(kShowScreenTipsKey, state.bShowScreenTips);
    settings.beginGroup(kShortcutsGroup);
    for (const auto& [nId, keys] : state.shortcuts) {
        // Commands without shortcuts are not written, which matches how ReadCommandBarsState
        // leaves them out on the way back.
        if (keys.isEmpty())
            continue;
        QStringList texts;
        for (const QKeySequence& key : keys)
            texts.append(key.toString(QKeySequence::PortableText));
        settings.setValue(QString::number(nId), texts);
    }
    settings.endGroup();
}
