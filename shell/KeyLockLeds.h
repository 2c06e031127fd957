// The keyboard's lock states as the kernel's LED class shows them
// (/sys/class/leds/<device>::capslock and so on). Where no keyboard LED is
// listed, as in a virtual or remote session, the state is unknown.
#pragma once

#include <optional>
#include <string>

struct KeyLockStates {
    std::optional<bool> bCapsLock;
    std::optional<bool> bNumLock;
    std::optional<bool> bScrollLock;
};

// A lock is on when any of its LEDs below strLedsFolder is lit.
KeyLockStates ReadKeyLockLeds(const std::string& strLedsFolder);
