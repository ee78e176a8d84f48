// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <map>

class QsciScintillaBase;
namespace sci {
struct StyledPiece;
}

// Styles that are not yet in Scintilla's style bytes, and the one way to read styles.
//
// After a plain load the colouring pass only notes which style each byte value takes; the
// byte ranges still waiting have style 0 and are written when they are drawn, read or
// edited, and the rest a slice at a time after the first screen. Text that undo or redo
// brings back waits the same way for its kept looks. Every reader of styles goes through
// styleAt or forEachStyledPiece, which write what is waiting in the range first: reading
// styles writes, so none of these is const.
class StyleGate : public QObject
{
public:
    explicit StyleGate(const QsciScintillaBase &editor);
    bool eventFilter(QObject *watched, QEvent *event) override;

    int styleAt(int bytePos);
    void forEachStyledPiece(int from, int to,
                            const std::function<void(const sci::StyledPiece &)> &visit);
    // Writes the waiting styles of [from, to), for readers that go through Scintilla
    // itself (printing, drawing).
    void settle(int from, int to);

    // The whole text of length bytes waits, each byte for styleOfByte[its value].
    void deferAll(int length, const std::array<char, 256> &styleOfByte);
    void clear();
    // Keeps the waiting ranges on their bytes across an edit. Text about to be inserted
    // that its inserter styles afterwards waits for nothing; with a style, it waits for that
    // one (Scintilla tells of an insertion before the bytes are in).
    void inserted(int position, int length, int style = -1);
    void deleted(int position, int length);
    // Text about to be inserted at position whose styles write gives once it is in (the
    // notice before an undone insertion does not carry its text): the next read of styles
    // or the next edit calls it.
    void insertedThen(int position, int length, std::function<void()> write);
    // Calls the write of the text inserted with insertedThen, once it is in.
    void settleInserted();
    // Scintilla is about to lay out or draw up to position: the lines on screen get their
    // styles.
    void styleNeeded(int position);

private:
    void shift(int position, int delta);
    void markStyled();
    void painted();
    void writeSlice();

    const QsciScintillaBase &m_editor;
    struct Waiting
    {
        int end;
        int style; // -1: each byte's style by its value
    };
    std::map<int, Waiting> m_waiting; // by start, in bytes
    std::array<char, 256> m_styleOfByte{};
    std::function<void()> m_writeInserted;
    enum class WriteAll { No, AfterFirstScreen, Queued };
    WriteAll m_writeAll = WriteAll::No;
    bool m_painting = false;
};
