// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleEvent;
class QObject;

// Takes the editor's insert and remove events to screen readers on the accessibility bus
// (AT-SPI) in whole characters, the unit of every other offset the editor gives.
//
// Qt's bridge counts the length of an event's text in UTF-16 code units, so an emoji
// removed at offset 38 (in characters) went out with length 2. The editor's events are sent
// to the bus here instead, on the connection Qt's bridge opened, with the length in
// characters; without that connection they go to Qt as they are.
class AccessibleTextEvents
{
public:
    // Raises an editor's insert, remove or update event (AccessibleEdits).
    static void raise(QAccessibleEvent &event);

    // QScintilla raises an insert event of its own on the notice after an insertion (when the
    // editor asks for that notice), its offset counted from the document's start: from now
    // until unmute(), such events of editor are dropped, the editor telling the insertion
    // itself. Nothing else is raised in between but Scintilla's insertion.
    static void muteInserts(QObject *editor);
    static void unmute();

private:
    static void handle(QAccessibleEvent *event);
    // Sends the event to the accessibility bus; false where there is none.
    static bool send(QAccessibleEvent &event);
};
