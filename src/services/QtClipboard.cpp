// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString kPlainText = QStringLiteral("text/plain");

// Word processors read RTF only under these types; plain-text programs still get the
// markup as text.
void offerAsRtf(QMimeData &data, const QByteArray &bytes)
{
    if (bytes.startsWith("{\\rtf")) {
        data.setData(QStringLiteral("text/rtf"), bytes);
        data.setData(QStringLiteral("text/richtext"), bytes);
        data.setData(QStringLiteral("application/rtf"), bytes);
    }
}

} // namespace

QString QtClipboard::GetText()
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::SetText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    if (text.startsWith(QLatin1String("{\\rtf")))
        offerAsRtf(*data, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray QtClipboard::GetTextUtf8()
{
    // Plain text in UTF-8 without a byte order mark is what QClipboard::text() reads it as;
    // anything else goes its way (byte order marks, other text types, bytes not UTF-8).
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(kPlainText)) {
        QByteArray bytes = data->data(kPlainText);
        if (bytes.isValidUtf8() && !bytes.startsWith("\xef\xbb\xbf"))
            return bytes;
    }
    return GetText().toUtf8();
}

void QtClipboard::SetTextUtf8(const QByteArray &text)
{
    auto *data = new QMimeData;
    data->setData(kPlainText, text);
    offerAsRtf(*data, text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void QtClipboard::setData(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

const QMimeData *QtClipboard::data()
{
    return QGuiApplication::clipboard()->mimeData();
}
