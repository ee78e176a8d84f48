// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fakes for the frame's window services, so no test waits on a dialog or touches the
// desktop's clipboard.

#include "services/Clipboard.h"
#include "services/CommonDialog.h"
#include "services/MessageBox.h"
#include "services/SettingsStore.h"
#include "services/ShellServices.h"

#include <QHash>
#include <QPair>
#include <QStringList>

struct FakeCommonDialog : CommonDialog
{
    QStringList shown; // "Open", "Save", "Printer" in call order
    QString answer;    // the name the user "chooses"
    void ShowOpen() override { shown << QStringLiteral("Open"); FileName = answer; }
    void ShowSave() override { shown << QStringLiteral("Save"); FileName = answer; }
    int ShowPrinter() override
    {
        shown << QStringLiteral("Printer");
        return CancelErrorNumber;
    }
    QPrinter *hDC() override { return nullptr; }
};

struct FakeMessageBox : MessageBox
{
    using MessageBox::show;
    QList<QPair<QString, QString>> shown; // text, title
    QList<QPair<QString, QString>> *log = nullptr; // outlives the frame, when set
    void show(const QString &text, const QString &title) override
    {
        shown.append({text, title});
        if (log)
            log->append({text, title});
    }
    bool ask(const QString &text, const QString &title) override
    {
        show(text, title);
        return false;
    }
};

struct FakeClipboard : Clipboard
{
    QString text;
    int writes = 0;
    QString GetText() override { return text; }
    void SetText(const QString &t) override
    {
        text = t;
        ++writes;
    }
};

struct FakeSettingsStore : SettingsStore
{
    QHash<QString, QString> values; // "app/section/key"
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
};

// The fakes a frame was built with; the frame owns them.
struct Fakes
{
    FakeCommonDialog *dialog = nullptr;
    FakeMessageBox *messageBox = nullptr;
    FakeClipboard *clipboard = nullptr;
    FakeSettingsStore *settings = nullptr;
    // Every message of every frame built, still readable after a frame is gone.
    QList<QPair<QString, QString>> messages;

    // With store set, that store is used instead of a fake one (it must outlive the frame's
    // use of it, so it is handed over and reached through settings only when it is fake).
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
