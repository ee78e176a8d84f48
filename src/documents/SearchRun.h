// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/FindRequest.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>

class QTimer;
class TextSearch;
class frmDocument;

// One search, or one Replace All, in a document, done a piece at a time from the event
// loop so that a huge script never holds up the window: each turn works for a few
// milliseconds and then lets other events in. The pointer is busy meanwhile, and Esc or
// cancel() stops it. A Replace All is one step to undo, and the document takes no typing
// until it is done.
class SearchRun : public QObject
{
    Q_OBJECT

public:
    enum Kind { Find, ReplaceAll };

    SearchRun(frmDocument &document, const FindRequest &request, Kind kind, QObject *parent = nullptr);
    ~SearchRun() override;

    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    Kind kind() const { return m_kind; }

    // How long one turn works before it lets other events in.
    static constexpr int kTurnMilliseconds = 12;

signals:
    // Found matches are selected (and scrolled to) before this is sent.
    void finished(const SearchOutcome &outcome);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turn();
    // One piece of the search; false when the run is over.
    bool step();
    bool stepFind();
    bool stepReplace();
    void finish(bool cancelled);
    int pieceFor(qint64 lastNanoseconds);

    QPointer<frmDocument> m_document;
    std::unique_ptr<TextSearch> m_search;
    FindRequest m_request;
    Kind m_kind;
    QTimer *m_timer;
    bool m_running = false;
    bool m_undoOpen = false;
    bool m_wasReadOnly = false;
    SearchOutcome m_outcome;

    // Find: where the next piece starts, where this pass ends, and where the search began.
    int m_pos = 0;
    int m_bound = 0;
    int m_origin = 0;
    bool m_secondPass = false;
    int m_piece = 64 * 1024;
};
