// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileLoad.h"

#include "editor/EditorDocument.h"
#include "editor/RichTextBox.h"
#include "richtext/RtfReader.h"
#include "text/TextFileIo.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QBuffer>
#include <QFile>

#include <climits>
#include <optional>

namespace {

// Scintilla counts positions in int; room beyond that is refused before it is asked for.
constexpr qint64 kMostBytes = INT_MAX - (1 << 20);

QString tooLarge()
{
    return QStringLiteral("It is too large for the editor, which holds at most 2 GB of text.");
}

// The editor's document as the loader's sink: it only makes room and appends.
class DocumentSink : public TextSink
{
public:
    explicit DocumentSink(EditorDocument &document)
        : m_document(document)
    {
    }
    bool restart(qint64 room) override
    {
        m_document.clearText();
        return reserve(room);
    }
    bool reserve(qint64 room) override
    {
        if (room > kMostBytes)
            return false;
        m_document.reserve(room);
        return true;
    }
    void append(QByteArrayView utf8) override
    {
        if (m_failed || qint64(m_document.length()) + utf8.size() > kMostBytes) {
            m_failed = true;
            return;
        }
        m_document.appendBytes(utf8.data(), utf8.size());
    }
    QString errorString() const override { return tooLarge(); }
    bool failed() const { return m_failed; }

private:
    EditorDocument &m_document;
    bool m_failed = false;
};

} // namespace

struct FileLoad::Work
{
    explicit Work(RichTextBox &e)
        : editor(e)
        , sink(*e.m_document)
    {
    }

    RichTextBox &editor;
    QFile file;
    QByteArray markup; // a file that begins as RTF, read whole
    QBuffer buffer;
    DocumentSink sink;
    std::optional<TextLoader> loader;
    bool replacing = false; // the document's content is being replaced
    State state = Reading;
    QString error;
    bool rtf = false;
};

FileLoad::FileLoad(RichTextBox &editor, const QString &path)
    : m_work(std::make_unique<Work>(editor))
{
    Work &w = *m_work;
    w.file.setFileName(path);
    if (!openRegularFile(w.file, &w.error)) {
        w.state = Failed;
        return;
    }
    if (w.file.size() > kMostBytes) {
        w.error = tooLarge();
        w.state = Failed;
        return;
    }
    w.rtf = RtfReader::isRtf(QByteArrayView(w.file.peek(5)));
}

FileLoad::~FileLoad()
{
    cancel();
}

FileLoad::State FileLoad::step()
{
    Work &w = *m_work;
    if (w.state != Reading)
        return w.state;
    if (w.rtf) {
        // Markup is parsed whole; what is not RTF after all loads as plain text.
        w.rtf = false;
        w.markup = w.file.readAll();
        if (w.file.error() != QFileDevice::NoError) {
            w.error = w.file.errorString();
            w.state = Failed;
            return w.state;
        }
        if (w.editor.loadRtf(w.markup)) {
            w.state = Done;
            w.editor.m_wrapNavigation.linesPending();
            return w.state;
        }
        w.buffer.setBuffer(&w.markup);
        w.buffer.open(QIODevice::ReadOnly);
    }
    if (!w.loader) {
        QIODevice &source = w.buffer.isOpen() ? static_cast<QIODevice &>(w.buffer) : w.file;
        w.editor.m_document->beginReplace();
        w.replacing = true;
        w.loader.emplace(source, w.sink);
    }
    TextLoader::State state = w.loader->step();
    if (state == TextLoader::Reading && w.sink.failed())
        state = TextLoader::Failed;
    if (state == TextLoader::Reading)
        return w.state;
    EditorDocument &document = *w.editor.m_document;
    w.replacing = false;
    if (state == TextLoader::Failed) {
        w.error = w.sink.failed() ? tooLarge() : w.loader->errorString();
        w.state = Failed;
        document.endReplace(false);
    } else {
        w.state = Done;
        document.endReplace(true);
        document.loadedPlain(w.loader->encoding(), w.loader->looksBinary(),
                             w.loader->saveChangesFile());
        // Every line of the new text waits for Scintilla's wrap.
        w.editor.m_wrapNavigation.linesPending();
    }
    return w.state;
}

FileLoad::State FileLoad::run()
{
    while (step() == Reading) {
    }
    return state();
}

void FileLoad::cancel()
{
    Work &w = *m_work;
    if (w.state != Reading)
        return;
    if (w.replacing)
        w.editor.m_document->endReplace(false);
    w.replacing = false;
    w.error = QStringLiteral("The load was cancelled.");
    w.state = Failed;
}

void FileLoad::forget()
{
    m_work->replacing = false;
    m_work->state = Failed;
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
    return m_work->loader ? m_work->loader->bytesDone() : 0;
}
qint64 FileLoad::bytesTotal() const
{
    return m_work->file.size();
}
