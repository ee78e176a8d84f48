// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfCodePage.h"

#include "richtext/RtfByteDecoder.h"

#include <QHash>

int RtfCodePage::ofCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252; // ANSI
    case 1:
        return 0; // default: the document's
    case 2:
        return kSymbol;
    case 77:
        return 10000; // Mac Roman
    case 78:
        return 10001; // Mac Shift-JIS
    case 79:
        return 10003; // Mac Hangul
    case 80:
        return 10008; // Mac GB2312
    case 81:
        return 10002; // Mac Big5
    case 83:
        return 10005; // Mac Hebrew
    case 84:
        return 10004; // Mac Arabic
    case 85:
        return 10006; // Mac Greek
    case 86:
        return 10081; // Mac Turkish
    case 87:
        return 10021; // Mac Thai
    case 88:
        return 10029; // Mac Eastern Europe
    case 89:
        return 10007; // Mac Cyrillic
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
    case 179:
    case 180:
        return 1256; // Arabic
    case 181:
        return 1255; // Hebrew user
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern Europe
    case 254:
        return 437; // PC 437
    case 255:
        return 850; // OEM
    default:
        return 0;
    }
}

unsigned char RtfCodePage::encode1252(char16_t character)
{
    // Built once from the decoder's own table, so the fallback bytes we write read back
    // as the characters they stand for.
    static const QHash<char16_t, unsigned char> bytes = [] {
        QHash<char16_t, unsigned char> h;
        RtfByteDecoder decoder;
        decoder.setCodePage(kDefault);
        for (int b = 0xA0; b <= 0xFF; ++b)
            h.insert(decoder.decode(static_cast<unsigned char>(b))[0].unicode(),
                     static_cast<unsigned char>(b));
        for (int b = 0x80; b < 0xA0; ++b) {
            const QStringView c = decoder.decode(static_cast<unsigned char>(b));
            // The C1 controls that stand for the unused bytes get no fallback byte in markup.
            if (c.size() == 1 && c[0].unicode() >= 0xA0 && c[0] != QChar::ReplacementCharacter)
                h.insert(c[0].unicode(), static_cast<unsigned char>(b));
        }
        return h;
    }();
    return bytes.value(character, 0);
}
