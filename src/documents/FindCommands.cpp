// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FindCommands.h"

#include "colouring/ReplaceColouring.h"
#include "documents/DocumentHost.h"
#include "documents/FindStep.h"
#include "documents/ReplaceAllStep.h"
#include "documents/frmDocument.h"
#include "documents/frmFind.h"
#include "editor/EditGroup.h"
#include "editor/LineJump.h"
#include "editor/RichTextBox.h"
#include "editor/TextSearch.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

namespace {
// A selection longer than this is not offered as the text to find.
constexpr int kLongestOffered = 256; // characters

// Cancelling gives 0, which lies outside the dialog's range of 1 to count, so GoToLine() can tell
// it from an answer.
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
        // The click may come when no search is under way, hence the test. Cancelling leads to
        // onFinished() like any other ending.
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
    const int selected = editor.SelLength();
    // A selection of 256 characters is still offered, one of 257 is not. The length is tested
    // before SelText(), so a huge selection is never copied out just to be turned down.
    if (selected > 0 && selected <= kLongestOffered) {
        offered = editor.SelText();
        if (offered.contains(QLatin1Char('\r')) || offered.contains(QLatin1Char('\n')))
            offered.clear();
    }
    dialog()->showFor(replaceMode, offered);
}

void FindCommands::Find() { showDialog(false); }
void FindCommands::Replace() { showDialog(true); }

// The dialog's settings count as long as it has text to find; otherwise the last search started is
// repeated. Before any search that is an empty request, so callers test what for being empty.
FindRequest FindCommands::currentRequest()
{
    if (m_dialog && !m_dialog->txtFind()->text().isEmpty())
        return m_dialog->request();
    return m_last;
}

// The waiting command starts from its beginning again, on whichever document is active by then. It
// is dropped if the other work ends in any way but Done.
bool FindCommands::afterOtherWork(void (FindCommands::*command)())
{
    frmDocument *document = m_host.ActiveForm();
    if (!document || !LongWork::runningOn(document->rtfText()))
        return false;
    // Long work of another command runs on the document (a paste, say): this one waits
    // for it, as the keys that gave it would have.
    LongWork::whenIdle(*document->rtfText(), [self = QPointer<FindCommands>(this), command] {
        if (self)
            (self->*command)();
    });
    return true;
}

void FindCommands::FindNext()
{
    frmDocument *document = m_host.ActiveForm();
    // m_run is tested first: our own search is long work on the editor too, and afterOtherWork()
    // would queue a second search behind it instead of ignoring the command.
    if (m_run || !document || afterOtherWork(&FindCommands::FindNext))
        return;
    const FindRequest request = currentRequest();
    if (request.what.isEmpty()) {
        Find();
        return;
    }
    // Searching leaves the text alone, so the user may go on typing; LongWork then ends the search
    // as Changed at its next turn.
    startRun(request, std::make_unique<FindStep>(*document->rtfText(), request),
             LongWork::Edits::Allowed, tr("Searching..."));
}

// When the selection is no match, nothing is replaced and this is a plain Find Next: the first
// click finds, the second replaces and moves on.
void FindCommands::replaceOne()
{
    frmDocument *document = m_host.ActiveForm();
    if (m_run || !document || afterOtherWork(&FindCommands::replaceOne))
        return;
    const FindRequest request = currentRequest();
    if (request.what.isEmpty())
        return;
    RichTextBox &editor = *document->rtfText();
    TextSearch search(editor, request.what, {request.matchCase, request.wholeWord});
    const int from = editor.SelStart(), to = from + editor.SelLength();
    if (search.matchesAt(from, to)) {
        replaceAsTyped(search, request.replaceWith);
        // The lambda bounds the life of the EditGroup, which is gone before the caret moves and
        // the next search starts.
        const int end = [&] {
            const EditGroup group(editor);
            return search.replace(from, to);
        }();
        // Go on from the far side of the new text, so it is not found again.
        const int next = request.down ? end : from;
        // FindStep sets out from the selection, so this decides where it begins. With "cat" at 10
        // to 13 replaced by "tiger", the caret goes to 15 when searching down and to 10 when
        // searching up.
        search.select(next, next);
    }
    FindNext();
}

