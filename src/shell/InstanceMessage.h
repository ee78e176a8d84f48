// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// What a second start of the program sends the running one: the files to open, as full
// paths. The layout is a four-byte mark, the number of paths, then each path as its
// length and its UTF-8 bytes (numbers are 32-bit, most significant byte first). Anything
// else is refused whole.
namespace InstanceMessage {
inline constexpr int kMostPaths = 4096;
inline constexpr int kLongestPath = 4096; // bytes, the system's own limit
inline constexpr int kLargest = 1 << 20;  // bytes in all
// The running frame's answer once it has a message whole and sound.
inline const QByteArray kAccepted = QByteArrayLiteral("K");

// Null when a path is not absolute or the list is too long to send.
QByteArray encode(const QStringList &paths);
// The paths in order, in as few lists as there must be for each to fit in one message.
QList<QStringList> split(const QStringList &paths);

enum class Result { Incomplete, Invalid, Complete };
// Reads a message from the start of bytes; Incomplete while more may still arrive.
Result decode(const QByteArray &bytes, QStringList *paths);
} // namespace InstanceMessage
