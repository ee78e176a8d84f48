// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Scintilla's loader interface, declared exactly as its ILoader.h does (the packaged
// headers leave that file out): the same name and members, so the object Scintilla hands
// out is of this type. A new document that no view shows, so another thread may fill it.
// Nothing else may touch it meanwhile; Release drops it, or the document once shown holds
// it. AddData gives 0, or SC_STATUS_BADALLOC when memory ran out.
class ILoader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;
};
