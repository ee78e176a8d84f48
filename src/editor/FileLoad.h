// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class RichTextBox;

// A file being loaded into an editor. The file is read on a worker thread (FileReading)
// while the editor shows its old content; each step() checks on it for a few
// milliseconds, so that a caller may let the event loop run in between, and run() steps
// to the end. The new content is shown once all of it is in; a failed or cancelled load
// leaves the old one as it was.
class FileLoad
{
public:
    enum State { Reading, Done, Failed };

    // Opens path for reading; a file that cannot be read fails at once.
    FileLoad(RichTextBox &editor, const QString &path);
    // An unfinished load is cancelled.
    ~FileLoad();
    FileLoad(const FileLoad &) = delete;
    FileLoad &operator=(const FileLoad &) = delete;

    // Shows the first lines of a plain text in the editor as soon as they are read, while
    // the rest is read behind them (the caller keeps the editor from being edited or
    // saved meanwhile). Once all is in, the view stays where the reader took it.
    void showFirstScreen() { m_showsFirstScreen = true; }
    // True once for each new first screen shown (a file read again in another encoding
    // shows its first lines again), while the rest is not yet in.
    bool takeNewFirstScreen();

    // Starts the worker, or checks on it; the state after it.
    State step();
    // Steps to the end.
    State run();
    // Stops (the worker too), the old content back in the editor.
    void cancel();
    // Stops without touching the editor, which is gone.
    void forget();
    State state() const;
    QString errorString() const;

    // How far the reading got, and how much there is, in bytes.
    qint64 bytesDone() const;
    qint64 bytesTotal() const;

private:
    struct Work;
    std::unique_ptr<Work> m_work;
    bool m_showsFirstScreen = false;
};
