#include "console/terminal/terminal_device.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/terminal/curses_surface.h"
#include "console/terminal/terminfo.h"

namespace mireltha {

namespace {

Millis Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Millis>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The library queues its start-up strings when the screen is made and sends them with the
// first refresh. Among them is the switch to the alternate screen, which would take the last
// screen away at the end; the others (character set designation, attribute reset) are needed.
// That first output is caught in a pipe and sent on without the switch; the next refresh then
// clears and paints the terminal from scratch.
void SendStartUpOutputWithout(const std::string& alternateScreen) {
  int fds[2];
  const int saved = dup(STDOUT_FILENO);
  if (saved < 0 || pipe(fds) != 0) {
    if (saved >= 0) close(saved);
    return;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  dup2(fds[1], STDOUT_FILENO);
  wrefresh(stdscr);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(fds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t count; (count = read(fds[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(fds[0]);
  if (!alternateScreen.empty()) {
    const std::size_t at = output.find(alternateScreen);
    if (at != std::string::npos) output.erase(at, alternateScreen.size());
  }
  WriteToTerminal(output);
  clearok(curscr, TRUE);
}

// Raw mode: every key reaches the program, none is taken by the tty (interrupt, quit, suspend,
// flow control, literal next), nothing is echoed and Enter stays a carriage return.
void EnterRawMode() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                          BRKINT | PARMRK | INPCK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();  // the library restores these modes, not its own, when it resumes
}

// The terminal's size by the terminal itself, as rows and columns; none where it cannot say.
std::optional<std::pair<int, int>> WindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return std::pair<int, int>{size.ws_row, size.ws_col};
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

}  // namespace

TerminalDevice::TerminalDevice() {
  if (tcgetattr(STDIN_FILENO, &savedModes_) != 0) {
    throw TerminalError{"cannot read the terminal's modes"};
  }
  // The size comes from the terminal itself, never from LINES and COLUMNS, nor from the
  // terminal's entry, which many types (the Linux console among them) leave without one.
  use_env(FALSE);
  use_tioctl(TRUE);
  const char* type = std::getenv("TERM");
  if (!type || !newterm(type, stdout, stdin)) {
    throw TerminalError{"cannot set up the terminal"};
  }
  active_ = true;
  try {
    SetUp();
  } catch (...) {
    Restore();
    throw;
  }
}

void TerminalDevice::SetUp() {
  const std::string alternateScreen = TerminfoSequence("smcup");
  DropTerminfoString("smcup");
  DropTerminfoString("rmcup");
  SendStartUpOutputWithout(alternateScreen);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // the key strings in terminfo are those of keypad mode
  // No meta(): the input is read here in eight bits (raw mode, below), and the meta mode it would
  // switch on (smm) makes xterm send Alt and a letter as an accented letter instead of Esc and
  // the letter, in the shell afterwards too.
  // The library would look for typed-ahead keys while drawing and stop short to let them in;
  // keys are read here, and every presentation must be drawn whole.
  typeahead(-1);
  EnterRawMode();

  int colourCount = 0;
  int colourPairs = 0;
  if (has_colors() && start_color() == OK) {
    colourCount = COLORS;
    colourPairs = COLOR_PAIRS;
    // Cells always name their colours; this only keeps endwin from blanking the bottom row in
    // the default colours, which would take a row of the last screen away.
    use_default_colors();
  }
  const bool unicode = LocaleIsUtf8();
  surface_ =
      std::make_unique<CursesSurface>(colourCount, colourPairs, unicode, InsertCursorSequences());
  renderer_.emplace(*surface_);
  UpdateSize();
  AskForRoom();
  decoder_.emplace(BuildSequenceTable(TerminfoString),
                   unicode ? InputEncoding::kUtf8 : InputEncoding::kAscii);
  ArmFatalSignalRestore();
}

void TerminalDevice::ArmFatalSignalRestore() {
  SetFatalSignalRestore(savedModes_, DisplayReset() + TerminfoSequence("rmkx"));
}

std::string TerminalDevice::DisplayReset() const {
  std::string reset = TerminfoSequence("sgr0") + TerminfoSequence("cnorm");
  if (surface_ && surface_->InsertCursorShown()) reset += surface_->InsertCursor().restore;
  return reset;
}

TerminalDevice::~TerminalDevice() {
  Restore();
}

void TerminalDevice::Restore() {
  if (!active_) return;
  active_ = false;
  ClearFatalSignalRestore();
  // endwin leaves the cursor on the bottom line; the cursor as last presented is put back
  // after it (the set-up may have failed before anything was).
  const int row = renderer_ ? renderer_->CursorRow() : 1;
  const int column = renderer_ ? renderer_->CursorColumn() : 1;
  const std::string cursor =
      TerminfoSequence("csr", 0, LINES - 1) + TerminfoSequence("cup", row - 1, column - 1);
  const std::string reset = DisplayReset();
  // The window goes back to its first size only if it took the size asked for: one the user
  // has made since is the user's.
  std::string sizeBack;
  if (askedSize_ && WindowSize() == askedSize_) sizeBack = WindowSizeRequest(startSize_);
  endwin();
  WriteToTerminal(cursor + reset + sizeBack);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_);
}

void TerminalDevice::UpdateSize() {
  int rows = LINES;
  int columns = COLS;
  if (const std::optional<std::pair<int, int>> size = WindowSize()) {
    rows = size->first;
    columns = size->second;
    resizeterm(rows, columns);
  }
  // The library set the scroll region for the size it assumed at start, and a resize may leave
  // one behind; the next presentation clears the screen, so the cursor home this causes is moot.
  WriteToTerminal(TerminfoSequence("csr", 0, rows - 1));
  renderer_->Resize(rows, columns);
  // Keys typed while the screen could not be seen are no answers.
  if (!renderer_->Fits()) keys_.clear();
}

void TerminalDevice::AskForRoom() {
  const std::optional<std::pair<int, int>> size = WindowSize();
  if (!size || !CallsItselfXterm()) return;
  if (size->first >= kScreenRows && size->second >= kScreenColumns) return;
  // No answer is awaited: if the window grows, the resize brings the screen.
  startSize_ = *size;
  askedSize_ = {std::max(size->first, kScreenRows), std::max(size->second, kScreenColumns)};
  WriteToTerminal(WindowSizeRequest(*askedSize_));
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

void TerminalDevice::HandleSignals() {
  bool resized = false;
  for (const int signal : signals_.Drain()) {
    if (signal == SIGWINCH) {
      resized = true;
    } else {
      throw ProcessEnd{128 + signal};
    }
  }
  if (resized) UpdateSize();
}

void TerminalDevice::ReadInput() {
  unsigned char buffer[256];
  const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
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
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.ReadFd(), POLLIN, 0}};
  const int ready = poll(fds, 2, waitMs);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return;  // a signal: the pipe has it
    farewell_ = "cannot wait for the terminal's input";
    throw ProcessEnd{exit_status::kEndOfInput};
  }
  if (ready == 0) return;
  if (fds[1].revents != 0) HandleSignals();
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) ReadInput();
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
  if (!active_) return;
  const bool insertCursor = surface_->InsertCursorShown();
  renderer_->Present(screen);
  // A fatal signal must put the usual cursor back too while the insert cursor shows.
  if (surface_->InsertCursorShown() != insertCursor) {
    ArmFatalSignalRestore();
  }
}

}  // namespace mireltha
