// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QsciScintillaBase;

// What the document knows of the file its text came from and goes back to: the encoding it
// is saved in, and whether the file looked like text. Saving writes the editor's UTF-8 in
// that encoding with CR LF line breaks.
class FileFacts
{
public:
    explicit FileFacts(const QsciScintillaBase &editor);

    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The loaded file held NUL bytes, or bytes that no encoding read here takes as text.
    bool isNotText() const { return m_notText; }
    // The loaded file is not text, and saving would write some of its line breaks
    // differently: a plain Save changes it.
    bool saveChangesNotText() const { return m_notText && m_lineBreaksChange; }

    // A plain load read the file in encoding, and found whether it looked like text and
    // whether saving changes its line breaks.
    void loaded(TextEncoding encoding, bool notText, bool lineBreaksChange);
    // A markup load: what was read is characters, saved as UTF-8 from then on.
    void loadedCharacters();

    // The text in the file's encoding, with CR LF line breaks; false with *error when the
    // encoding cannot hold it.
    bool fileBytes(QByteArray *bytes, QString *error) const;
    std::optional<char32_t> unstorableCharacter() const;
    static QString unstorableMessage(TextEncoding encoding, char32_t character);

private:
    QByteArrayView text() const;

    const QsciScintillaBase &m_editor;
    TextEncoding m_encoding;
    bool m_notText = false;
    bool m_lineBreaksChange = false;
};
