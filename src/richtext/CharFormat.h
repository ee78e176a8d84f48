// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/ColourValue.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

// What one character looks like: the attributes an editor style can hold.
struct CharFormat
{
    ColourValue colour = 0;
    QString font = QStringLiteral("Courier New");
    int pointSize = 12;
    bool bold = true;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const CharFormat &, const CharFormat &) = default;
    // The look as a hash key: equal looks hash alike.
    friend size_t qHash(const CharFormat &f, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, f.colour, f.font, f.pointSize, f.bold, f.italic, f.underline);
    }
};

// A stretch of text in one format. Line breaks inside are CR LF.
struct FormatRun
{
    QString text;
    CharFormat format;
};

using FormatRuns = QList<FormatRun>;
