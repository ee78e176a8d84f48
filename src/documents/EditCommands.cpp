// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditCommands.h"

#include "colouring/GetColors.h"
#include "colouring/ParseColourNumber.h"
#include "documents/DocumentHost.h"
#include "documents/LongWork.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "editor/SelectionMarkupMimeData.h"
#include "services/Clipboard.h"

#include <QCoreApplication>

#include <QPointer>

#include <functional>
#include <memory>

namespace {

RichTextBox *activeEditor(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    return document ? document->rtfText() : nullptr;
}

QString label(const char *text)
{
    return QCoreApplication::translate("EditCommands", text);
}

// Drives work on editor as long work, its pieces from the event loop, with the user's
// edits kept out; last runs in the work's last piece, while the pointer is still busy.
void runInPieces(RichTextBox &editor, const QString &text, std::shared_ptr<PieceWork> work,
                 std::function<void()> last)
{
    auto *run = new LongWork(editor, text, LongWork::Edits::Locked);
    QObject::connect(run, &LongWork::finished, run, [run] { run->deleteLater(); });
    run->start(
        [run, work, last] {
            const bool more = work->step();
            run->setProgress(work->done(), work->total());
            if (!more && last)
                last();
            return more;
        },
        LongWork::First::AtOnce);
}

// Copy, and Cut when cut: the selection's bytes and looks offered on the clipboard, its
// markup written only when asked for; the selection removed. Text that changed under the
// copy is not the text that was copied: a copy stopped for any reason puts nothing there
// and removes nothing.
void copySelection(DocumentHost &host, RichTextBox &editor, bool cut)
{
    std::shared_ptr<SelectionSnapshot> copy = editor.copyInPieces();
    Clipboard &clipboard = host.clipboard();
    runInPieces(editor, label(cut ? "Cutting..." : "Copying..."), copy,
                [copy, &clipboard, &editor, cut] {
                    clipboard.setData(new SelectionMarkupMimeData(copy));
                    if (cut)
                        editor.setSelText(QString());
                });
}

// A paste of what this program copied, its markup not written yet: written here a piece at
// a time (it stays on the clipboard for later), then pasted as any markup is.
class OwnCopyPaste : public PieceWork
{
public:
    OwnCopyPaste(RichTextBox &editor, std::shared_ptr<SelectionMarkup> markup)
        : m_editor(editor)
        , m_markup(std::move(markup))
    {
    }
    bool step() override
    {
        if (!m_paste) {
            if (m_markup->step())
                return true;
            m_paste = m_editor.pasteInPieces(m_markup->markup());
        }
        return m_paste->step();
    }
    // The writing as the first half, the paste as the second.
    qint64 done() const override
    {
        if (!m_paste)
            return m_markup->done();
        const qint64 half = m_markup->total();
        return half + (m_paste->total() > 0 ? half * m_paste->done() / m_paste->total() : half);
    }
    qint64 total() const override { return 2 * m_markup->total(); }

private:
    RichTextBox &m_editor;
    const std::shared_ptr<SelectionMarkup> m_markup;
    std::unique_ptr<PieceWork> m_paste;
};

std::unique_ptr<PieceWork> pasteFrom(Clipboard &clipboard, RichTextBox &editor)
{
    const auto *own = dynamic_cast<const SelectionMarkupMimeData *>(clipboard.data());
    if (own && !own->markup()->complete())
        return std::make_unique<OwnCopyPaste>(editor, own->markup());
    return editor.pasteInPieces(clipboard.GetTextUtf8());
}

} // namespace

namespace EditCommands {

// A command given while other long work runs on the document waits for it to end, as
// the keys that gave it would have.

void Copy(DocumentHost &host)
{
    if (RichTextBox *editor = activeEditor(host))
        LongWork::whenIdle(*editor, [&host, editor] { copySelection(host, *editor, false); });
}

void Cut(DocumentHost &host)
{
    if (RichTextBox *editor = activeEditor(host))
        LongWork::whenIdle(*editor, [&host, editor] { copySelection(host, *editor, true); });
}

void Paste(DocumentHost &host)
{
    // Markup from Copy comes back with its colours; any other text arrives as it is, in the
    // colour at the insertion point.
    RichTextBox *editor = activeEditor(host);
    if (!editor)
        return;
    LongWork::whenIdle(*editor, [&host, editor] {
        // The clipboard is read in the first piece, under the busy pointer; a paste that
        // was stopped takes back what it had put in, so the text is as it was.
        auto paste = std::make_shared<std::unique_ptr<PieceWork>>();
        const quint64 changes = editor->changeCount();
        QPointer<RichTextBox> target(editor);
        auto *work = new LongWork(*editor, label("Pasting..."), LongWork::Edits::Locked);
        QObject::connect(work, &LongWork::finished, work,
                         [work, paste, target, changes](LongWork::Ending ending) {
                             work->deleteLater();
                             paste->reset(); // ends its undo step
                             if (ending == LongWork::Ending::Cancelled && target &&
                                 target->changeCount() != changes)
                                 target->undo();
                         });
        Clipboard &clipboard = host.clipboard();
        work->start(
            [work, paste, &clipboard, editor] {
                if (!*paste) {
                    // Where nothing has set a colour yet (an empty document) that colour
                    // would be the editor's plain black, unseen on a dark background: it
                    // is the one typing gives.
                    if (editor->SelLength() == 0 && !editor->hasColourAtInsertionPoint())
                        editor->setSelColor(ParseColourNumber(GetColors::OtherColor));
                    *paste = pasteFrom(clipboard, *editor);
                }
                const bool more = (*paste)->step();
                work->setProgress((*paste)->done(), (*paste)->total());
                return more;
            },
            LongWork::First::AtOnce);
    });
}

} // namespace EditCommands
