// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

#include <vector>

class frmDocument;
class RichTextBox;

// Offscreen unless QT_QPA_PLATFORM names a platform (xcb under Xvfb, to see a real
// clipboard or window manager); before the QApplication.
void offscreenUnlessTold();

// Fills the colour slots from the shipped colors.stg, as start-up does.
void loadColourTable();

// Lets the events that are waiting run.
void settle();

// Shows a document window on its own at the program's size, 1000x700, and lets it draw.
void showDocument(frmDocument &document);
// Opens path in document as File > Open does: LoadFile, then LoadCs. False when it cannot
// be read, with the reason in *reason when given.
bool loadScript(frmDocument &document, const QString &path, QString *reason = nullptr);
// showDocument, loadScript (a failure ends the bench) and the focus to its editor.
RichTextBox *openShown(frmDocument &document, const QString &path);

// One timed LoadFile into a fresh, hidden document window: without colouring (the floor),
// or followed by LoadCs (the program's open path). Seconds.
double timeLoad(const QString &path, bool colour);

// Types count keys into editor as a keyboard delivers them, the characters of keys in turn
// (Return and Tab with their key codes). Each key is timed twice: its own work, until the
// press event returns, and until the events it caused are handled (turns of the event
// loop). Seconds, added to *own and *untilIdle.
void typeKeys(QWidget *editor, const QString &keys, int count, std::vector<double> *own,
              std::vector<double> *untilIdle, int turns = 1);

// Typing into a shown document window holding the coloured file: real key presses at the
// end and in the middle of the text. Each key is timed twice: its own work (the key-press
// colouring and the insertion, until the press event returns) and until every event it
// caused is handled (repaint, and any layout Scintilla still does in idle time). Seconds.
struct KeyTimes
{
    std::vector<double> atEnd;
    std::vector<double> inMiddle;
    std::vector<double> atEndUntilIdle;
    std::vector<double> inMiddleUntilIdle;
};
KeyTimes timeTyping(const QString &path, int keysPerPlace);

// SelRTF of the whole coloured file selected, and setSelRTF of that markup into an empty
// editor. Seconds per run.
struct RtfTimes
{
    std::vector<double> read;
    std::vector<double> write;
    qsizetype markupChars = 0;
    bool roundTripped = true; // the written text equals the read one
};
RtfTimes timeRtf(const QString &path, int runs);

// Shows window at width x height and waits until it is on screen; false if it never is.
bool showWindow(QWidget &window, int width, int height);
