// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LineBreaks.h"

#include <cstring>

void CrLfNormaliser::feed(const char *data, qsizetype length, QByteArray &out)
{
    qsizetype i = 0;
    if (m_pendingCr && length > 0) {
        out.append("\r\n", 2);
        if (data[0] == '\n')
            i = 1;
        m_pendingCr = false;
    }
    while (i < length) {
        // Copy the stretch up to the next line-break character in one go.
        qsizetype j = i;
        while (j < length && data[j] != '\r' && data[j] != '\n')
            ++j;
        out.append(data + i, j - i);
        if (j == length)
            break;
        if (data[j] == '\n') {
            out.append("\r\n", 2);
            i = j + 1;
        } else if (j + 1 == length) {
            m_pendingCr = true;
            i = j + 1;
        } else {
            out.append("\r\n", 2);
            i = data[j + 1] == '\n' ? j + 2 : j + 1;
        }
    }
}

void CrLfNormaliser::finish(QByteArray &out)
{
    if (m_pendingCr)
        out.append("\r\n", 2);
    m_pendingCr = false;
}

QByteArray toCrLf(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    CrLfNormaliser n;
    n.feed(bytes.constData(), bytes.size(), out);
    n.finish(out);
    return out;
}

QString toCrLf(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // One pass, copying the stretches between line breaks whole: QString::replace of one
    // character by two moves the rest of the text again and again (half a minute for a
    // pasted 100 MB).
    const QChar *data = text.constData();
    const qsizetype length = text.size();
    QString out;
    out.reserve(length + length / 16 + 2);
    for (qsizetype i = 0; i < length;) {
        qsizetype j = i;
        while (j < length && data[j] != u'\r' && data[j] != u'\n')
            ++j;
        out.append(data + i, j - i);
        if (j == length)
            break;
        out.append(QLatin1String("\r\n"));
        i = data[j] == u'\r' && j + 1 < length && data[j + 1] == u'\n' ? j + 2 : j + 1;
    }
    return out;
}
