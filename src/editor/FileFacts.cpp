// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileFacts.h"

#include "editor/ScintillaCalls.h"

// Keeps what a load found out about its file and, on saving, turns the editor's current text into
// that file's encoding, reporting the first failure as a readable message.
FileFacts::FileFacts(const QsciScintillaBase &editor)
    : m_editor(editor)
{
}

void FileFacts::loaded(TextEncoding encoding, bool notText, bool lineBreaksChange)
{
    m_encoding = encoding;
    m_notText = notText;
    m_lineBreaksChange = lineBreaksChange;
}

void FileFacts::loadedCharacters()
{
    loaded(TextEncoding::Utf8, false, false);
}

QByteArrayView FileFacts::text() const
{
    const int n = sci::length(m_editor);
    // A view into Scintilla's own buffer, not a copy: use it before the text changes again, which
    // may move or free those bytes.
    return QByteArrayView(sci::rangePointer(m_editor, 0, n), n);
}

bool FileFacts::fileBytes(QByteArray *bytes, QString *error) const
{
    char32_t unstorable = 0;
    if (!m_encoding.fileBytes(text(), bytes, &unstorable)) {
        *error =
            unstorableMessage(m_encoding, unstorable) + QStringLiteral(" Nothing was written.");
        return false;
    }
    return true;
}

std::optional<char32_t> FileFacts::unstorableCharacter() const
{
    return m_encoding.unstorableCharacter(text());
}

QString FileFacts::unstorableMessage(TextEncoding encoding, char32_t character)
{
    // Pads to four hex digits: 0xE9 gives U+00E9, while 0x1F600 keeps its five.
    return QStringLiteral("The text holds characters that %1 cannot store, such as \"%2\" (U+%3).")
        .arg(encoding.name(), QString::fromUcs4(&character, 1),
             QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}
