// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes for the window services and the document host, so no test waits on a modal
// window, touches the desktop's clipboard or reads the user's settings.
#pragma once

#include "documents/DocumentHost.h"
#include "documents/FileCommands.h"
#include "documents/LongWork.h"
#include "documents/frmDocument.h"
#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "services/SettingsStore.h"
#include "services/ShellServices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Answers Open and Save with preset names and Print with a printer that writes a PDF, and
// notes how it was asked each time.
class FakeCommonDialog : public CommonDialog
{
public:
    struct Shown
    {
        QString kind; // "Open", "Save" or "Printer"
        QString title;
        QString filter;
        bool cancelError;
        int flags;
        QString nameBefore; // FileName when the dialog appeared
    };

    // Names for Open and Save, in order; an empty one is a Cancel. Runs out as Cancels.
    QStringList answers;
    // What ShowPrinter returns; with pdfPath set it also offers a printer writing there.
    int printerAnswer = CancelErrorNumber;
    // The background choice the user leaves in the printer dialog; unset leaves it alone.
    std::optional<bool> backgroundAnswer;
    QString pdfPath;

    std::vector<Shown> shown;
    // PrintBackground as each printer dialog found it.
    std::vector<bool> backgroundOffered;

    QStringList kinds() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result << s.kind;
        return result;
    }

    void ShowOpen() override { answer(QStringLiteral("Open")); }
    void ShowSave() override { answer(QStringLiteral("Save")); }
    int ShowPrinter() override
    {
        note(QStringLiteral("Printer"));
        backgroundOffered.push_back(PrintBackground);
        if (backgroundAnswer)
            PrintBackground = *backgroundAnswer;
        m_printer.reset();
        if (!pdfPath.isEmpty()) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(pdfPath);
            // A range the user might pick; printing must not follow it.
            m_printer->setPrintRange(QPrinter::PageRange);
            m_printer->setFromTo(2, 3);
        }
        return printerAnswer;
    }
    QPrinter *hDC() override { return m_printer.get(); }

private:
    void note(const QString &kind)
    {
        shown.push_back({kind, DialogTitle, Filter, CancelError, Flags, FileName});
    }
    void answer(const QString &kind)
    {
        note(kind);
        // A real dialog keeps the earlier name on Cancel unless the caller cleared it.
        if (!answers.isEmpty()) {
            const QString next = answers.takeFirst();
            if (!next.isEmpty())
                FileName = next;
        }
    }

    std::unique_ptr<QPrinter> m_printer;
};

// Notes every message instead of showing it.
class FakeMessageBox : public MessageBox
{
public:
    using MessageBox::ask;
    using MessageBox::choose;
    using MessageBox::show;
    void show(const QString &text, const QString &title) override
    {
        texts << text;
        titles << title;
        if (log)
            log->show(text, title);
    }
    // Answers questions in order, Yes for true; runs out as No, the default button.
    bool ask(const QString &text, const QString &title) override
    {
        questions << text;
        questionTitles << title;
        if (log)
            log->ask(text, title);
        return !answers.isEmpty() && answers.takeFirst();
    }
    // Answers choices in order; runs out as Escape would. An answer not offered is a
    // fault of the test, and answered as Escape too.
    Button choose(const QString &text, const QList<Button> &buttons, Button defaultButton,
                  const QString &title) override
    {
        choices << text;
        choiceButtons << buttons;
        choiceDefaults << defaultButton;
        if (log)
            log->choose(text, buttons, defaultButton, title);
        if (!picks.isEmpty() && buttons.contains(picks.first()))
            return picks.takeFirst();
        if (!picks.isEmpty())
            picks.removeFirst();
        return escapeAnswer(buttons);
    }
    void clear()
    {
        texts.clear();
        titles.clear();
        questions.clear();
        questionTitles.clear();
        choices.clear();
        choiceButtons.clear();
        choiceDefaults.clear();
    }
    QStringList texts;
    QStringList titles;
    QStringList questions;
    QStringList questionTitles;
    QList<bool> answers;
    QStringList choices;
    QList<QList<Button>> choiceButtons;
    QList<Button> choiceDefaults;
    QList<Button> picks;
    // Also notes there, when set: a box that outlives the frame that owns this one.
    FakeMessageBox *log = nullptr;
};

