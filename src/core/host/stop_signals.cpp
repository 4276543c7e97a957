#include "host/stop_signals.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace host {

namespace {

std::atomic<int> noted_signal{0};

void note(int signal_number) { noted_signal.store(signal_number); }

}  // namespace

void install_stop_signals()
{
    struct sigaction action{};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in poll() returns at once and the transfer asks.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int stop_signal() { return noted_signal.load(); }

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

int stderr_columns()
{
    winsize ws{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_col : 0;
}

}  // namespace host
