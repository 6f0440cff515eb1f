// The keyboard and bell behind the console: the terminal backend in the program, a scripted
// keyboard in tests.
#pragma once

#include <optional>

#include "console/key.h"
#include "console/screen_model.h"

namespace mireltha {

class KeyDevice {
 public:
  virtual ~KeyDevice() = default;
  // The next key already typed, without waiting.
  virtual std::optional<KeyEvent> Poll() = 0;
  // Shows the screen as it stands and blocks until a key event arrives.
  virtual KeyEvent Wait(const ScreenModel& screen) = 0;
  virtual void Bell() = 0;
};

// Ends the process: thrown by EndProcess and by the console's fatal conditions (break during
// line input, a signal, end of input), caught at the program's entry, which restores the
// terminal and exits with the status.
struct ProcessEnd {
  int status = 0;
};

// Exit statuses of the program.
namespace exit_status {
inline constexpr int kNormal = 0;
inline constexpr int kEndOfInput = 1;
inline constexpr int kNoTerminal = 2;
inline constexpr int kBreak = 3;  // Ctrl-C or Ctrl-Break while a reply was typed
}  // namespace exit_status

}  // namespace mireltha
