// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString QtClipboard::GetText()
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::SetText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // Word processors read RTF only under these types; plain-text programs still get the
    // markup as text.
    if (text.startsWith(QLatin1String("{\\rtf"))) {
        const QByteArray bytes = text.toUtf8();
        data->setData(QStringLiteral("text/rtf"), bytes);
        data->setData(QStringLiteral("text/richtext"), bytes);
        data->setData(QStringLiteral("application/rtf"), bytes);
    }
    QGuiApplication::clipboard()->setMimeData(data);
}
