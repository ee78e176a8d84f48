// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Clipboard;
class CommonDialog;
class MessageBox;
#include <QList>

class QString;
class SettingsStore;
class frmDocument;

// What the document commands need from the frame that hosts the documents. frmMain
// implements it; tests implement it with fakes.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;
    // The open documents, in the order they were made. Hosts that keep no list have none.
    virtual QList<frmDocument *> documents() const { return {}; }
    // The active document window, or null when none is open.
    virtual frmDocument *ActiveForm() = 0;
    // Creates, numbers and shows a new empty document window, which becomes active.
    virtual frmDocument *CreateDocumentWindow() = 0;
    virtual CommonDialog &dlgCommonDialog() = 0;
    virtual MessageBox &messageBox() = 0;
    virtual Clipboard &clipboard() = 0;
    // The user's settings: the frame's placement, the printing options.
    virtual SettingsStore &settings() = 0;
    // Writes the recovery file of every modified document now, on this thread; false when
    // one could not be written. Hosts without recovery have nothing to write.
    virtual bool keepRecoveryNow() { return true; }
    // The same for one document; false when its file could not be written.
    virtual bool keepRecoveryNow(frmDocument &document)
    {
        (void)document;
        return true;
    }
    // A recovered document came back under this caption; a later new document must not
    // be numbered the same.
    virtual void captionTaken(const QString &caption) { (void)caption; }
};
