#include "console/terminal/terminal_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "console/process_end.h"
#include "console/terminal/capabilities.h"
#include "console/terminal/terminfo.h"

namespace mireltha {

namespace {

// How long the way out waits for a terminal that reads nothing.
constexpr int kWayOutMilliseconds = 100;
// Once the program's parent has gone, its shell may give the terminal to another job at any
// moment, and nothing says when: whether the program still has it is looked at at once, then
// after these many milliseconds, then after twice as many each time up to the last.
constexpr Millis kFirstForegroundCheck = 10;
constexpr Millis kLastForegroundCheck = 2560;
// The size taken from the terminal is clamped to this; nothing is kept by the size but the
// two numbers, so an absurd window costs no memory.
constexpr int kLargestSize = 9999;

Millis Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Millis>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The terminal's size by the terminal itself, as rows and columns; none where it cannot say.
std::optional<std::pair<int, int>> WindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return std::pair<int, int>{std::min<int>(size.ws_row, kLargestSize),
                             std::min<int>(size.ws_col, kLargestSize)};
}

// xterm's request to make the text area rows by columns characters. No terminfo capability
// names it; xterm and the terminals built on VTE, which call themselves xterm, honour it.
std::string WindowSizeRequest(std::pair<int, int> size) {
  return "\x1b[8;" + std::to_string(size.first) + ";" + std::to_string(size.second) + "t";
}

bool CallsItselfXterm() {
  const char* type = std::getenv("TERM");
  return type && std::strncmp(type, "xterm", 5) == 0;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// A description of the terminal on standard output of the program's own, non-blocking, so that
// waiting for the terminal to take output never blocks and the flags of the shell's description
// stay as they are; -1 where none can be opened.
int OpenOwnOutput() {
  struct stat terminal {};
  if (fstat(STDOUT_FILENO, &terminal) != 0) return -1;
  const char* names[] = {ttyname(STDOUT_FILENO), "/dev/tty"};
  for (const char* name : names) {
    if (name == nullptr) continue;
    const int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) && opened.st_rdev == terminal.st_rdev) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

// A description of the terminal on standard input of the program's own, to read from; -1 where
// none can be opened.
int OpenOwnInput() {
  struct stat terminal {};
  const char* name = ttyname(STDIN_FILENO);
  if (name == nullptr || fstat(STDIN_FILENO, &terminal) != 0) return -1;
  const int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) && opened.st_rdev == terminal.st_rdev) {
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

TerminalDevice::TerminalDevice() {
  if (tcgetattr(STDIN_FILENO, &savedModes_) != 0) {
    throw TerminalError{"cannot read the terminal's modes"};
  }
  output_ = OpenOwnOutput();
  ownOutput_ = output_ >= 0;
  if (!ownOutput_) output_ = STDOUT_FILENO;
  input_ = OpenOwnInput();
  if (input_ >= 0) {
    inputFlags_ = fcntl(input_, F_GETFL);
    arrivalsSeen_ = signals_.Arrivals();
    signals_.InterruptReadsOn(input_, inputFlags_);
  }
  active_ = true;
  try {
    // Started in the background, the program stops, touching nothing, until it is brought to
    // the foreground.
    AwaitForeground();
  } catch (...) {
    Restore();
    throw;
  }
}

TerminalDevice::~TerminalDevice() {
  Restore();
}

bool TerminalDevice::InForeground() const {
  return TerminalInForeground();
}

void TerminalDevice::EnterProgramModes() {
  // Raw mode: every key reaches the program, none is taken by the tty (interrupt, quit,
  // suspend, flow control, literal next), nothing is echoed and Enter stays a carriage return.
  // Output goes out as it is, with no processing by the tty: a line feed is a move straight
  // down, and no byte of a control string is changed on the way.
  termios modes = savedModes_;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                          BRKINT | PARMRK | INPCK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  termios now{};
  const bool lineFeedMovesDown = tcgetattr(STDIN_FILENO, &now) == 0 &&
                                 ((now.c_oflag & OPOST) == 0 || (now.c_oflag & ONLCR) == 0);

  if (!renderer_) {
    TerminalCapabilities caps = LoadTerminalCapabilities();
    // Inside tmux the terminal is tmux, whatever TERM names, and its repeat takes ASCII alone.
    if (std::getenv("TMUX") != nullptr) caps.repeatsUtf8Glyphs = false;
    const bool unicode = LocaleIsUtf8();
    // A glyph the locale would not draw in exactly one column would shift the rest of the row.
    const GlyphForms glyphs =
        BuildGlyphForms(caps, unicode ? GlyphEncoding::kUtf8 : GlyphEncoding::kNarrow,
                        [](char32_t glyph) { return wcwidth(static_cast<wchar_t>(glyph)) == 1; });
    renderer_.emplace(caps, glyphs, lineFeedMovesDown);
    decoder_.emplace(BuildSequenceTable(TerminfoString),
                     unicode ? InputEncoding::kUtf8 : InputEncoding::kAscii);
    renderer_->StartUp(startUp_);
    UpdateSize();
    AskForRoom();
  } else {
    // Back from a stop: the terminal shows what the shell wrote, and its size may have changed
    // meanwhile, with the resize signal gone to the shell.
    renderer_->Forget();
    renderer_->StartUp(startUp_);
    UpdateSize();
    // The window the stop put back to its first size is asked to grow again, unless the user
    // has sized it since.
    if (sizeGivenBack_ && WindowSize() == startSize_) startUp_ += WindowSizeRequest(*askedSize_);
  }
  sizeGivenBack_ = false;
  resized_ = false;
  holding_ = true;
  ++takings_;
  ArmFatalSignalRestore();
}

void TerminalDevice::LeaveProgramModes() {
  if (!holding_) return;
  LetGo();
  // Another job has the terminal: it has put its own modes there and reads its own screen.
  if (!InForeground()) return;
  if (!outputGone_) {
    std::string out;
    out.swap(unsent_);
    renderer_->Restore(out);
    // The window goes back to its first size only if it took the size asked for: one the user
    // has made since is the user's.
    if (askedSize_ && WindowSize() == askedSize_) {
      out += WindowSizeRequest(startSize_);
      sizeGivenBack_ = true;
    }
    SendWithin(out, kWayOutMilliseconds);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_);
}

void TerminalDevice::LetGo() {
  holding_ = false;
  foregroundSeen_ = false;
  ClearFatalSignalRestore();
}

void TerminalDevice::Suspend() {
  LeaveProgramModes();
  signals_.Stop(SIGTSTP);
}

void TerminalDevice::Continue() {
  // Whoever had the terminal meanwhile may have changed anything on it. In the background the
  // next wait stops again.
  LetGo();
  if (InForeground()) EnterProgramModes();
}

void TerminalDevice::AwaitForeground() {
  bool stopped = false;
  while (!holding_) {
    bool continued = false;
    for (const int signal : signals_.Drain()) {
      if (signal == SIGCONT) {
        continued = true;
      } else if (signal != SIGTSTP) {  // a stop asked for: it is stopping already
        Note(signal);
      }
    }
    if (endingSignal_ != 0) throw ProcessEnd{128 + endingSignal_};
    // The stop does not take in a process group that no shell can continue (an orphaned one):
    // nobody is left to bring the program back.
    if (stopped && !continued) {
      farewell_ = "left in the background by a shell that has gone";
      throw ProcessEnd{exit_status::kEndOfInput};
    }
    if (InForeground()) {
      EnterProgramModes();
      return;
    }
    // As a touch of the terminal from the background would: the shell sees the job stopped and
    // continues it when it brings it to the foreground.
    signals_.Stop(SIGTTOU);
    stopped = true;
  }
}

void TerminalDevice::ArmFatalSignalRestore() {
  insertCursorArmed_ = renderer_->InsertCursorShown();
  SetFatalSignalRestore(savedModes_, renderer_->FatalRestore(), output_);
}

void TerminalDevice::Restore() {
  if (!active_) return;
  active_ = false;
  LeaveProgramModes();
  if (ownOutput_) close(output_);
  output_ = STDOUT_FILENO;
  ownOutput_ = false;
  if (input_ >= 0) {
    signals_.InterruptReadsOn(-1, 0);
    close(input_);
    input_ = -1;
  }
}

void TerminalDevice::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !outputGone_) {
    const ssize_t count = write(output_, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
      continue;
    }
    const int error = count < 0 ? errno : EIO;
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
      // The terminal takes nothing now: wait for room, or for a signal to act on.
      pollfd fds[2] = {{output_, POLLOUT, 0}, {signals_.ReadFd(), POLLIN, 0}};
      const int ready = error == EINTR ? 1 : poll(fds, 2, -1);
      if (ready < 0 && errno != EINTR) outputGone_ = true;
      // What is not sent yet goes first on the way out, or with the next presentation when a
      // stop or a continue comes between.
      unsent_.assign(bytes.substr(done));
      const unsigned takings = takings_;
      HandleSignals(false);
      if (endingSignal_ != 0) throw ProcessEnd{128 + endingSignal_};
      if (!holding_ || takings_ != takings) return;
      unsent_.clear();
      if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) outputGone_ = true;
      continue;
    }
    outputGone_ = true;  // the terminal has gone; there is nobody left to tell
  }
}

