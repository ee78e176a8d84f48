// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FileCommands.h"

#include "documents/DocumentHost.h"
#include "documents/LoadRun.h"
#include "documents/UnfinishedSaves.h"
#include "documents/WriteCheck.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "text/TextFileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// A caption beginning with these eight characters belongs to a document with no file yet.
const QString kNewDocumentPrefix = QStringLiteral("Document");

// Shows the file dialog and returns the chosen name, empty when cancelled. The name is
// cleared first, so a name from an earlier dialog never survives a Cancel.
QString askForFile(DocumentHost &host, const QString &title, bool open)
{
    CommonDialog &dialog = host.dlgCommonDialog();
    dialog.DialogTitle = title;
    dialog.CancelError = false;
    dialog.Filter = FileCommands::Filter;
    dialog.FileName.clear();
    if (open)
        dialog.ShowOpen();
    else
        dialog.ShowSave();
    return dialog.FileName;
}

void reportFailure(DocumentHost &host, const QString &what, const QString &path, const QString &reason)
{
    host.messageBox().show(QStringLiteral("%1 \"%2\".\n%3").arg(what, path, reason));
}

// A file of the text's own encoding, or UTF-8 when that encoding cannot hold the text and
// the user agrees. A declined question writes nothing.
bool saveTo(DocumentHost &host, frmDocument &document, const QString &path)
{
    RichTextBox &editor = *document.rtfText();
    const TextEncoding encoding = editor.fileEncoding();
    if (const std::optional<char32_t> unstorable = editor.unstorableCharacter()) {
        const QString question = QStringLiteral("%1\nSave \"%2\" as UTF-8 instead?")
                                     .arg(RichTextBox::unstorableMessage(encoding, *unstorable), path);
        if (!host.messageBox().ask(question))
            return false;
        editor.setFileEncoding(TextEncoding::Utf8);
    }
    QString reason;
    if (editor.SaveFile(path, 1, &reason)) {
        // What the note warned of has happened.
        document.setStatusNote(QString());
        document.setFileNote(QString());
        // After the note: the watch may have one of its own to give.
        document.setFileRecord(editor.lastFile());
        document.markSaved();
        return true;
    }
    editor.setFileEncoding(encoding);
    reportFailure(host, QStringLiteral("Cannot save the file"), path, reason);
    return false;
}

// Writing plain text over the RTF file the document came from loses its formatting: the
// user says whether to go on, to pick another name, or to stop.
enum class MarkupAnswer { Write, OtherName, Stop };
MarkupAnswer askBeforeDroppingMarkup(DocumentHost &host, const frmDocument &document,
                                     const QString &target)
{
    if (!document.rtfText()->loadedFromMarkup() ||
        QFileInfo(target).absoluteFilePath() != QFileInfo(document.caption()).absoluteFilePath())
        return MarkupAnswer::Write;
    using B = MessageBox::Button;
    const QString text = QStringLiteral("Saving writes plain text: the formatting of %1 is lost.")
                             .arg(QFileInfo(target).fileName());
    switch (host.messageBox().choose(text, {B::SaveAsPlain, B::SaveAs, B::Cancel}, B::SaveAs)) {
    case B::SaveAsPlain:
        return MarkupAnswer::Write;
    case B::SaveAs:
        return MarkupAnswer::OtherName;
    default:
        return MarkupAnswer::Stop;
    }
}

// Open's last steps once the file is in: caption the document with the path, colour it.
void finishOpen(frmDocument &document, const QString &name)
{
    document.setCaption(name);
    document.LoadCs();
    document.markSaved();
    document.setStatusNote(document.rtfText()->saveChangesNotText() ? FileCommands::NotTextNote
                                                                    : QString());
    const FileRecord &read = document.rtfText()->lastFile();
    document.setFileNote(read.changedWhileRead() ? FileCommands::ChangedWhileReadNote : QString());
    document.setFileRecord(read);
}

bool loadInto(frmDocument *document, const QString &name, QString *reason)
{
    if (!document->rtfText()->LoadFile(name, reason))
        return false;
    finishOpen(*document, name);
    return true;
}

// Open's last steps: load the file into the new active document, caption it with the
// path, colour it. A huge file loads in slices from the event loop, and these steps
// follow when it is in; cancelled, its window goes.
void loadIntoActive(DocumentHost &host, const QString &name)
{
    frmDocument *document = host.ActiveForm();
    if (!document)
        return;
    // A save into this file that a crash cut off: the old version or the new first.
    UnfinishedSaves::offer(host, name);
    if (QFileInfo(name).size() >= LoadRun::kSlicedFromBytes) {
        auto *run = new LoadRun(*document, name, document);
        run->showFirstScreen();
        QPointer<frmDocument> target(document);
        QObject::connect(
            run, &LoadRun::finished, run,
            [&host, run, target, name](bool loaded, bool cancelled, const QString &error) {
                run->deleteLater();
                if (!target)
                    return;
                if (loaded) {
                    finishOpen(*target, name);
                    return;
                }
                // Cancelled or refused (a file over 2 GB): no empty window stays for it.
                (target->parentWidget() ? target->parentWidget() : target.data())->close();
                if (!cancelled)
                    reportFailure(host, QStringLiteral("Cannot open the file"), name, error);
            });
        run->start();
        return;
    }
    QString reason;
    if (loadInto(document, name, &reason))
        return;
    // The empty window would only stand for the failure: it goes, as for a file that
    // cannot be read at all.
    if (QWidget *window = document->parentWidget())
        window->close();
    reportFailure(host, QStringLiteral("Cannot open the file"), name, reason);
}

} // namespace

