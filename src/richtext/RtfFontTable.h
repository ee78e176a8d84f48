// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The fonts a document names (\fonttbl): by number, each font's name and the code page its
// text is in. Bounded in size whatever the markup holds.
class RtfFontTable
{
public:
    // baseFont stands for fonts the document does not name.
    explicit RtfFontTable(const QString &baseFont);

    // An entry (\fN) begins; its name is added a character at a time and ends with commit().
    void begin(int number);
    void addToName(char16_t c);
    bool hasName() const;
    // Ends the entry's name; true when a font changed.
    bool commit();
    void setCharset(int charset);
    void setCodePage(int codePage);
    // The entry being defined, -1 before the first.
    int current() const { return m_current; }

    QString name(int number) const;
    // The code page of the font's text; 0 when the font does not say.
    int codePage(int number) const;

private:
    struct Entry
    {
        int name = 0; // in m_names; 0 is the base font
        int charsetPage = 0;
        int cpg = 0;
        int page = 0; // what the three above make of the text
    };
    Entry *entry(int number);
    static void settle(Entry &e, const QString &name);

    QStringList m_names;
    QHash<int, Entry> m_entries;
    int m_current = -1;
    QString m_pending;
};