void TerminalDevice::SendWithin(std::string_view bytes, int milliseconds) {
  const Millis deadline = Now() + milliseconds;
  std::size_t done = 0;
  while (done < bytes.size() && !outputGone_) {
    const ssize_t count = write(output_, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      const Millis left = deadline - Now();
      if (left <= 0) return;
      pollfd fd = {output_, POLLOUT, 0};
      poll(&fd, 1, static_cast<int>(left));
    } else {
      outputGone_ = true;
    }
  }
}

void TerminalDevice::UpdateSize() {
  // Where the terminal cannot say, it is taken to have the screen's size.
  const std::pair<int, int> size =
      WindowSize().value_or(std::pair<int, int>{kScreenRows, kScreenColumns});
  renderer_->Resize(size.first, size.second);
  // Keys typed while the screen could not be seen are no answers.
  if (!renderer_->Fits()) keys_.clear();
}

void TerminalDevice::AskForRoom() {
  const std::optional<std::pair<int, int>> size = WindowSize();
  if (askedSize_ || !size || !CallsItselfXterm()) return;
  if (size->first >= kScreenRows && size->second >= kScreenColumns) return;
  // No answer is awaited: if the window grows, the resize brings the screen.
  startSize_ = *size;
  askedSize_ = {std::max(size->first, kScreenRows), std::max(size->second, kScreenColumns)};
  startUp_ += WindowSizeRequest(*askedSize_);
}

