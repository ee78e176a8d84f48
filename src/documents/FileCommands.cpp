// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FileCommands.h"

#include "documents/DocumentHost.h"
#include "documents/LoadRun.h"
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
        return true;
    }
    editor.setFileEncoding(encoding);
    reportFailure(host, QStringLiteral("Cannot save the file"), path, reason);
    return false;
}

// Open's last steps once the file is in: caption the document with the path, colour it.
void finishOpen(frmDocument &document, const QString &name)
{
    document.setWindowTitle(name);
    document.LoadCs();
    document.setStatusNote(document.rtfText()->saveChangesNotText() ? FileCommands::NotTextNote
                                                                    : QString());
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
    if (QFileInfo(name).size() >= LoadRun::kSlicedFromBytes) {
        auto *run = new LoadRun(*document, name, document);
        QPointer<frmDocument> target(document);
        QObject::connect(
            run, &LoadRun::finished, run,
            [&host, run, target, name](bool loaded, bool cancelled, const QString &error) {
                run->deleteLater();
                if (!target)
                    return;
                if (loaded)
                    finishOpen(*target, name);
                else if (cancelled)
                    (target->parentWidget() ? target->parentWidget() : target.data())->close();
                else
                    reportFailure(host, QStringLiteral("Cannot open the file"), name, error);
            });
        run->start();
        return;
    }
    QString reason;
    // A failed load leaves the new window empty, as after a cancel.
    if (!loadInto(document, name, &reason))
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
    frmDocument *document = host.ActiveForm();
    if (!document)
        return;
    QString target = document->windowTitle();
    if (target.left(8) == kNewDocumentPrefix) {
        // The caption stays "Document n", so the next Save asks again.
        target = askForFile(host, QStringLiteral("Save"), false);
        if (target.isEmpty())
            return;
    } else if (document->statusNote() == FileCommands::NotTextNote) {
        // Writing back a file that is not text changes its line breaks: only when asked.
        const QString question =
            QStringLiteral("\"%1\" is not a text file: saving it writes every line break "
                           "as CR LF, which changes the file and may damage it.\nSave it anyway?")
                .arg(target);
        if (!host.messageBox().ask(question))
            return;
    }
    saveTo(host, *document, target);
}

void SaveAs(DocumentHost &host)
{
    frmDocument *document = host.ActiveForm();
    if (!document)
        return;
    const QString name = askForFile(host, QStringLiteral("Save As"), false);
    if (name.isEmpty())
        return;
    // The caption names the file only once the file really holds the text.
    if (saveTo(host, *document, name))
        document->setWindowTitle(name);
}

void SaveAll(DocumentHost &host) { host.messageBox().show(QStringLiteral("Add 'mnuFileSaveAll_Click' code.")); }

} // namespace FileCommands
