// The keyboard, bell and screen of a real terminal: keys read from standard input and decoded
// here, the model rendered with ncursesw at every key wait, and the terminal given back as it
// was on every way out.
#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/console_device.h"
#include "console/process_end.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/renderer.h"
#include "console/terminal/signals.h"

namespace mireltha {

class CursesSurface;

// The terminal cannot be set up; the message is one line for standard error.
struct TerminalError {
  std::string message;
};

class TerminalDevice : public ConsoleDevice {
 public:
  // Call only when TerminalProblem() has found nothing. Throws TerminalError.
  TerminalDevice();
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  std::optional<KeyEvent> Poll() override;
  // Presents the screen, then blocks in poll() on the keyboard and the signal pipe. Throws
  // ProcessEnd on end of input and on hang-up, termination and interrupt signals.
  KeyEvent Wait(const ScreenModel& screen) override;
  // Rung when the screen is next presented, after it has been drawn.
  void Bell() override { renderer_->RequestBell(); }

  void Present(const ScreenModel& screen);
  // Leaves the last screen visible with the cursor where the model had it, the cursor shown,
  // attributes reset and the tty modes as they were. Safe to call more than once.
  void Restore();
  // Why the input ended, for standard error; empty when it did not.
  const std::string& Farewell() const { return farewell_; }

 private:
  // Modes, colours, surface and key table, once the library's screen exists.
  void SetUp();
  // Handles what poll() reported; waitMs -1 blocks.
  void Pump(int waitMs);
  void HandleSignals();
  // Attributes and cursor as the terminal had them before.
  std::string DisplayReset() const;
  // What a fatal signal puts back before the process dies of it.
  void ArmFatalSignalRestore();
  void ReadInput();
  void UpdateSize();
  // Asks an xterm that starts too small to grow to the screen's size.
  void AskForRoom();
  void Enqueue(std::vector<KeyEvent> keys);

  termios savedModes_{};
  SignalPipe signals_;
  std::unique_ptr<CursesSurface> surface_;
  std::optional<Renderer> renderer_;
  std::optional<KeyDecoder> decoder_;
  std::deque<KeyEvent> keys_;
  std::string farewell_;
  // The window's size at start and the size asked for, as rows and columns; none when the
  // terminal was not asked.
  std::pair<int, int> startSize_{};
  std::optional<std::pair<int, int>> askedSize_;
  bool active_ = false;
};

}  // namespace mireltha