void TerminalDevice::Enqueue(std::vector<KeyEvent> keys) {
  if (!renderer_->Fits()) {
    // The notice takes no answers; it offers one way out, the interrupt keys, at once.
    for (const KeyEvent& key : keys) {
      if (key.IsBreak() || key.text == CharKey(ascii::kCtrlC)) {
        throw ProcessEnd{exit_status::kBreak};
      }
    }
    return;
  }
  for (KeyEvent& key : keys) keys_.push_back(std::move(key));
}

void TerminalDevice::HandleSignals(bool throwIfEnding) {
  foregroundSeen_ = false;
  bool continued = false;
  for (std::vector<int> arrived = signals_.Drain(); !arrived.empty(); arrived = signals_.Drain()) {
    bool suspend = false;
    for (const int signal : arrived) {
      if (signal == SIGTSTP) {
        suspend = true;
      } else if (signal == SIGCONT) {
        continued = true;
      } else {
        Note(signal);
      }
    }
    // A terminating signal outweighs a stop; what came with the continue is read next round.
    if (endingSignal_ != 0) break;
    if (suspend) {
      Suspend();
      continued = true;
    }
  }
  if (endingSignal_ != 0) {
    if (throwIfEnding) throw ProcessEnd{128 + endingSignal_};
    return;
  }
  if (continued) Continue();
}

void TerminalDevice::Note(int signal) {
  switch (signal) {
    case SIGWINCH:
      resized_ = true;
      break;
    case SIGTTIN:
    case SIGTTOU:
      // The terminal was touched from the background: another job has it.
      if (!InForeground()) LetGo();
      break;
    case kParentGoneSignal:
      // The shell may give the terminal to another job now, and nothing will say so.
      foregroundCheck_ = Now();
      foregroundCheckInterval_ = kFirstForegroundCheck;
      break;
    default:
      if (endingSignal_ == 0) endingSignal_ = signal;
  }
}

void TerminalDevice::ReadInput(int fd) {
  unsigned char buffer[256];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    const Millis now = Now();
    for (ssize_t i = 0; i < count; ++i) Enqueue(decoder_->Feed(buffer[i], now));
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  farewell_ = "the terminal's input has ended";
  throw ProcessEnd{exit_status::kEndOfInput};
}

