// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QPointer>

class RichTextBox;

// The text of a selection offered to other programs (the X11 primary selection, a drag),
// as UTF-8. Scintilla offers the primary selection on every change of a selection; made
// into a QString at once, Ctrl+A of a 100 MB script cost +400 MB. A large selection is
// read from the editor only when a program asks for it, and is gone once the text has
// changed; a small one is kept as it was.
class SelectionMimeData : public QMimeData
{
public:
    // The bytes [from, to) of editor's text as it is now.
    SelectionMimeData(const RichTextBox &editor, int from, int to);
    // Text kept as given.
    explicit SelectionMimeData(const QByteArray &text);

    QStringList formats() const override;

    // Selections at least this large are read when asked for.
    static constexpr int kReadWhenAsked = 1 << 20;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QByteArray bytes() const;

    QByteArray m_kept;
    QPointer<const RichTextBox> m_editor;
    quint64 m_changes = 0;
    int m_from = 0, m_to = 0;
};
