// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "editor/FileLoad.h"
#include "text/TextFileIo.h"
#include "text/TextLoader.h"

#include <Qsci/qscidocument.h>

QsciDocument RichTextBox::beginPlainLoad(long *eventMask)
{
    // The old document stays alive until the new one is complete, so a read error part
    // way puts it back untouched; only one copy of the file is held meanwhile.
    QsciDocument previous = document();
    setDocument(QsciDocument());
    prepareDocument();
    m_bulk = true;
    // Each insertion notice makes QScintilla's accessibility layer count the characters from
    // the start of the document to the insertion, which made a load in pieces quadratic.
    *eventMask = long(SendScintilla(SCI_GETMODEVENTMASK));
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    return previous;
}

void RichTextBox::endPlainLoad(const QsciDocument *previous, long eventMask, const TextLoader &loader)
{
    if (previous) {
        setDocument(*previous);
        SendScintilla(SCI_SETMODEVENTMASK, eventMask);
        m_bulk = false;
        return;
    }
    m_encoding = loader.encoding();
    m_notText = loader.looksBinary();
    m_lineBreaksChange = loader.saveChangesFile();
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    m_bulk = false;
    m_gate.clear();
    finishLoad();
    m_loadedPlain = true;
}

bool RichTextBox::LoadFile(const QString &path, QString *error)
{
    FileLoad load(*this, path);
    if (load.run() == FileLoad::Done)
        return true;
    if (error)
        *error = load.errorString();
    return false;
}

bool RichTextBox::SaveFile(const QString &path, int type, QString *error)
{
    QString reason;
    if (type != 1) {
        if (error)
            *error = QStringLiteral("Only plain text can be saved.");
        return false;
    }
    QByteArray bytes;
    if (!fileBytes(&bytes, &reason) || !writeFileSafely(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}


bool RichTextBox::fileBytes(QByteArray *bytes, QString *error) const
{
    const int length = sci::length(*this);
    char32_t unstorable = 0;
    if (!m_encoding.fileBytes(QByteArrayView(sci::rangePointer(*this, 0, length), length), bytes, &unstorable)) {
        *error = unstorableMessage(m_encoding, unstorable) + QStringLiteral(" Nothing was written.");
        return false;
    }
    return true;
}

QByteArray RichTextBox::rawBytes() const
{
    QByteArray bytes;
    QString unused;
    fileBytes(&bytes, &unused);
    return bytes;
}

std::optional<char32_t> RichTextBox::unstorableCharacter() const
{
    const int length = sci::length(*this);
    return m_encoding.unstorableCharacter(QByteArrayView(sci::rangePointer(*this, 0, length), length));
}

QString RichTextBox::unstorableMessage(TextEncoding encoding, char32_t character)
{
    return QStringLiteral("The text holds characters that %1 cannot store, such as \"%2\" (U+%3).")
        .arg(encoding.name(), QString::fromUcs4(&character, 1),
             QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}