void TerminalDevice::Pump(int waitMs) {
  // The keys are read only in the foreground: from the background a read would stop the
  // program. Taken again, the terminal needs its screen before anything else.
  if (!holding_) {
    AwaitForeground();
    return;
  }
  foregroundSeen_ = false;
  if (waitMs < 0 && !foregroundCheck_ && input_ >= 0) {
    ReadOrHandleSignals();
    return;
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.ReadFd(), POLLIN, 0}};
  if (foregroundCheck_) {
    const int untilCheck = static_cast<int>(std::max<Millis>(0, *foregroundCheck_ - Now()));
    if (waitMs < 0 || untilCheck < waitMs) waitMs = untilCheck;
  }
  const int ready = poll(fds, 2, waitMs);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return;  // a signal: the pipe has it
    farewell_ = "cannot wait for the terminal's input";
    throw ProcessEnd{exit_status::kEndOfInput};
  }
  if (ready > 0 && fds[1].revents != 0) {
    const unsigned takings = takings_;
    const bool held = holding_;
    HandleSignals(true);
    // After a stop, what poll() said of the keyboard is old news.
    if (takings_ != takings || holding_ != held) return;
  }
  CheckForeground();
  if (ready == 0 || !holding_) return;
  ApplyResize();
  const short input = fds[0].revents;
  if ((input & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return;
  ReadInForeground(STDIN_FILENO, (input & (POLLHUP | POLLERR | POLLNVAL)) != 0);
}

void TerminalDevice::ReadOrHandleSignals() {
  const unsigned arrivals = signals_.Arrivals();
  if (arrivals != arrivalsSeen_) {
    // A handler may have made the description non-blocking. It blocks again before the signals
    // are handled, so that one that comes meanwhile is counted for the next round.
    arrivalsSeen_ = arrivals;
    fcntl(input_, F_SETFL, inputFlags_);
    HandleSignals(true);
    ApplyResize();
    return;
  }
  // A signal from here on makes the read return at once, or cuts it short with EINTR.
  ReadInForeground(input_, false);
}

void TerminalDevice::ReadInForeground(int fd, bool inputEnded) {
  if (!InForeground()) {
    // The terminal was taken without a stop: the next wait stops until it is given back.
    LetGo();
    if (inputEnded) {
      farewell_ = "the terminal's input has ended";
      throw ProcessEnd{exit_status::kEndOfInput};
    }
    return;
  }
  foregroundSeen_ = true;
  ReadInput(fd);
}

bool TerminalDevice::ApplyResize() {
  if (!holding_ || !resized_) return false;
  resized_ = false;
  UpdateSize();
  return true;
}

void TerminalDevice::CheckForeground() {
  if (!foregroundCheck_ || Now() < *foregroundCheck_) return;
  if (!InForeground()) {
    LetGo();
    foregroundCheck_.reset();
    return;
  }
  if (foregroundCheckInterval_ > kLastForegroundCheck) {
    foregroundCheck_.reset();  // the terminal stayed the program's
    return;
  }
  foregroundCheck_ = Now() + foregroundCheckInterval_;
  foregroundCheckInterval_ *= 2;
}

std::optional<KeyEvent> TerminalDevice::Poll() {
  Pump(0);
  Enqueue(decoder_->Expire(Now()));
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

KeyEvent TerminalDevice::Wait(const ScreenModel& screen) {
  // The screen cannot change while the program waits, so it is presented again only when the
  // terminal needs a repaint (a resize).
  Present(screen);
  for (;;) {
    if (renderer_->NeedsRepaint()) Present(screen);
    if (!keys_.empty()) {
      KeyEvent key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    // Block without a time limit unless a partial sequence is waiting for its next byte.
    int waitMs = -1;
    if (const std::optional<Millis> deadline = decoder_->Deadline()) {
      waitMs = static_cast<int>(std::max<Millis>(0, *deadline - Now()));
    }
    Pump(waitMs);
    Enqueue(decoder_->Expire(Now()));
  }
}

void TerminalDevice::Present(const ScreenModel& screen) {
  // Again while a continue or a resize came as it was sent: the terminal now needs more.
  for (bool again = true; again;) {
    if (!active_ || endingSignal_ != 0 || outputGone_) return;
    if (holding_ && !foregroundSeen_ && !InForeground()) LetGo();
    if (!holding_) return;
    frame_.clear();
    frame_.swap(unsent_);
    frame_ += startUp_;
    startUp_.clear();
    renderer_->Present(screen, frame_);
    // A fatal signal must put the usual cursor back too while the insert cursor shows.
    if (renderer_->InsertCursorShown() != insertCursorArmed_) ArmFatalSignalRestore();
    const unsigned takings = takings_;
    Send(frame_);
    again = takings_ != takings;
    if (ApplyResize()) again = true;
  }
}

}  // namespace mireltha
