// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DesktopSession.h"

#include "documents/CloseQuestions.h"
#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QGuiApplication>
#include <QSessionManager>

// Lets one answer about modified documents serve for all their windows, with m_decided as the
// remembered answer. decideAll and commitData set it once the user has agreed, the guard that
// watch() installs on each document reads it, and an edit or forget() clears it.
DesktopSession::DesktopSession(DocumentHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    // Direct, because the session manager takes its answer while the signal is being sent; a
    // queued call would come too late.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &DesktopSession::onCommitDataRequest,
            Qt::DirectConnection);
}

void DesktopSession::watch(frmDocument &document)
{
    document.setCloseGuard([this](frmDocument &closing) {
        return m_decided || CloseQuestions::mayClose(m_host, closing);
    });
    // An edit after the question was answered asks again.
    connect(document.rtfText(), &RichTextBox::edited, this, [this] { m_decided = false; });
}

bool DesktopSession::decideAll()
{
    if (!m_decided && !CloseQuestions::mayCloseAll(m_host, m_host.documents()))
        return false;
    m_decided = true;
    return true;
}

bool DesktopSession::commitData(bool allowsInteraction)
{
    // Without a question the modified documents stay as they are, their recovery files kept.
    if (!allowsInteraction) {
        m_host.keepRecoveryNow();
        return true;
    }
    if (!CloseQuestions::mayCloseAll(m_host, m_host.documents()))
        return false;
    m_decided = true;
    return true;
}

void DesktopSession::onCommitDataRequest(QSessionManager &manager)
{
    // release() ends the interaction with the user, so it is called only where one was allowed.
    if (!commitData(manager.allowsInteraction()))
        manager.cancel();
    else if (manager.allowsInteraction())
        manager.release();
}
