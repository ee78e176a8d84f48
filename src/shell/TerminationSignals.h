// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <thread>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C in it) reach the event
// loop as a Qt signal: the handler only writes the signal's number to a pipe, the loop
// reads it. A thread watches beside it: should the loop not take the signal within
// kAnswerMs (held inside one long call, such as the layout of a huge line), the thread
// runs lastResort, says so on stderr and ends the process with 128 + the signal's number.
// lastResort runs on that thread while the loop is held: it must touch no widget or
// document, only wait for work already handed to other threads; true when all of it ended.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Long enough for the loop to come through most of its holds and write everything
    // itself; short for one who waits for the end.
    static constexpr int kAnswerMs = 500;

    explicit TerminationSignals(std::function<bool()> lastResort = {}, QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // At most once for the first signal, and again for any after it; never once the
    // watching thread has taken the first.
    void received(int signalNumber);

private:
    void readPipe();
    void watch();

    QSocketNotifier *m_notifier = nullptr;
    std::function<bool()> m_lastResort;
    std::thread m_watcher;
};
