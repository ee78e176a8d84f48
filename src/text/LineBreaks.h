// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Turns every CR LF, lone CR and lone LF into CR LF, a piece at a time. A CR at the end
// of one piece waits for the next, since an LF may follow it there.
class CrLfNormaliser
{
public:
    // Appends the normalised form of data to out.
    void feed(const char *data, qsizetype length, QByteArray &out);
    // Ends the stream; a CR still waiting is written as CR LF.
    void finish(QByteArray &out);

private:
    bool m_pendingCr = false;
};

QByteArray toCrLf(const QByteArray &bytes);
QString toCrLf(const QString &text);
// Whether text[k] is a line break that toCrLf makes one character longer: a CR without
// its LF, or an LF without its CR.
inline bool isLoneLineBreak(QStringView text, qsizetype k)
{
    const QChar c = text[k];
    return (c == u'\n' && (k == 0 || text[k - 1] != u'\r')) ||
           (c == u'\r' && (k + 1 == text.size() || text[k + 1] != u'\n'));
}
