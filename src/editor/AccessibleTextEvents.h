// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleEvent;

// Takes the editor's insert and remove events to screen readers on the accessibility bus
// (AT-SPI) in whole characters, the unit of every other offset the editor gives.
//
// Qt's bridge counts the length of an event's text in UTF-16 code units, so an emoji
// removed at offset 38 (in characters) went out with length 2. The editor's own events are
// sent here instead, with the length in characters; QScintilla's (raised on the notices after
// each insertion, counted from the document's start) are dropped, the editor's already
// told. Every other event goes on to Qt's bridge unchanged.
class AccessibleTextEvents
{
public:
    // Puts this in Qt's way once per process (ahead of any handler installed before).
    static void install();
    // Raises an editor's insert or remove event (AccessibleEdits).
    static void raise(QAccessibleEvent &event);

private:
    static void handle(QAccessibleEvent *event);
    static void forward(QAccessibleEvent *event);
    // Sends the event to the accessibility bus; false where there is none.
    static bool send(QAccessibleEvent &event);
};
