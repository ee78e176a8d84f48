// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileLoad.h"

#include "editor/EditorDocument.h"
#include "editor/EditorView.h"
#include "editor/FileReading.h"
#include "editor/MarkupFill.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"
#include "text/TextFileIo.h"

#include <QFile>

#include <optional>
#include <utility>

struct FileLoad::Work
{
    explicit Work(RichTextBox &e)
        : editor(e)
    {
    }

    RichTextBox &editor;
    QString path;
    std::unique_ptr<QFile> file; // until the reading takes it
    qint64 total = 0;
    State state = Reading;
    QString error;
    std::unique_ptr<FileReading> reading; // while the content is being replaced
    // Markup once read: its text going in a piece a step, and what the reading found.
    std::optional<MarkupFill> fill;
    FileRecord record;
    bool firstScreen = false; // the first lines are shown
    bool newFirstScreen = false; // and not yet told of

    void start();
    // The one end of a load, whatever the way there.
    void end(State ending, const QString &reason);
    // The reading is over: its text shown, or the old one kept.
    void finish();
    // The text is all in.
    void loaded();
    // Shows the first lines, should the worker have read them.
    void showFirstScreen();
};

FileLoad::FileLoad(RichTextBox &editor, const QString &path)
    : m_work(std::make_unique<Work>(editor))
{
    Work &w = *m_work;
    w.path = path;
    w.file = std::make_unique<QFile>(path);
    QString error;
    if (!openRegularFile(*w.file, &error)) {
        w.end(Failed, error);
        return;
    }
    w.total = w.file->size();
    if (w.total > FileReading::kMostBytes)
        w.end(Failed, FileReading::tooLarge());
}

FileLoad::~FileLoad()
{
    cancel();
}

void FileLoad::Work::start()
{
    ContentSwap &content = editor.m_document->content();
    content.begin();
    reading =
        std::make_unique<FileReading>(std::move(file), path, editor.m_document->styles().format(0),
                                      [&content] { return content.newLoader(); });
}

FileLoad::State FileLoad::step()
{
    Work &w = *m_work;
    if (w.state != Reading)
        return w.state;
    if (!w.reading)
        w.start();
    if (w.fill) {
        if (!w.fill->step())
            w.loaded();
    } else if (w.reading->poll()) {
        w.finish();
    } else if (m_showsFirstScreen) {
        w.showFirstScreen();
    }
    return w.state;
}

FileLoad::State FileLoad::run()
{
    while (step() == Reading) {
    }
    return state();
}

void FileLoad::Work::showFirstScreen()
{
    const QByteArray first = reading->takeFirstScreen();
    if (first.isEmpty())
        return;
    // Into the empty document the view shows until the whole one is in.
    ContentSwap &content = editor.m_document->content();
    content.clear();
    content.append(first.constData(), first.size());
    firstScreen = newFirstScreen = true;
    editor.m_wrapNavigation.linesPending();
}

void FileLoad::Work::finish()
{
    FileReading::Outcome outcome = reading->take();
    if (!outcome.ok) {
        end(Failed, outcome.error);
        return;
    }
    EditorDocument &document = *editor.m_document;
    record = outcome.record;
    if (outcome.markup) {
        // Parsed on the worker; in a piece a step from here.
        fill.emplace(document, std::move(*outcome.markup));
        return;
    }
    // The whole text begins with the first lines shown: the reader stays where they are.
    const int anchor = sci::anchor(editor.editorView()), caret = sci::currentPos(editor.editorView());
    const int firstLine = sci::firstVisibleLine(editor.editorView());
    if (outcome.loader)
        document.content().showLoaded(std::exchange(outcome.loader, nullptr));
    end(Done, QString());
    if (std::exchange(firstScreen, false)) {
        sci::setSelectionAsIs(editor.editorView(), anchor, caret);
        sci::setFirstVisibleLine(editor.editorView(), firstLine);
    }
    document.loadedPlain(outcome.encoding, outcome.notText, outcome.lineBreaksChange);
    loaded();
}

void FileLoad::Work::loaded()
{
    if (fill) {
        fill.reset();
        end(Done, QString());
        // What was read is characters, so the document is saved as UTF-8 from now on.
        editor.m_document->loadedCharacters();
        editor.m_fromMarkup = true;
    }
    editor.m_lastFile = record;
    // Every line of the new text waits for Scintilla's wrap.
    editor.m_wrapNavigation.linesPending();
}

void FileLoad::Work::end(State ending, const QString &reason)
{
    fill.reset();
    firstScreen = false;
    if (reading) {
        reading.reset();
        editor.m_document->content().end(ending == Done);
    }
    file.reset();
    state = ending;
    error = reason;
}

void FileLoad::cancel()
{
    if (m_work->state == Reading)
        m_work->end(Failed, QStringLiteral("The load was cancelled."));
}

void FileLoad::forget()
{
    // The editor is gone with its document: nothing to put back.
    m_work->reading.reset();
    m_work->end(Failed, QString());
}

bool FileLoad::takeNewFirstScreen()
{
    return std::exchange(m_work->newFirstScreen, false) && m_work->state == Reading;
}

FileLoad::State FileLoad::state() const
{
    return m_work->state;
}
QString FileLoad::errorString() const
{
    return m_work->error;
}
qint64 FileLoad::bytesDone() const
{
    const Work &w = *m_work;
    if (w.fill) // all of it read, its text going in
        return w.total;
    return w.reading ? w.reading->bytesDone() : 0;
}
qint64 FileLoad::bytesTotal() const
{
    return m_work->total;
}
