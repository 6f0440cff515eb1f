// Signals while the terminal is in use. Hang-up, termination, interrupt, window changes and job
// control (stop, continue, a touch of the terminal from the background) are written to a pipe
// that the key wait watches, so they are handled there and not inside a handler; the other fatal
// signals (crashes, quit, alarms) put the tty back as it was before the process dies of them, or
// before a handler that was there first (a sanitizer's) takes them.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>
#include <vector>

namespace mireltha {

// What the process is sent when its parent ends (on Linux): a signal nothing else sends a
// process without sockets, piped like the others.
inline constexpr int kParentGoneSignal = SIGURG;

// One per process: the handlers write to the pipe of the one instance.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable when a signal has arrived.
  int ReadFd() const { return readFd_; }
  // The signals that arrived since the last call, oldest first.
  std::vector<int> Drain();
  // How many signals have arrived so far, counted before the byte goes to the pipe.
  unsigned Arrivals() const;
  // A description whose reads a signal must cut short: each arrival makes it non-blocking (the
  // flags given, with O_NONBLOCK), so that a read that had not yet begun when the signal came
  // returns at once, as one that had begun does. -1 for none.
  void InterruptReadsOn(int fd, int flags);
  // Stops the process by a stop signal (SIGTSTP, SIGTTIN, SIGTTOU) as its default action does
  // and returns once it is continued: at once where no shell could continue it, and for SIGTSTP
  // where that was ignored when the program started.
  void Stop(int signal);

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  bool suspendable_ = true;
};

// Whether the terminal on standard input is the process's to touch: its process group is the
// terminal's foreground one, or the terminal does no job control for it.
bool TerminalInForeground();

// What a fatal signal restores before the process dies: the tty modes and a string that resets
// the display (attributes, cursor), written to outputFd, which must not block: a terminal that
// reads nothing must not keep the process from dying. Both are copied; the string is cut at
// 255 bytes.
void SetFatalSignalRestore(const termios& modes, std::string_view resetBytes, int outputFd);
void ClearFatalSignalRestore();

}  // namespace mireltha