class FakeClipboard : public Clipboard
{
public:
    QString GetText() override { return text; }
    void SetText(const QString &t) override
    {
        text = t;
        ++writes;
    }
    QString text;
    int writes = 0;
};

class FakeSettingsStore : public SettingsStore
{
public:
    QString GetSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        return values.value(app + '/' + section + '/' + key, defaultValue);
    }
    void SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override
    {
        values.insert(app + '/' + section + '/' + key, value);
    }
    QHash<QString, QString> values; // "app/section/key"
};

// A host for the document commands that owns its windows; none is shown.
class FakeDocumentHost : public DocumentHost
{
public:
    frmDocument *ActiveForm() override { return active; }
    frmDocument *CreateDocumentWindow() override
    {
        m_windows.push_back(std::make_unique<frmDocument>());
        active = m_windows.back().get();
        active->setCaption(QStringLiteral("Document %1").arg(m_windows.size()));
        active->resize(400, 300);
        return active;
    }
    CommonDialog &dlgCommonDialog() override { return dialog; }
    MessageBox &messageBox() override { return messages; }
    Clipboard &clipboard() override { return otherClipboard ? *otherClipboard : fakeClipboard; }
    SettingsStore &settings() override { return fakeSettings; }

    // File > Open of path, the dialog answered with it; the active document afterwards.
    frmDocument *open(const QString &path)
    {
        dialog.answers << path;
        FileCommands::Open(*this);
        return active;
    }

    int windowCount() const { return int(m_windows.size()); }
    QList<frmDocument *> documents() const override
    {
        QList<frmDocument *> all;
        for (const auto &window : m_windows)
            all << window.get();
        return all;
    }

    FakeCommonDialog dialog;
    FakeMessageBox messages;
    FakeClipboard fakeClipboard;
    FakeSettingsStore fakeSettings;
    Clipboard *otherClipboard = nullptr; // used instead of the fake, when set
    frmDocument *active = nullptr;       // one of the windows, or none

private:
    std::vector<std::unique_ptr<frmDocument>> m_windows;
};

// The services a frame is built with. The frame owns them; these pointers reach the ones
// of the frame built last.
struct Fakes
{
    FakeCommonDialog *dialog = nullptr;
    FakeMessageBox *messageBox = nullptr;
    FakeClipboard *clipboard = nullptr;
    FakeSettingsStore *settings = nullptr; // null when the frame was given another store
    // Every message of every frame built, still readable after a frame is gone.
    FakeMessageBox messages;

    // With store set, the frame gets that store instead of a fake one.
    ShellServicesFactory factory(std::function<std::unique_ptr<SettingsStore>()> store = {})
    {
        return [this, store](QWidget *) {
            ShellServices services;
            auto d = std::make_unique<FakeCommonDialog>();
            auto m = std::make_unique<FakeMessageBox>();
            auto c = std::make_unique<FakeClipboard>();
            dialog = d.get();
            m->log = &messages;
            messageBox = m.get();
            clipboard = c.get();
            services.commonDialog = std::move(d);
            services.messageBox = std::move(m);
            services.clipboard = std::move(c);
            if (store) {
                settings = nullptr;
                services.settings = store();
            } else {
                auto s = std::make_unique<FakeSettingsStore>();
                settings = s.get();
                services.settings = std::move(s);
            }
            return services;
        };
    }
};

// Lets the event loop run until no long work runs on editor (a command's pieces); false
// if some still did after a minute.
inline bool waitForLongWork(const RichTextBox *editor)
{
    QDeadlineTimer deadline(60000);
    while (LongWork::runningOn(editor) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !LongWork::runningOn(editor);
}
