// The key codes the program judges: character codes of ordinary keys and the scan codes that
// follow the 0 of extended keys. Codes are judged one at a time, so the capital letters with the
// same codes (H 72, P 80, I 73, Q 81, G 71, O 79) act like these keys.
#pragma once

#include <cstdint>

constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;
constexpr std::uint8_t KeyHome = 71;
constexpr std::uint8_t KeyUp = 72;
constexpr std::uint8_t KeyPageUp = 73;
constexpr std::uint8_t KeyEnd = 79;
constexpr std::uint8_t KeyDown = 80;
constexpr std::uint8_t KeyPageDown = 81;