void FindCommands::replaceAll()
{
    frmDocument *document = m_host.ActiveForm();
    if (m_run || !document || afterOtherWork(&FindCommands::replaceAll))
        return;
    const FindRequest request = currentRequest();
    if (request.what.isEmpty())
        return;
    RichTextBox *editor = document->rtfText();
    // Its undo and redo, once they have met its far end, take the rest back as long work.
    connect(editor, &RichTextBox::editRunWaiting, this, &FindCommands::finishEditRun,
            Qt::UniqueConnection);
    // Locked, because a key typed between two turns would change the text and end the run half
    // way. LongWork lifts the lock during its own turns.
    startRun(request, std::make_unique<ReplaceAllStep>(*editor, request), LongWork::Edits::Locked,
             tr("Replacing..."));
}

void FindCommands::finishEditRun()
{
    // sender() holds only during the signal's call, so the editor is noted here for the functions
    // below, which run later and test it again.
    QPointer<RichTextBox> editor = qobject_cast<RichTextBox *>(sender());
    if (!editor)
        return;
    LongWork::whenIdle(*editor, [this, editor] {
        if (!editor)
            return;
        // This work is kept out of m_run, so the dialog's Stop button does not reach it and no
        // SearchStep belongs to it.
        auto *work = new LongWork(*editor, tr("Undoing..."), LongWork::Edits::Locked, this);
        connect(work, &LongWork::finished, this, [work, editor](LongWork::Ending ending) {
            // Stopped half way (Esc, Cancel, the window closing): as before the key.
            if (ending != LongWork::Ending::Done && editor)
                editor->putBackEditRun();
            work->deleteLater();
        });
        work->start([work, editor] {
            if (!editor)
                return false;
            const bool more = editor->continueEditRun();
            work->setProgress(editor->editRunSteps(), editor->editRunTotal());
            return more;
        });
    });
}

// Shared start of Find Next and Replace All. Callers have made sure that m_run is null; m_step
// must stay alive until onFinished() takes it, as the work holds only a plain pointer to it.
void FindCommands::startRun(const FindRequest &request, std::unique_ptr<SearchStep> step,
                            LongWork::Edits edits, const QString &label)
{
    frmDocument *document = m_host.ActiveForm();
    if (!document)
        return;
    m_last = request;
    m_step = std::move(step);
    m_run = new LongWork(*document->rtfText(), label, edits, this);
    // Connected before start(), which can run a turn at once and so finish before it returns.
    connect(m_run, &LongWork::finished, this, &FindCommands::onFinished);
    if (m_dialog)
        m_dialog->setRunning(true);
    SearchStep *searching = m_step.get();
    LongWork *run = m_run;
    m_run->start([searching, run] {
        const bool more = searching->step();
        run->setProgress(searching->done(), searching->total());
        return more;
    });
}

// Each ending of a search comes through here: done, cancelled, or stopped because the text
// changed.
void FindCommands::onFinished(LongWork::Ending ending)
{
    if (m_dialog)
        m_dialog->setRunning(false);
    // Deleted later, as this slot is called from a signal of that very object.
    if (m_run)
        m_run->deleteLater();
    // m_run and m_step are emptied before any signal goes out, so a slot may start the next search
    // from there.
    m_run = nullptr;
    const std::unique_ptr<SearchStep> step = std::move(m_step);
    // Cancelled and Changed are both passed on as stopped.
    const SearchOutcome outcome = step->finish(ending != LongWork::Ending::Done);
    if (const QString note = step->note(outcome); !note.isEmpty())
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
    // Until the check above has passed, neither document nor editor may be used after the
    // question: the check compares the pointer without following it.
    LineJump::goToLine(editor, line);
    editor.setFocus();
}
