// The keyboard, bell and screen of a real terminal: keys read from standard input and decoded
// here, the model presented at every key wait in one write of the frame composer's bytes, and
// the terminal given back as it was on every way out and on a stop. The terminal is touched only
// while the program's process group is its foreground one: in the background the program reads,
// writes and sets nothing there, and stops until it is continued in the foreground.
#pragma once

#include <termios.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_device.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/renderer.h"
#include "console/terminal/signals.h"

namespace mireltha {

// The terminal cannot be set up; the message is one line for standard error.
struct TerminalError {
  std::string message;
};

class TerminalDevice : public ConsoleDevice {
 public:
  // Call only when TerminalProblem() has found nothing: it loads the terminal's entry. Throws
  // TerminalError; started in the background it stops until it is brought to the foreground,
  // and throws ProcessEnd when a signal ends it meanwhile or no shell is left to continue it.
  TerminalDevice();
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  std::optional<KeyEvent> Poll() override;
  // Presents the screen, then blocks until a key or a signal arrives. Throws
  // ProcessEnd on end of input and on hang-up, termination and interrupt signals, also while
  // a presentation waits for the terminal to take it, while stopped and in the background. A
  // stop signal gives the terminal back and stops; a continue in the foreground takes it again
  // and repaints it whole.
  KeyEvent Wait(const ScreenModel& screen) override;
  // Rung when the screen is next presented, after it has been drawn.
  void Bell() override { renderer_->RequestBell(); }

  // Nothing once a signal has ended the program or the terminal has gone.
  void Present(const ScreenModel& screen);
  // Leaves the last screen visible with the cursor where the model had it, the cursor shown,
  // attributes reset and the tty modes as they were; a terminal that reads nothing is given
  // about 100 ms to take it. Safe to call more than once.
  void Restore();
  // Why the input ended, for standard error; empty when it did not.
  const std::string& Farewell() const { return farewell_; }
  // Whether the program's process group has the terminal (or the terminal does no job control).
  bool InForeground() const;

 private:
  // Every change of the terminal's state goes through these, the places that take the terminal
  // (at start and on a continue in the foreground) and give it back (on the way out and on a
  // stop); giving back writes and sets nothing while another job has the terminal.
  void EnterProgramModes();
  void LeaveProgramModes();
  // Another job has the terminal, or it is given back: the program stops drawing on it.
  void LetGo();
  // A stop signal: the terminal given back, the process stopped until it is continued.
  void Suspend();
  // A continue signal: the terminal taken again if the program is in the foreground.
  void Continue();
  // Sends bytes whole through the program's own non-blocking description of the terminal:
  // while the terminal takes nothing, it waits for room or a signal, and a terminating signal
  // ends the program (what was not sent stays for the way out).
  void Send(std::string_view bytes);
  // Sends what it can within a time, and then gives up.
  void SendWithin(std::string_view bytes, int milliseconds);
  // Waits up to waitMs (-1: without a limit) for keys or signals, and takes in what came.
  void Pump(int waitMs);
  // Lets the terminal go when another job has taken it, a while after the parent went.
  void CheckForeground();
  // Stops until continued in the foreground, then takes the terminal; throws ProcessEnd on a
  // terminating signal, and where no shell is left to continue the program.
  void AwaitForeground();
  // A signal other than a stop or a continue.
  void Note(int signal);
  // Resizes at once and acts on job control; a terminating signal is kept, and thrown when
  // throwIfEnding.
  void HandleSignals(bool throwIfEnding);
  void ReadInput(int fd);
  // Reads only while the terminal is the program's; otherwise it was taken without a stop, and
  // the next wait stops until it is given back. inputEnded: the terminal said its input ended.
  void ReadInForeground(int fd, bool inputEnded);
  // Acts on a resize signal that came, while the program holds the terminal; true if it did.
  bool ApplyResize();
  // The wait without a time limit where the program has its own description to read: a
  // blocking read, which a signal cuts short, instead of a poll() before every read.
  void ReadOrHandleSignals();
  void UpdateSize();
  // Asks an xterm that starts too small to grow to the screen's size.
  void AskForRoom();
  void Enqueue(std::vector<KeyEvent> keys);
  // What a fatal signal puts back before the process dies of it.
  void ArmFatalSignalRestore();

  termios savedModes_{};
  // The program's own description of the terminal, opened non-blocking so that the shell's
  // stays as it was; standard output where none could be opened.
  int output_ = -1;
  bool ownOutput_ = false;
  // The program's own description of the terminal to read keys from, blocking but for the
  // moments after a signal (see SignalPipe::InterruptReadsOn); -1 where none could be opened.
  int input_ = -1;
  int inputFlags_ = 0;
  unsigned arrivalsSeen_ = 0;  // the signals counted when input_ was last made blocking
  SignalPipe signals_;
  std::optional<Renderer> renderer_;
  std::optional<KeyDecoder> decoder_;
  std::deque<KeyEvent> keys_;
  std::string farewell_;
  std::string frame_;    // the bytes of one presentation, with what waits to go before them
  std::string unsent_;   // what a signal kept from being sent, to go before anything else
  std::string startUp_;  // the program's modes and requests, sent with the next presentation
  // The window's size at start and the size asked for, as rows and columns; none when the
  // terminal was not asked.
  std::pair<int, int> startSize_{};
  std::optional<std::pair<int, int>> askedSize_;
  bool sizeGivenBack_ = false;  // a stop put the window back to its first size
  int endingSignal_ = 0;        // a terminating signal has arrived
  bool outputGone_ = false;
  bool resized_ = false;  // a resize signal arrived while a presentation was being sent
  bool insertCursorArmed_ = false;
  bool active_ = false;
  // The program's modes are on the terminal and it draws there.
  bool holding_ = false;
  // The terminal was found to be the program's since the program last waited: what it does
  // before it waits again (a frame) needs no second look.
  bool foregroundSeen_ = false;
  unsigned takings_ = 0;  // how often the terminal was taken, to see that one came between
  // When to look whether the terminal was taken, after the program's parent went.
  std::optional<Millis> foregroundCheck_;
  Millis foregroundCheckInterval_ = 0;
};

}  // namespace mireltha
