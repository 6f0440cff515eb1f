// Keys as the console reports them: a key with a character of its own is that one code page 437
// byte; a key without one (function and cursor keys) is a zero byte followed by its PC scan code.
#pragma once

#include <string>
#include <string_view>

namespace mireltha {

using KeyText = std::string;

namespace scan {
inline constexpr unsigned char kUnmapped = 0;  // a typed character the code page lacks
inline constexpr unsigned char kF1 = 59;       // F1 to F10 are 59 to 68
inline constexpr unsigned char kF10 = 68;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPageUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPageDown = 81;
inline constexpr unsigned char kInsert = 82;
inline constexpr unsigned char kDelete = 83;
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
inline constexpr unsigned char kCtrlHome = 119;
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
}  // namespace scan

namespace ascii {
inline constexpr unsigned char kCtrlC = 3;
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kEnter = 13;
inline constexpr unsigned char kEscape = 27;
inline constexpr unsigned char kCtrlBackslash = 28;
}  // namespace ascii

inline KeyText CharKey(unsigned char c) {
  return KeyText(1, static_cast<char>(c));
}
inline KeyText ScanKey(unsigned char code) {
  return KeyText{'\0', static_cast<char>(code)};
}
inline bool IsScanKey(std::string_view key) {
  return key.size() == 2 && key[0] == '\0';
}
inline unsigned char ScanCode(std::string_view key) {
  return IsScanKey(key) ? static_cast<unsigned char>(key[1]) : 0;
}
// A key text is one byte other than zero, or a zero byte and a scan code.
inline bool IsValidKeyText(std::string_view key) {
  return (key.size() == 1 && key[0] != '\0') || IsScanKey(key);
}

// What the keyboard delivers: a key, or the break key, which is no key at a key wait and
// interrupts line input.
struct KeyEvent {
  enum class Kind { kKey, kBreak };
  Kind kind = Kind::kKey;
  KeyText text;

  static KeyEvent Key(KeyText text) { return KeyEvent{Kind::kKey, std::move(text)}; }
  static KeyEvent Break() { return KeyEvent{Kind::kBreak, {}}; }
  bool IsBreak() const { return kind == Kind::kBreak; }
  bool operator==(const KeyEvent&) const = default;
};

}  // namespace mireltha
