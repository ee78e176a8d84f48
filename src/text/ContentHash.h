// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// A fast 64-bit hash of a file's bytes, fed in pieces of any size: the same bytes give the
// same value however they were cut. It tells a file rewritten with other bytes from one
// that is as it was; it is no defence against someone who wants a collision, and its
// values mean something only within one run of the program.
class ContentHash
{
public:
    void add(QByteArrayView bytes);
    quint64 result() const;
    qint64 bytes() const { return m_total; }

    static quint64 of(QByteArrayView bytes);
    // The hash of the file at path as it is now, or none when it cannot be read.
    static std::optional<quint64> ofFile(const QString &path);

private:
    static constexpr qsizetype kBlock = 64 * 1024;
    void addBlock(const char *data);

    QByteArray m_pending;
    size_t m_state = 0x9e3779b97f4a7c15u;
    qint64 m_total = 0;
};
