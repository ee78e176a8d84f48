// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes for the file-command tests: a dialog that answers with preset names and a host
// that holds its document windows, so no test waits on a modal window.
#pragma once

#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"

#include <QStringList>

#include <memory>
#include <vector>

class FakeCommonDialog : public CommonDialog
{
public:
    struct Shown
    {
        QString kind; // "open" or "save"
        QString title;
        QString filter;
        bool cancelError;
        QString nameBefore; // FileName when the dialog appeared
    };

    // Answers, in order; an empty one is a Cancel. Runs out as Cancels.
    QStringList answers;
    std::vector<Shown> shown;

    void ShowOpen() override { answer(QStringLiteral("open")); }
    void ShowSave() override { answer(QStringLiteral("save")); }
    int ShowPrinter() override { return CancelErrorNumber; }
    QPrinter *hDC() override { return nullptr; }

private:
    void answer(const QString &kind)
    {
        shown.push_back({kind, DialogTitle, Filter, CancelError, FileName});
        // A real dialog keeps the earlier name on Cancel unless the caller cleared it.
        if (!answers.isEmpty()) {
            const QString next = answers.takeFirst();
            if (!next.isEmpty())
                FileName = next;
        }
    }
};

class FakeMessageBox : public MessageBox
{
public:
    using MessageBox::ask;
    using MessageBox::show;
    void show(const QString &text, const QString &title) override
    {
        texts << text;
        titles << title;
    }
    // Answers questions in order, Yes for true; runs out as No, the default button.
    bool ask(const QString &text, const QString &title) override
    {
        questions << text;
        questionTitles << title;
        return !answers.isEmpty() && answers.takeFirst();
    }
    QStringList texts;
    QStringList titles;
    QStringList questions;
    QStringList questionTitles;
    QList<bool> answers;
};

class FakeClipboard : public Clipboard
{
public:
    QString GetText() override { return m_text; }
    void SetText(const QString &text) override { m_text = text; }

private:
    QString m_text;
};

class FakeDocumentHost : public DocumentHost
{
public:
    frmDocument *ActiveForm() override { return m_active; }
    frmDocument *CreateDocumentWindow() override
    {
        m_windows.push_back(std::make_unique<frmDocument>());
        m_active = m_windows.back().get();
        m_active->setWindowTitle(QStringLiteral("Document %1").arg(++m_counter));
        m_active->resize(400, 300);
        return m_active;
    }
    CommonDialog &dlgCommonDialog() override { return dialog; }
    MessageBox &messageBox() override { return messages; }
    Clipboard &clipboard() override { return m_clipboard; }

    int windowCount() const { return int(m_windows.size()); }

    FakeCommonDialog dialog;
    FakeMessageBox messages;

private:
    std::vector<std::unique_ptr<frmDocument>> m_windows;
    frmDocument *m_active = nullptr;
    int m_counter = 0;
    FakeClipboard m_clipboard;
};
