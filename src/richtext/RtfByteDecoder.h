// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <memory>

// Turns the bytes of markup text above ASCII into characters in the code page in force,
// joining the bytes of a double-byte (or UTF-8) character however they were written. ASCII
// is ASCII in every code page taken but the Symbol font's; one that is not (EBCDIC,
// UTF-16) is read as Windows-1252, and so is one the converters do not know.
class RtfByteDecoder
{
public:
    RtfByteDecoder();
    ~RtfByteDecoder();

    // Switches the code page. A character left incomplete must be finished first.
    void setCodePage(int codePage);

    // The characters a byte completes: none while it starts or continues a character of
    // several bytes. A byte with no character in the code page reads as U+FFFD.
    QStringView decode(unsigned char byte);

    // True while the bytes given so far end inside a character.
    bool pending() const { return m_pendingBytes > 0; }
    // Drops an incomplete character, which reads as U+FFFD.
    QStringView finish();

private:
    struct Table;
    Table *tableFor(int codePage);

    QHash<int, std::shared_ptr<Table>> m_tables;
    Table *m_table = nullptr;
    int m_pendingBytes = 0;
    char16_t m_single = 0;
    QString m_sequence;
};
