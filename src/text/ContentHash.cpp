// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ContentHash.h"

#include "text/TextFileIo.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>

// Hashes bytes in fixed 64 KiB blocks, so the result does not depend on how callers cut them.
// add() chains each full block into m_state and keeps the remainder in m_pending. result() mixes
// in that remainder and the total length but changes neither, so more bytes may follow it.
// ofFile() feeds a file through in reads of up to 1 MiB.
void ContentHash::addBlock(const char *data)
{
    m_state = qHashBits(data, kBlock, m_state);
}

void ContentHash::add(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    m_total += left;
    if (!m_pending.isEmpty()) {
        // With 60 KiB pending and 10 KiB arriving, 4 KiB fill the block and 6 KiB become the new
        // tail.
        const qsizetype take = std::min(left, kBlock - m_pending.size());
        m_pending.append(data, take);
        data += take;
        left -= take;
        if (m_pending.size() < kBlock)
            return;
        addBlock(m_pending.constData());
        m_pending.clear();
    }
    // Whole blocks straight from the caller's bytes; only the tail is copied.
    for (; left >= kBlock; data += kBlock, left -= kBlock)
        addBlock(data);
    m_pending.append(data, left);
}

quint64 ContentHash::result() const
{
    const size_t tail = qHashBits(m_pending.constData(), size_t(m_pending.size()), m_state);
    return quint64(tail) ^ (quint64(m_total) * 0xff51afd7ed558ccdu);
}

quint64 ContentHash::of(QByteArrayView bytes)
{
    ContentHash hash;
    hash.add(bytes);
    return hash.result();
}

std::optional<quint64> ContentHash::ofFile(const QString &path)
{
    QFile file(path);
    QString error;
    if (!openRegularFile(file, &error))
        return std::nullopt;
    ContentHash hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.add(QByteArrayView(buffer.constData(), got));
    }
    return hash.result();
}
