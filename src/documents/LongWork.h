// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QTimer;
class RichTextBox;

// Work on a document too long for one event (a search, Replace All, a huge copy or
// paste), done a slice at a time from the event loop so the window keeps answering. Each
// turn calls the step again and again for a few milliseconds, then lets other events in.
// Meanwhile the pointer is busy, and after a second a progress window shows how far the
// work has got (at once when a key would type into a document the work locks, so the
// lost key is explained). Esc, the progress window's Cancel, cancel() and closing the
// document or its window all end it the same way. Should anything else change the
// document's text between two turns, the work stops before its next slice: a step never
// works on text it did not see. One work runs on a document at a time: one started while
// another runs there waits for it, and starts once it is done (or ends Cancelled,
// unstarted, should that one be stopped, as what it was given for may no longer hold).
class LongWork : public QObject
{
    Q_OBJECT

public:
    enum class Ending { Done, Cancelled, Changed };
    // One slice of the work, leaving everything whole; false once the work is done.
    using Step = std::function<bool()>;
    enum class Edits { Allowed, Locked };

    // With Locked the user cannot edit the document until the work ends (the step itself
    // can): for work that edits the text as it goes.
    LongWork(RichTextBox &editor, const QString &label, Edits edits, QObject *parent = nullptr);
    ~LongWork() override;

    // With AtOnce the first slice runs before start returns, so a command whose work fits
    // in one slice is over when it returns; otherwise (and after waiting for other work)
    // all of them run from the event loop.
    enum class First { FromTheEventLoop, AtOnce };
    void start(Step step, First first = First::FromTheEventLoop);
    void cancel();
    // Running, or waiting for the work before it.
    bool isRunning() const { return m_running || m_waiting; }
    // For the step: how far the work has got, in any unit.
    void setProgress(qint64 done, qint64 total);
    // The progress window, once it shows; when it shows, from the start (a second by default).
    QProgressDialog *progressWindow() const { return m_dialog; }
    void setProgressAfter(int milliseconds) { m_progressAfter = milliseconds; }
    // The work running on editor, if any.
    static LongWork *runningOn(const RichTextBox *editor);
    // Runs command once no work runs on editor: at once, or when the running work is done
    // (not when it was stopped, when what the command was given for may not hold).
    static void whenIdle(RichTextBox &editor, const std::function<void()> &command);

    // How long one turn works before it lets other events in, and when the progress
    // window shows.
    static constexpr int kTurnMilliseconds = 12;
    static constexpr int kShowAfterMilliseconds = 1000;

signals:
    // Sent once, when the work is over; the document may be gone by then.
    void finished(LongWork::Ending ending);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turn();
    void end(Ending ending);
    enum class ShowProgress { WhenDue, Now };
    void showProgress(ShowProgress when = ShowProgress::WhenDue);
    bool holdsTheEditor(QObject *watched) const;
    bool typesIntoTheEditor(QObject *watched, QEvent *event) const;
    void waitFor(LongWork *other);

    QPointer<RichTextBox> m_editor;
    QString m_label;
    Edits m_edits;
    Step m_step;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    bool m_running = false;
    bool m_waiting = false;
    QMetaObject::Connection m_waitingFor;
    bool m_wasReadOnly = false;
    quint64 m_changesSeen = 0;
    qint64 m_done = 0;
    qint64 m_total = 0;
    int m_progressAfter = kShowAfterMilliseconds;
    QPointer<QProgressDialog> m_dialog;
};
