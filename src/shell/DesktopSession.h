// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class DocumentHost;
class QSessionManager;
class frmDocument;

// Whether modified documents may close: asked once for the frame's close or the desktop's
// logout, then decided until the next edit, so their windows close without asking again.
class DesktopSession : public QObject
{
    Q_OBJECT

public:
    // Answers the desktop's session manager for the host's documents from now on.
    DesktopSession(DocumentHost &host, QObject *parent);

    // A document's close asks about it alone, unless its fate is decided.
    void watch(frmDocument &document);
    // The frame is about to close all documents: one question for the modified ones,
    // unless decided. False when the user cancelled.
    bool decideAll();
    // Once the documents have closed, the next ones are asked about again.
    void forget() { m_decided = false; }
    // The desktop's session is ending: asks about modified documents when the session
    // manager lets it, else keeps their recovery files. False when the user cancelled,
    // which asks to cancel the logout.
    bool commitData(bool allowsInteraction);

private:
    void onCommitDataRequest(QSessionManager &manager);

    DocumentHost &m_host;
    bool m_decided = false;
};
