// Shared helpers of the tests: a console on a scripted keyboard, screens captured at every key
// wait, and row texts without trailing blanks.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/scripted_keyboard.h"

namespace mireltha::testing {

// A row's glyphs with trailing blanks removed.
inline std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// A scripted keyboard and a console on it that remembers the screen at every key wait.
struct ScriptedConsole {
  explicit ScriptedConsole(std::string_view arguments = "") : console(keyboard, arguments) {
    keyboard.OnWait([this](const ScreenModel& screen) { screens.push_back(screen); });
  }
  ScriptedKeyboard keyboard;
  Console console;
  std::vector<ScreenModel> screens;  // as shown at each key wait, in order
};

}  // namespace mireltha::testing
