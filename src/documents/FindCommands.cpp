// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FindCommands.h"

#include "colouring/ReplaceColouring.h"
#include "documents/DocumentHost.h"
#include "documents/SearchRun.h"
#include "documents/frmDocument.h"
#include "documents/frmFind.h"
#include "editor/LineJump.h"
#include "editor/RichTextBox.h"
#include "editor/TextSearch.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {
// A selection longer than this is not offered as the text to find.
constexpr int kLongestOffered = 256; // bytes

int askLineWithDialog(QWidget *parent, int current, int count)
{
    bool ok = false;
    const int line = QInputDialog::getInt(parent, QObject::tr("Go To Line"),
                                          QObject::tr("Line number (1 - %1):").arg(count), current, 1, count, 1,
                                          &ok);
    return ok ? line : 0;
}
} // namespace

FindCommands::FindCommands(DocumentHost &host, QWidget *dialogParent)
    : QObject(dialogParent)
    , m_host(host)
    , m_dialogParent(dialogParent)
    , m_askLine(askLineWithDialog)
{
}

FindCommands::~FindCommands() = default;

frmFind *FindCommands::dialog()
{
    if (!m_dialog) {
        m_dialog = new frmFind(m_dialogParent);
        connect(m_dialog, &frmFind::findNextClicked, this, &FindCommands::FindNext);
        connect(m_dialog, &frmFind::replaceClicked, this, &FindCommands::replaceOne);
        connect(m_dialog, &frmFind::replaceAllClicked, this, &FindCommands::replaceAll);
        connect(m_dialog, &frmFind::stopClicked, this, [this] {
            if (m_run)
                m_run->cancel();
        });
    }
    return m_dialog;
}

void FindCommands::showDialog(bool replaceMode)
{
    frmDocument *document = m_host.ActiveForm();
    if (!document)
        return;
    // A short selection on one line is what the user most likely wants to find.
    QString offered;
    RichTextBox &editor = *document->rtfText();
    const TextSearch probe(editor, QString(), {});
    const int selected = probe.selectionEnd() - probe.selectionStart();
    if (selected > 0 && selected <= kLongestOffered) {
        offered = editor.SelText();
        if (offered.contains(QLatin1Char('\r')) || offered.contains(QLatin1Char('\n')))
            offered.clear();
    }
    dialog()->showFor(replaceMode, offered);
}

void FindCommands::Find() { showDialog(false); }
void FindCommands::Replace() { showDialog(true); }

FindRequest FindCommands::currentRequest()
{
    if (m_dialog && !m_dialog->txtFind()->text().isEmpty())
        return m_dialog->request();
    return m_last;
}

void FindCommands::FindNext()
{
    if (m_run || !m_host.ActiveForm())
        return;
    const FindRequest request = currentRequest();
    if (request.what.isEmpty()) {
        Find();
        return;
    }
    startRun(request, SearchRun::Find);
}

void FindCommands::replaceOne()
{
    frmDocument *document = m_host.ActiveForm();
    if (m_run || !document)
        return;
    const FindRequest request = currentRequest();
    if (request.what.isEmpty())
        return;
    RichTextBox &editor = *document->rtfText();
    TextSearch search(editor, request.what, {request.matchCase, request.wholeWord});
    const int from = search.selectionStart(), to = search.selectionEnd();
    if (search.matchesAt(from, to)) {
        search.beginUndoAction();
        const int end = replaceAsTyped(editor, search, from, to, request.replaceWith);
        search.endUndoAction();
        // Go on from the far side of the new text, so it is not found again.
        const int next = request.down ? end : from;
        search.select(next, next);
    }
    startRun(request, SearchRun::Find);
}

void FindCommands::replaceAll()
{
    if (m_run || !m_host.ActiveForm())
        return;
    const FindRequest request = currentRequest();
    if (!request.what.isEmpty())
        startRun(request, SearchRun::ReplaceAll);
}

void FindCommands::startRun(const FindRequest &request, int kind)
{
    frmDocument *document = m_host.ActiveForm();
    if (!document)
        return;
    m_last = request;
    m_runKind = kind;
    m_run = new SearchRun(*document, request, SearchRun::Kind(kind), this);
    connect(m_run, &SearchRun::finished, this, &FindCommands::onFinished);
    if (m_dialog)
        m_dialog->setRunning(true);
    m_run->start();
}

void FindCommands::onFinished(const SearchOutcome &outcome)
{
    if (m_dialog)
        m_dialog->setRunning(false);
    if (m_run)
        m_run->deleteLater();
    m_run = nullptr;

    const auto occurrences = [](int n) {
        return n == 1 ? tr("1 occurrence") : tr("%1 occurrences").arg(n);
    };
    QString note;
    if (m_runKind == SearchRun::ReplaceAll) {
        if (outcome.cancelled)
            note = tr("Stopped after replacing %1.").arg(occurrences(outcome.replaced));
        else if (outcome.replaced > 0)
            note = tr("Replaced %1.").arg(occurrences(outcome.replaced));
        else
            note = tr("Cannot find \"%1\".").arg(m_last.what);
    } else if (outcome.cancelled) {
        note = tr("Search stopped.");
    } else if (!outcome.found) {
        note = tr("Cannot find \"%1\".").arg(m_last.what);
    } else if (outcome.wrapped) {
        note = m_last.down ? tr("Passed the end of the document; continued from the top.")
                           : tr("Passed the top of the document; continued from the end.");
    }
    if (!note.isEmpty())
        emit statusNote(note);
    emit searchFinished(outcome);
}

void FindCommands::GoToLine()
{
    frmDocument *document = m_host.ActiveForm();
    if (!document)
        return;
    RichTextBox &editor = *document->rtfText();
    const int line = m_askLine(m_dialogParent, LineJump::currentLine(editor), LineJump::lineCount(editor));
    if (line <= 0)
        return;
    // The document may have closed while the question was open.
    if (m_host.ActiveForm() != document)
        return;
    LineJump::goToLine(editor, line);
    editor.setFocus();
}
