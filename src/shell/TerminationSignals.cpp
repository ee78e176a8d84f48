// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr char kStopWatching = 0; // no signal has the number 0

// The event loop's pipe and the watching thread's; the handler writes to both.
int g_loopPipe[2] = {-1, -1};
int g_watchPipe[2] = {-1, -1};

// Who acts on the first signal: the event loop or, when it does not answer, the watcher.
enum Taker { Nobody, Loop, Watcher };
std::atomic<int> g_taker = Nobody;

void onSignal(int number)
{
    // Only what is safe in a handler: one write to each pipe.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] ssize_t ignored = ::write(g_loopPipe[1], &byte, 1);
    ignored = ::write(g_watchPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

bool openPipe(int (&fds)[2])
{
    return fds[0] >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<bool()> lastResort, QObject *parent)
    : QObject(parent)
    , m_lastResort(std::move(lastResort))
{
    // Neither end blocks: a handler never waits, and the watcher waits in poll().
    if (!openPipe(g_loopPipe) || !openPipe(g_watchPipe))
        return;
    m_notifier = new QSocketNotifier(g_loopPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    m_watcher = std::thread([this] { watch(); });
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    setHandler(SIG_DFL);
    if (m_watcher.joinable()) {
        [[maybe_unused]] const ssize_t ignored = ::write(g_watchPipe[1], &kStopWatching, 1);
        m_watcher.join();
    }
}

void TerminationSignals::readPipe()
{
    char byte = 0;
    while (::read(g_loopPipe[0], &byte, 1) == 1) {
        int expected = Nobody;
        if (!g_taker.compare_exchange_strong(expected, Loop) && expected == Watcher)
            return; // the watcher is ending the process
        emit received(int(static_cast<unsigned char>(byte)));
    }
}

void TerminationSignals::watch()
{
    pollfd fd{g_watchPipe[0], POLLIN, 0};
    for (;;) {
        char byte = kStopWatching;
        if (::poll(&fd, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (::read(g_watchPipe[0], &byte, 1) != 1)
            continue;
        if (byte == kStopWatching || g_taker.load() == Loop)
            return; // the event loop handles this and any later signal
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
        while (g_taker.load() == Nobody && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int expected = Nobody;
        if (!g_taker.compare_exchange_strong(expected, Watcher))
            return;
        const int number = static_cast<unsigned char>(byte);
        const bool kept = !m_lastResort || m_lastResort();
        std::fprintf(stderr,
                     "tintpad: signal %d came while the window was busy; ended with the unsaved "
                     "work handed to the recovery files %s\n",
                     number, kept ? "on disk" : "partly written");
        std::fflush(stderr);
        ::_exit(128 + number);
    }
}
