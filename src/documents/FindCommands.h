// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/FindRequest.h"

#include <QObject>

#include "documents/LongWork.h"

#include <functional>
#include <memory>

class DocumentHost;
class QWidget;
class SearchStep;
class frmFind;

// Edit > Find, Find Next, Replace and Go To Line on the host's active document. Searches
// run a piece at a time as long work (LongWork); what they end with that the user should
// know ("not found", starting over at the other end) is handed out as a short status note
// rather than a message box.
class FindCommands : public QObject
{
    Q_OBJECT

public:
    // Asks for a line number between 1 and count; 0 when the user cancelled.
    using LineAsker = std::function<int(QWidget *parent, int current, int count)>;

    FindCommands(DocumentHost &host, QWidget *dialogParent);
    ~FindCommands() override;

    void Find();
    void FindNext();
    void Replace();
    void GoToLine();

    // The dialog, made the first time it is needed.
    frmFind *dialog();
    // The search under way, or none.
    LongWork *run() const { return m_run; }
    void setLineAsker(LineAsker asker) { m_askLine = std::move(asker); }

    // Replaces the selection when it is a match, then finds the next one.
    void replaceOne();
    void replaceAll();

signals:
    void statusNote(const QString &text);
    void searchFinished(const SearchOutcome &outcome);

private:
    void showDialog(bool replaceMode);
    // True when other long work runs on the active document: command then runs once it
    // is done.
    bool afterOtherWork(void (FindCommands::*command)());
    FindRequest currentRequest();
    void startRun(const FindRequest &request, std::unique_ptr<SearchStep> step,
                  LongWork::Edits edits, const QString &label);
    void onFinished(LongWork::Ending ending);
    // Undo or redo of a Replace All met its far end: the rest of it as long work.
    void finishEditRun();

    DocumentHost &m_host;
    QWidget *m_dialogParent;
    frmFind *m_dialog = nullptr;
    FindRequest m_last;
    LongWork *m_run = nullptr;
    std::unique_ptr<SearchStep> m_step;
    LineAsker m_askLine;
};