namespace FileCommands {

void New(DocumentHost &host) { host.CreateDocumentWindow(); }

void Open(DocumentHost &host)
{
    host.CreateDocumentWindow();
    const QString name = askForFile(host, QStringLiteral("Open"), true);
    if (name.isEmpty())
        return;
    loadIntoActive(host, name);
}

void OpenFile(DocumentHost &host, const QString &path)
{
    host.CreateDocumentWindow();
    loadIntoActive(host, path);
}

bool OpenFile(DocumentHost &host, const QString &path, QString *reason)
{
    {
        // What cannot even be opened gets no window, and so no number.
        QFile probe(path);
        if (!openRegularFile(probe, reason))
            return false;
    }
    // A huge file loads in slices and tells of its own failure, should one come.
    if (QFileInfo(path).size() >= LoadRun::kSlicedFromBytes) {
        OpenFile(host, path);
        return true;
    }
    // A save into this file that a crash cut off: the old version or the new first.
    UnfinishedSaves::offer(host, path);
    frmDocument *document = host.CreateDocumentWindow();
    if (loadInto(document, path, reason))
        return true;
    // The empty window would only stand for the failure.
    if (QWidget *window = document->parentWidget())
        window->close();
    return false;
}

void Close(DocumentHost &host) { host.messageBox().show(QStringLiteral("Add 'mnuFileClose_Click' code.")); }

void Save(DocumentHost &host)
{
    if (frmDocument *document = host.ActiveForm())
        SaveDocument(host, *document);
}

bool SaveDocument(DocumentHost &host, frmDocument &document)
{
    if (LoadRun::refuseWhileLoading(host, document))
        return false;
    QString target = document.caption();
    const bool named = target.left(8) != kNewDocumentPrefix;
    if (!named) {
        // The caption stays "Document n", so the next Save asks again.
        target = askForFile(host, QStringLiteral("Save"), false);
        if (target.isEmpty())
            return false;
    }
    // Someone else's change to the file first: the other questions are about this text.
    switch (WriteCheck::beforeWrite(host, document, target)) {
    case WriteCheck::Answer::Write:
        break;
    case WriteCheck::Answer::OtherName:
        return SaveDocumentAs(host, document);
    case WriteCheck::Answer::Stop:
        return false;
    }
    if (named && document.statusNote() == FileCommands::NotTextNote) {
        // Writing back a file that is not text changes its line breaks: only when asked.
        const QString question =
            QStringLiteral("\"%1\" is not a text file: saving it writes every line break "
                           "as CR LF, which changes the file and may damage it.\nSave it anyway?")
                .arg(target);
        if (!host.messageBox().ask(question))
            return false;
    }
    switch (askBeforeDroppingMarkup(host, document, target)) {
    case MarkupAnswer::Write:
        return saveTo(host, document, target);
    case MarkupAnswer::OtherName:
        return SaveDocumentAs(host, document);
    case MarkupAnswer::Stop:
        break;
    }
    return false;
}

void SaveAs(DocumentHost &host)
{
    if (frmDocument *document = host.ActiveForm())
        SaveDocumentAs(host, *document);
}

bool SaveDocumentAs(DocumentHost &host, frmDocument &document)
{
    if (LoadRun::refuseWhileLoading(host, document))
        return false;
    for (;;) {
        const QString name = askForFile(host, QStringLiteral("Save As"), false);
        if (name.isEmpty())
            return false;
        switch (WriteCheck::beforeWrite(host, document, name)) {
        case WriteCheck::Answer::Write:
            break;
        case WriteCheck::Answer::OtherName:
            continue;
        case WriteCheck::Answer::Stop:
            return false;
        }
        switch (askBeforeDroppingMarkup(host, document, name)) {
        case MarkupAnswer::Write:
            // The caption names the file only once the file really holds the text.
            if (!saveTo(host, document, name))
                return false;
            document.setCaption(name);
            return true;
        case MarkupAnswer::OtherName:
            continue;
        case MarkupAnswer::Stop:
            return false;
        }
    }
}

void Reload(DocumentHost &host, frmDocument &document)
{
    if (!document.namesFile())
        return;
    const QString path = document.caption();
    const RichTextBox::View view = document.rtfText()->view();
    QPointer<frmDocument> target(&document);
    const auto done = [&host, target, path, view](bool loaded, const QString &error) {
        if (!target)
            return;
        if (!loaded) {
            // The old text stays, and the file is still not what it holds.
            reportFailure(host, QStringLiteral("Cannot reload the file"), path, error);
            return;
        }
        finishOpen(*target, path);
        target->rtfText()->restoreView(view);
    };
    if (QFileInfo(path).size() >= LoadRun::kSlicedFromBytes) {
        auto *run = new LoadRun(document, path, &document);
        QObject::connect(
            run, &LoadRun::finished, run,
            [run, done, target](bool loaded, bool cancelled, const QString &error) {
                run->deleteLater();
                // A cancelled reload shows the old text again.
                if (cancelled && target)
                    (target->parentWidget() ? target->parentWidget() : target.data())->show();
                else
                    done(loaded, error);
            });
        run->start();
        return;
    }
    QString reason;
    const bool loaded = document.rtfText()->LoadFile(path, &reason);
    done(loaded, reason);
}

void SaveAll(DocumentHost &host)
{
    host.messageBox().show(QStringLiteral("Add 'mnuFileSaveAll_Click' code."));
}

} // namespace FileCommands
