/*
 * Reads each keyboard lock's state from LED folders. ReadKeyLockLeds walks one folder and hands
 * each entry whose name ends in a lock's suffix to Note, which folds that LED's brightness into
 * the lock's optional state.
 */
#include "KeyLockLeds.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& strText, const std::string& strEnd) {
    return strText.size() >= strEnd.size() &&
           strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// Unknown until an LED is found; on when one is lit.
void Note(std::optional<bool>& state, const fs::path& led) {
    std::ifstream brightness(led / "brightness");
    int nBrightness = 0;
    // A missing or unreadable brightness file leaves the state as it was, so a lock with no
    // readable LED stays unknown.
    if (!(brightness >> nBrightness))
        return;
    // Once any LED has read on, the lock stays on: brightness readings 1 then 0 give true, then
    // true.
    state = state.value_or(false) || nBrightness > 0;
}

} // namespace

KeyLockStates ReadKeyLockLeds(const std::string& strLedsFolder) {
    KeyLockStates states;
    std::error_code error;
    // A folder that cannot be opened or read ends the walk with what was found so far, with no
    // exception.
    for (fs::directory_iterator it(strLedsFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string strName = it->path().filename().string();
        if (EndsWith(strName, "::capslock"))
            Note(states.bCapsLock, it->path());
        else if (EndsWith(strName, "::numlock"))
            Note(states.bNumLock, it->path());
        else if (EndsWith(strName, "::scrolllock"))
            Note(states.bScrollLock, it->path());
    }
    return states;
}
