// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/CommonDialog.h"

#include <QList>
#include <QStringList>

#include <memory>

class QPrinter;
class QWidget;

// The frame's common dialog over Qt's file and print dialogs.
class QtCommonDialog : public CommonDialog
{
public:
    explicit QtCommonDialog(QWidget *parent = nullptr);
    ~QtCommonDialog() override;

    void ShowOpen() override;
    void ShowSave() override;
    int ShowPrinter() override;
    QPrinter *hDC() override;

    // "Description|pattern|Description|pattern" in Qt's "Description (pattern);;..." form.
    // A description that already shows its pattern in brackets is kept as it is.
    static QString qtFilter(const QString &filter);
    // The patterns of each entry, "*.*" (every file) as "*".
    static QList<QStringList> filterPatterns(const QString &filter);

private:
    // Shows a file dialog as set up; the chosen path, or empty when cancelled.
    QString run(bool save);

    QWidget *m_parent;
    // The printer of every ShowPrinter, kept for the run; hDC() gives it out after a choice.
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerChosen = false;
};
