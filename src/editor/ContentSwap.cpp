// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ContentSwap.h"

#include "editor/ScintillaCalls.h"

#include <Qsci/qsciscintilla.h>

#include <utility>

ContentSwap::ContentSwap(QsciScintilla &editor, Hooks hooks)
    : m_editor(editor)
    , m_hooks(std::move(hooks))
{
    m_widgetDocument = sci::docPointer(editor);
    sci::addRefDocument(editor, m_widgetDocument);
}

ContentSwap::~ContentSwap()
{
    if (m_previous)
        sci::releaseDocument(m_editor, m_previous);
    sci::releaseDocument(m_editor, m_widgetDocument);
}

bool ContentSwap::replace(const std::function<bool()> &fill)
{
    begin();
    return end(fill());
}

void ContentSwap::begin()
{
    // The old document stays alive until the new one is complete, so a fill that fails
    // part way puts it back untouched, shown where it was.
    m_hooks.leaving();
    m_previous = sci::docPointer(m_editor);
    sci::addRefDocument(m_editor, m_previous);
    m_previousAnchor = sci::anchor(m_editor);
    m_previousCaret = sci::currentPos(m_editor);
    m_previousFirstLine = sci::firstVisibleLine(m_editor);
    sci::setDocPointer(m_editor, nullptr);
    m_hooks.prepare();
    // Each insertion notice makes QScintilla's accessibility layer count the characters from
    // the start of the document to the insertion, which made a load in pieces quadratic.
    m_eventMask = sci::modEventMask(m_editor);
    sci::setModEventMask(m_editor, 0);
    sci::setUndoCollection(m_editor, false);
}

ILoader *ContentSwap::newLoader()
{
    ILoader *loader = sci::createLoader(m_editor);
    // Set up while empty, shown for a moment: the code page and line breaks belong to the
    // document, and an index built now grows with the text instead of being built over
    // all of it once it is in.
    void *doc = loader->ConvertToDocument();
    sci::setDocPointer(m_editor, doc);
    m_hooks.prepare();
    sci::setDocPointer(m_editor, nullptr);
    m_hooks.prepare();
    sci::setUndoCollection(m_editor, false);
    return loader;
}

void ContentSwap::showLoaded(ILoader *loader)
{
    sci::setDocPointer(m_editor, loader->ConvertToDocument());
    loader->Release(); // the view holds it now
}

bool ContentSwap::end(bool ok)
{
    if (!ok)
        sci::setDocPointer(m_editor, m_previous);
    sci::releaseDocument(m_editor, std::exchange(m_previous, nullptr));
    sci::setModEventMask(m_editor, m_eventMask);
    m_hooks.ended(ok);
    if (!ok) {
        sci::setSelectionAsIs(m_editor, m_previousAnchor, m_previousCaret);
        sci::setFirstVisibleLine(m_editor, m_previousFirstLine);
        return false;
    }
    sci::emptyUndoBuffer(m_editor);
    sci::setUndoCollection(m_editor, true);
    sci::showStart(m_editor);
    sci::setSavePoint(m_editor);
    return true;
}

void ContentSwap::append(const char *bytes, qsizetype n)
{
    sci::appendText(m_editor, bytes, n);
}

void ContentSwap::clear()
{
    sci::clearAll(m_editor);
}

void ContentSwap::reserve(qint64 bytes)
{
    sci::allocate(m_editor, bytes);
}
