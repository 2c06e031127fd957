// What the operator sets up on the command bars and keeps between runs: extra
// keyboard shortcuts for the commands and whether the ribbon shows its tips.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <map>

class QSettings;

struct CommandBarsState {
    std::map<int, QList<QKeySequence>> shortcuts; // by command id
    bool bShowScreenTips = true;
};

// Where the state is kept in the user's settings.
inline constexpr char COMMAND_BARS_ORGANIZATION[] = "Local AppWizard-Generated Applications";
inline constexpr char COMMAND_BARS_APPLICATION[] = "Vazi_ZADOZAV";
inline constexpr char COMMAND_BARS_GROUP[] = "CommandBars";

// Backspace, Delete and Ctrl with C, D, V, X, Y or Z: the keys that go nowhere
// from the frame and the view.
bool IsFrameFilteredKey(QKeyCombination combination);
// A sequence with such a key, which the frame swallows before any shortcut
// could see it.
bool IsReservedKey(const QKeySequence& key);

// Why key cannot become a shortcut of command nId among commands, or an empty
// text when it can.
QString ShortcutRefusal(const QKeySequence& key, int nId, const std::map<int, QAction*>& commands);

// The state as stored in settings' current group; a command that commands does
// not hold, a sequence that does not parse and a key that the frame could not
// take are left out, so the state read back always applies.
CommandBarsState ReadCommandBarsState(QSettings& settings, const std::map<int, QAction*>& commands);
// Replaces whatever the group held before.
void WriteCommandBarsState(QSettings& settings, const CommandBarsState& state);
