#include "console/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace mireltha {

namespace {

// Signal handlers can reach nothing but these.
volatile sig_atomic_t gPipeWriteFd = -1;
termios gFatalModes{};
std::array<char, 256> gFatalReset{};
volatile sig_atomic_t gFatalResetLength = 0;
volatile sig_atomic_t gFatalRestoreSet = 0;
volatile sig_atomic_t gFatalOutputFd = STDOUT_FILENO;
std::atomic<unsigned> gArrivals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the count is kept from a handler");
volatile sig_atomic_t gInterruptFd = -1;
volatile sig_atomic_t gInterruptFlags = 0;
// The process's own group, read once: the program never changes it, and the check below runs
// at every frame and every read.
volatile pid_t gOwnGroup = -1;

// Job control comes through the pipe too: a stop asked for, a continue, a touch of the terminal
// from the background (caught, so that it cannot stop the process), and the parent's end.
constexpr std::array<int, 9> kPipedSignals = {SIGHUP,  SIGINT,  SIGTERM, SIGWINCH,         SIGTSTP,
                                              SIGCONT, SIGTTIN, SIGTTOU, kParentGoneSignal};
// Every other signal whose default ends the process; they still do, after the tty is put back.
constexpr std::array<int, 15> kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,
                                               SIGQUIT, SIGSYS,  SIGTRAP, SIGXCPU,   SIGXFSZ,
                                               SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

// The dispositions found at start, put back at the end.
std::array<struct sigaction, kPipedSignals.size()> gSavedPiped{};
std::array<struct sigaction, kFatalSignals.size()> gSavedFatal{};

extern "C" void OnPipedSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  gArrivals.fetch_add(1);
  if (gInterruptFd >= 0) fcntl(gInterruptFd, F_SETFL, gInterruptFlags | O_NONBLOCK);
  if (gPipeWriteFd >= 0) {
    // A full pipe already holds a wake-up; losing this byte loses nothing that matters.
    [[maybe_unused]] const ssize_t written = write(gPipeWriteFd, &byte, 1);
  }
  errno = savedErrno;
}

// Whether the terminal is the process's to touch: its process group is the terminal's foreground
// one, or the terminal does no job control for it. Async-signal-safe.
bool TerminalIsOurs() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  const pid_t own = gOwnGroup;
  return foreground < 0 || foreground == (own >= 0 ? own : getpgrp());
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  // From the background the terminal is another job's: nothing of this process goes to it.
  if (gFatalRestoreSet && TerminalIsOurs()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gFatalModes);
    [[maybe_unused]] const ssize_t written =
        write(gFatalOutputFd, gFatalReset.data(), static_cast<std::size_t>(gFatalResetLength));
  }
  // A handler that was there before this one (a sanitizer's, which reports the fault) gets the
  // signal as it came, with the fault's context.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] != signal) continue;
    const struct sigaction& previous = gSavedFatal[i];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      sigaction(signal, &previous, nullptr);
      previous.sa_sigaction(signal, info, context);
      return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      sigaction(signal, &previous, nullptr);
      previous.sa_handler(signal);
      return;
    }
  }
  // Else the handler was installed to run once; the signal now takes its default course.
  raise(signal);
}

// sa_flags is an int, where the SA_ constants are unsigned and SA_RESETHAND is the sign bit.
constexpr int ActionFlags(unsigned flags) {
  return static_cast<int>(flags);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

SignalPipe::SignalPipe() {
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  readFd_ = fds[0];
  writeFd_ = fds[1];
  for (const int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gPipeWriteFd = writeFd_;
  gOwnGroup = getpgrp();
  for (std::size_t i = 0; i < kPipedSignals.size(); ++i) {
    sigaction(kPipedSignals[i], nullptr, &gSavedPiped[i]);
    // A shell without job control ignores the stop for its children, as nobody could continue
    // them; so does the program then.
    if (kPipedSignals[i] == SIGTSTP && gSavedPiped[i].sa_handler == SIG_IGN) {
      suspendable_ = false;
      continue;
    }
    // No SA_RESTART: a signal wakes the key wait at once.
    Install(kPipedSignals[i], OnPipedSignal, 0);
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], nullptr, &gSavedFatal[i]);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // On the signal stack a sanitizer keeps, where it has one, so that a stack overflow still
    // reaches its handler.
    action.sa_flags = ActionFlags(SA_SIGINFO | SA_RESETHAND | SA_NODEFER) |
                      (gSavedFatal[i].sa_flags & SA_ONSTACK);
    sigaction(kFatalSignals[i], &action, nullptr);
  }
  // A terminal that has gone makes writes fail; they must not kill the process.
  Install(SIGPIPE, SIG_IGN, 0);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, kParentGoneSignal);
#endif
}

SignalPipe::~SignalPipe() {
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, 0);
#endif
  for (std::size_t i = 0; i < kPipedSignals.size(); ++i) {
    sigaction(kPipedSignals[i], &gSavedPiped[i], nullptr);
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &gSavedFatal[i], nullptr);
  }
  gPipeWriteFd = -1;
  gInterruptFd = -1;
  close(readFd_);
  close(writeFd_);
}

std::vector<int> SignalPipe::Drain() {
  std::vector<int> signals;
  std::array<unsigned char, 64> buffer{};
  for (;;) {
    const ssize_t count = read(readFd_, buffer.data(), buffer.size());
    if (count > 0) {
      signals.insert(signals.end(), buffer.begin(), buffer.begin() + count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return signals;  // empty for now (EAGAIN) or never again
  }
}

unsigned SignalPipe::Arrivals() const {
  return gArrivals.load();
}

void SignalPipe::InterruptReadsOn(int fd, int flags) {
  gInterruptFd = -1;  // no handler sees a half-made change
  gInterruptFlags = flags;
  gInterruptFd = fd;
}

void SignalPipe::Stop(int signal) {
  if (signal == SIGTSTP && !suspendable_) return;
  // The signal's default action: the shell sees the job stopped, with the reason. A process
  // group that no shell can continue (orphaned) is not stopped by it.
  // Unblocked, as a mask handed down may block it: the stop happens before raise() returns.
  sigset_t only{};
  sigset_t before{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  Install(signal, SIG_DFL, 0);
  sigprocmask(SIG_UNBLOCK, &only, &before);
  raise(signal);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  Install(signal, OnPipedSignal, 0);
}

bool TerminalInForeground() {
  return TerminalIsOurs();
}

void SetFatalSignalRestore(const termios& modes, std::string_view resetBytes, int outputFd) {
  gFatalRestoreSet = 0;
  gFatalOutputFd = outputFd;
  gFatalModes = modes;
  const std::size_t length = std::min(resetBytes.size(), gFatalReset.size() - 1);
  std::memcpy(gFatalReset.data(), resetBytes.data(), length);
  gFatalResetLength = static_cast<sig_atomic_t>(length);
  gFatalRestoreSet = 1;
}

void ClearFatalSignalRestore() {
  gFatalRestoreSet = 0;
}

}  // namespace mireltha
