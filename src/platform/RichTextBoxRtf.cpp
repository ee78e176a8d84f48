// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text side of the editor. Placeholder until the RTF reader and writer land.
#include "platform/RichTextBox.h"

QString RichTextBox::SelRTF() const { return SelText(); }

void RichTextBox::setSelRTF(const QString &markup) { setSelText(markup); }

bool RichTextBox::loadRtf(const QByteArray &) { return false; }
