// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtCommonDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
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

QList<QStringList> QtCommonDialog::filterPatterns(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<QStringList> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file, with or without a dot in its name.
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        entries << patterns;
    }
    return entries;
}

QString QtCommonDialog::run(bool save)
{
    QFileDialog dialog(m_parent, DialogTitle, QString(), qtFilter(Filter));
    // The entries keep their descriptions, but the files shown are picked by the filter's
    // own patterns (Qt would read "*.*" from "All Files (*.*)" and hide names without a
    // dot). Only Qt's own dialog lets the patterns be set apart from the text.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *view = new QIdentityProxyModel(&dialog);
    dialog.setProxyModel(view);
    const QStringList entries = dialog.nameFilters();
    const QList<QStringList> patterns = filterPatterns(Filter);
    const auto usePatterns = [view, entries, patterns](const QString &entry) {
        const qsizetype index = entries.indexOf(entry);
        auto *files = qobject_cast<QFileSystemModel *>(view->sourceModel());
        if (files && index >= 0 && index < patterns.size() && !patterns.at(index).isEmpty())
            files->setNameFilters(patterns.at(index));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, usePatterns);
    usePatterns(dialog.selectedNameFilter());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name is used as typed: the file need not exist and no extension is added. Saving
    // over a file that exists asks first, as every file dialog does.
    dialog.setFileMode(QFileDialog::AnyFile);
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
