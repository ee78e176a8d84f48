// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtCommonDialog.h"

#include <QFileDialog>
#include <QPrinter>
#include <QStringList>

// Shows Qt's open and save dialogs and leaves the chosen path in FileName. Both pass the
// bar-separated Filter through qtFilter first. FileName is emptied beforehand, and a cancelled
// dialog leaves it empty.
QtCommonDialog::QtCommonDialog(QWidget *parent) : m_parent(parent) {}

QtCommonDialog::~QtCommonDialog() = default;

QString QtCommonDialog::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, so a last description without patterns is dropped.
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)"; a description that already has a bracket is
    // kept as it stands.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.contains(QLatin1Char('(')))
            entries << description;
        else
            entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

void QtCommonDialog::ShowOpen()
{
    FileName.clear();
    FileName = QFileDialog::getOpenFileName(m_parent, DialogTitle, QString(), qtFilter(Filter));
}

void QtCommonDialog::ShowSave()
{
    FileName.clear();
    // No overwrite question and no default extension: the name is used as typed.
    FileName = QFileDialog::getSaveFileName(m_parent, DialogTitle, QString(), qtFilter(Filter), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
}
