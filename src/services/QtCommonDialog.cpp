// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtCommonDialog.h"

#include <QFileDialog>
#include <QPrinter>
#include <QStringList>

QtCommonDialog::QtCommonDialog(QWidget *parent) : m_parent(parent) {}

QtCommonDialog::~QtCommonDialog() = default;

QString QtCommonDialog::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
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

QString QtCommonDialog::run(bool save)
{
    QFileDialog dialog(m_parent, DialogTitle, QString(), qtFilter(Filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name is used as typed: the file need not exist, no extension is added and
    // replacing a file is not questioned.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void QtCommonDialog::ShowOpen()
{
    FileName.clear();
    FileName = run(false);
}

void QtCommonDialog::ShowSave()
{
    FileName.clear();
    FileName = run(true);
}
