#include "window/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace {

constexpr std::array kQuitSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe's ends; the write end is all the handler touches.
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kQuitSignals.size()> g_previous{};

extern "C" void WriteSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a request: one more adds nothing.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
  setObjectName("QuitSignals");
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;  // the default handling of the signals stays
  }
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::ReadSignals);
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &action, &g_previous[i]);
}

TQuitSignals::~TQuitSignals() {
  if (g_pipe[0] < 0) return;
  for (size_t i = 0; i < kQuitSignals.size(); ++i) ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TQuitSignals::ReadSignals() {
  // Signals that came together are one request.
  unsigned char bytes[16];
  int first = 0;
  ssize_t n = 0;
  while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
    if (first == 0) first = bytes[0];
  if (first != 0) Q_EMIT quitRequested(first);
}
