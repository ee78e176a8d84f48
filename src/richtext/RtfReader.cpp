// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfReader.h"

#include "richtext/RtfByteDecoder.h"
#include "richtext/RtfCodePage.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Deeper groups share their parent's state: no real document nests this far, and the
// state stack stays small whatever the input.
constexpr qsizetype kMaxDepth = 512;
constexpr qsizetype kMaxColours = 1 << 16;
constexpr qsizetype kMaxFonts = 1 << 12;
constexpr qsizetype kMaxFontName = 256;
constexpr int kMaxWordLength = 32;
constexpr long long kParamLimit = 2147483647;

enum class Dest : unsigned char { Text, FontTable, ColourTable };

struct State
{
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    int colour = -1; // -1: none given, the document's default colour
    int uc = 1;
};

struct ColourEntry
{
    ColourValue value = 0;
    bool defined = false;
};

enum class Word : unsigned char {
    Par,
    Row,
    Tab,
    Cell,
    Char,
    U,
    Uc,
    Bin,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Hidden,
    FontSize,
    Font,
    Colour,
    AnsiCpg,
    DocumentCodePage,
    Charset,
    FontCodePage,
    DefaultFont,
    FontTable,
    ColourTable,
    Red,
    Green,
    Blue,
    Known,
    Skip,
};

struct WordInfo
{
    Word word;
    char16_t character = 0; // for Char
    int codePage = 0;       // for DocumentCodePage
};

const std::unordered_map<std::string_view, WordInfo> &words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        t.emplace("par", WordInfo{Word::Par});
        t.emplace("line", WordInfo{Word::Par});
        t.emplace("row", WordInfo{Word::Row});
        t.emplace("tab", WordInfo{Word::Tab});
        t.emplace("cell", WordInfo{Word::Cell});
        t.emplace("nestcell", WordInfo{Word::Cell});
        t.emplace("emdash", WordInfo{Word::Char, 0x2014});
        t.emplace("endash", WordInfo{Word::Char, 0x2013});
        t.emplace("bullet", WordInfo{Word::Char, 0x2022});
        t.emplace("lquote", WordInfo{Word::Char, 0x2018});
        t.emplace("rquote", WordInfo{Word::Char, 0x2019});
        t.emplace("ldblquote", WordInfo{Word::Char, 0x201C});
        t.emplace("rdblquote", WordInfo{Word::Char, 0x201D});
        t.emplace("emspace", WordInfo{Word::Char, 0x2003});
        t.emplace("enspace", WordInfo{Word::Char, 0x2002});
        t.emplace("qmspace", WordInfo{Word::Char, 0x2005});
        t.emplace("u", WordInfo{Word::U});
        t.emplace("uc", WordInfo{Word::Uc});
        t.emplace("bin", WordInfo{Word::Bin});
        t.emplace("plain", WordInfo{Word::Plain});
        t.emplace("b", WordInfo{Word::Bold});
        t.emplace("i", WordInfo{Word::Italic});
        for (const char *ul : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                               "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                               "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(ul, WordInfo{Word::Underline});
        t.emplace("ulnone", WordInfo{Word::UnderlineNone});
        t.emplace("v", WordInfo{Word::Hidden});
        t.emplace("fs", WordInfo{Word::FontSize});
        t.emplace("f", WordInfo{Word::Font});
        t.emplace("cf", WordInfo{Word::Colour});
        t.emplace("ansicpg", WordInfo{Word::AnsiCpg});
        t.emplace("ansi", WordInfo{Word::DocumentCodePage, 0, 1252});
        t.emplace("mac", WordInfo{Word::DocumentCodePage, 0, 10000});
        t.emplace("pc", WordInfo{Word::DocumentCodePage, 0, 437});
        t.emplace("pca", WordInfo{Word::DocumentCodePage, 0, 850});
        t.emplace("fcharset", WordInfo{Word::Charset});
        t.emplace("cpg", WordInfo{Word::FontCodePage});
        // Groups whose text is the document's, starred or not.
        for (const char *d : {"field", "fldrslt", "listtext", "pntext"})
            t.emplace(d, WordInfo{Word::Known});
        t.emplace("deff", WordInfo{Word::DefaultFont});
        t.emplace("fonttbl", WordInfo{Word::FontTable});
        t.emplace("colortbl", WordInfo{Word::ColourTable});
        t.emplace("red", WordInfo{Word::Red});
        t.emplace("green", WordInfo{Word::Green});
        t.emplace("blue", WordInfo{Word::Blue});
        // Destinations that carry no text of the document.
        for (const char *d : {"stylesheet",
                              "info",
                              "pict",
                              "object",
                              "header",
                              "headerl",
                              "headerr",
                              "headerf",
                              "footer",
                              "footerl",
                              "footerr",
                              "footerf",
                              "footnote",
                              "annotation",
                              "fldinst",
                              "listtable",
                              "listoverridetable",
                              "revtbl",
                              "rsidtbl",
                              "xmlnstbl",
                              "filetbl",
                              "themedata",
                              "colorschememapping",
                              "latentstyles",
                              "datastore",
                              "pgdsctbl",
                              "generator",
                              "userprops",
                              "docvar",
                              "template",
                              "background",
                              "shpinst",
                              "nonshppict",
                              "objdata",
                              "txe",
                              "xe",
                              "tc",
                              "private",
                              "bkmkstart",
                              "bkmkend",
                              "pn",
                              "author",
                              "operator",
                              "title",
                              "subject",
                              "keywords",
                              "comment",
                              "doccomm",
                              "company",
                              "category",
                              "manager",
                              "hlinkbase",
                              "nonesttables",
                              "nesttableprops",
                              "list",
                              "listlevel",
                              "leveltext",
                              "levelnumbers",
                              "listname",
                              "listoverride",
                              "listpicture",
                              "lfolevel",
                              "mmathPr",
                              "pnseclvl",
                              "pntxta",
                              "pntxtb",
                              "ftnsep",
                              "ftnsepc",
                              "ftncn",
                              "aftnsep",
                              "aftnsepc",
                              "aftncn",
                              "wgrffmtfilter",
                              "defchp",
                              "defpap",
                              "passwordhash",
                              "protusertbl",
                              "atnid",
                              "atnauthor",
                              "atnref",
                              "atndate",
                              "atnicn",
                              "atrfstart",
                              "atrfend",
                              "datafield",
                              "formfield",
                              "shp",
                              "do",
                              "fchars",
                              "lchars",
                              "xmlopen",
                              "xmlclose",
                              "xmlattrname",
                              "xmlattrvalue",
                              "htmltag",
                              "mhtmltag",
                              "fontemb",
                              "fontfile",
                              "falt",
                              "panose",
                              "fname",
                              "sp",
                              "sn",
                              "sv",
                              "shptxt",
                              "shprslt"})
            t.emplace(d, WordInfo{Word::Skip});
        return t;
    }();
    return table;
}

// The words a coloured script's markup is made of, found without hashing their names.
const WordInfo *frequentWord(const char *name, int length)
{
    static const auto &table = words();
    static const WordInfo *const cf = &table.at("cf"), *const par = &table.at("par"),
                                 *const tab = &table.at("tab"), *const f = &table.at("f"),
                                 *const fs = &table.at("fs"), *const u = &table.at("u");
    switch (length) {
    case 1:
        return name[0] == 'f' ? f : name[0] == 'u' ? u : nullptr;
    case 2:
        return name[0] == 'c' && name[1] == 'f'   ? cf
               : name[0] == 'f' && name[1] == 's' ? fs
                                                  : nullptr;
    case 3:
        if (name[0] == 'p' && name[1] == 'a' && name[2] == 'r')
            return par;
        return name[0] == 't' && name[1] == 'a' && name[2] == 'b' ? tab : nullptr;
    default:
        return nullptr;
    }
}

bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int clampInt(long long v, int lo, int hi)
{
    return int(std::clamp<long long>(v, lo, hi));
}

template <typename Char> class Parser
{
public:
    Parser(const Char *data, qsizetype size, const CharFormat &base)
        : m_data(data)
        , m_size(size)
        , m_base(base)
    {
        m_stack.reserve(64);
        m_stack.push_back(State{});
        m_fontNames.append(base.font);
    }

    // Hands out the text read so far whenever it holds pieceUnits characters or more.
    void handOutPieces(const RtfReader::TakePiece &take, qsizetype pieceUnits)
    {
        m_take = &take;
        m_pieceUnits = std::max<qsizetype>(1, pieceUnits);
    }

    StyledText run()
    {
        while (m_pos < m_size && !m_done) {
            if (m_take && m_out.text.size() >= m_pieceUnits)
                handOut(false);
            switch (unit(m_pos)) {
            case '{':
                ++m_pos;
                openGroup();
                break;
            case '}':
                ++m_pos;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                control();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                break;
            default:
                plainText();
                break;
            }
        }
        endCharacter();
        if (m_take && !m_stopped)
            handOut(true);
        return std::move(m_out);
    }

private:
    // Gives the text read so far to m_take and starts the next piece with the looks known.
    // A last CR or high surrogate waits for what may follow it, so that no piece ends
    // inside a line break or a character.
    void handOut(bool last)
    {
        QString &text = m_out.text;
        qsizetype cut = text.size();
        if (!last && cut > 0 && (text[cut - 1] == u'\r' || text[cut - 1].isHighSurrogate()))
            --cut;
        // Spans from the cut on go: an empty last one, or the one the waiting unit begins.
        int carriedFormat = -1;
        while (!m_out.spans.empty() && m_out.spans.back().start >= cut) {
            if (m_out.spans.back().start < text.size())
                carriedFormat = m_out.spans.back().format;
            m_out.spans.pop_back();
        }
        if (carriedFormat < 0)
            carriedFormat = m_out.spans.empty() ? m_format : m_out.spans.back().format;
        const bool carries = cut < text.size();
        const QChar carried = carries ? text[cut] : QChar();
        text.truncate(cut);
        if (!(*m_take)(m_out, m_pos))
            m_done = m_stopped = true;
        // The string keeps its buffer for the next piece.
        text.resize(0);
        m_out.spans.clear();
        if (carries) {
            text.append(carried);
            m_out.spans.push_back(StyledSpan{0, carriedFormat});
        }
    }

    char16_t unit(qsizetype i) const
    {
        if constexpr (sizeof(Char) == 1)
            return static_cast<unsigned char>(m_data[i]);
        else
            return m_data[i];
    }

    State &top() { return m_stack.back(); }
    bool skipping() const { return m_skipDepth > 0; }

    void openGroup()
    {
        endCharacter();
        m_ucSkip = 0;
        if (m_starred)
            skipGroup(); // \* then a group: not a destination we know
        m_starred = false;
        m_groupStart = true;
        ++m_depth;
        if (skipping())
            ++m_skipDepth;
        else if (qsizetype(m_stack.size()) > kMaxDepth)
            ++m_overflow;
        else
            m_stack.push_back(top());
    }

    void closeGroup()
    {
        endCharacter();
        m_ucSkip = 0;
        m_starred = m_groupStart = false;
        if (m_depth == 0)
            return; // a stray brace before any group
        --m_depth;
        bool skipped = false;
        if (skipping()) {
            if (--m_skipDepth > 0)
                return;
            skipped = true;
        }
        // A font entry may end with its group instead of a semicolon.
        if (!skipped && top().dest == Dest::FontTable)
            commitFont();
        if (m_overflow > 0)
            --m_overflow;
        else if (m_stack.size() > 1)
            m_stack.pop_back();
        m_dirty = true;
        if (m_depth == 0)
            m_done = true; // the document ends with its outermost group
    }

    // Skips the rest of the current group.
    void skipGroup()
    {
        if (!skipping())
            m_skipDepth = 1;
    }

    // Anything but a control word after \* leaves a group no reader could know.
    void afterStar()
    {
        if (m_starred) {
            m_starred = false;
            skipGroup();
        }
        m_groupStart = false;
    }

    // Counts off the fallback characters that follow a \u; true if this one was one of them.
    bool consumedByUc()
    {
        if (m_ucSkip <= 0)
            return false;
        --m_ucSkip;
        return true;
    }

    void plainText()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size) {
            const char16_t c = unit(m_pos);
            if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
                break;
            ++m_pos;
        }
        afterStar();
        if (skipping())
            return;
        qsizetype from = start;
        if (m_ucSkip > 0) {
            const qsizetype n = std::min<qsizetype>(m_ucSkip, m_pos - from);
            from += n;
            m_ucSkip -= int(n);
        }
        switch (top().dest) {
        case Dest::Text:
            appendText(from, m_pos);
            break;
        case Dest::FontTable:
            for (qsizetype i = from; i < m_pos; ++i) {
                const char16_t c = unit(i);
                if (c == ';') {
                    endCharacter();
                    commitFont();
                } else {
                    character(c);
                }
            }
            break;
        case Dest::ColourTable:
            for (qsizetype i = from; i < m_pos; ++i)
                if (unit(i) == ';')
                    commitColour();
            break;
        }
    }

    // One unit of literal text: a byte of the code page, or in markup that is characters
    // already, a character beyond ASCII as it is.
    void character(char16_t c)
    {
        if (c < 0x80 && !m_bytes.pending()) {
            put(c);
        } else if (sizeof(Char) == 1 || c < 0x80) {
            byte(static_cast<unsigned char>(c));
        } else {
            endCharacter();
            put(c);
        }
    }

    void appendText(qsizetype from, qsizetype to)
    {
        qsizetype i = from;
        while (i < to) {
            if (m_bytes.pending() || unit(i) >= 0x80) {
                character(unit(i));
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < to && unit(j) < 0x80)
                ++j;
            if (!top().hidden) {
                beforeText();
                if constexpr (sizeof(Char) == 1)
                    m_out.text.append(QLatin1StringView(m_data + i, j - i));
                else
                    m_out.text.append(QStringView(m_data + i, j - i));
            }
            i = j;
        }
    }

    // The code page of the text at this point: the current font's, else the document's.
    int codePage() const
    {
        const State &s = m_stack.back();
        const int font = s.dest == Dest::FontTable ? m_fontEntry
                         : s.font >= 0             ? s.font
                                                   : m_defaultFont;
        int page = m_fontCpg.value(font, 0);
        if (page == 0)
            page = m_fontCharsetPage.value(font, 0);
        return page != 0 ? page : m_documentCodePage;
    }

    // A byte of text in the code page; a double-byte character's two may come as an escape
    // and a literal byte in either order.
    void byte(unsigned char b)
    {
        const int page = codePage();
        if (page != m_activeCodePage) {
            endCharacter();
            m_bytes.setCodePage(page);
            m_activeCodePage = page;
        }
        for (const QChar c : m_bytes.decode(b))
            put(c.unicode());
    }

    // A character left incomplete by the token that follows it.
    void endCharacter()
    {
        if (m_bytes.pending())
            put(m_bytes.finish()[0].unicode());
    }

    // One character of the document, from an escape or a control word.
    void put(char16_t c)
    {
        if (skipping())
            return;
        switch (top().dest) {
        case Dest::Text:
            if (!top().hidden) {
                beforeText();
                m_out.text.append(QChar(c));
            }
            break;
        case Dest::FontTable:
            addToFontName(c);
            break;
        case Dest::ColourTable:
            break;
        }
    }

    void emitLineBreak()
    {
        put(u'\r');
        put(u'\n');
    }

    // Text is about to be added: the cells ended before it are its tabs, and a span with
    // the current look covers it.
    void beforeText()
    {
        if (m_pendingCells > 0) {
            const qsizetype cells = m_pendingCells;
            m_pendingCells = 0;
            startSpan();
            m_out.text.append(QString(cells, u'\t'));
        }
        startSpan();
    }

    void startSpan()
    {
        if (m_dirty) {
            m_dirty = false;
            m_format = formatNumber(top());
        }
        if (m_out.spans.empty() || m_out.spans.back().format != m_format) {
            if (!m_out.spans.empty() && m_out.spans.back().start == m_out.text.size())
                m_out.spans.back().format = m_format;
            else
                m_out.spans.push_back(StyledSpan{m_out.text.size(), m_format});
        }
    }

    // The number of the look a state gives, added to the document's looks when new.
    int formatNumber(const State &s)
    {
        // A script's markup switches among a few looks all the time: the last looks are
        // remembered by the state that made them, until a table entry changes.
        const int font = s.font >= 0 ? s.font : m_defaultFont;
        const LookState state{s.colour, font, s.halfPoints, s.bold, s.italic, s.underline};
        CachedLook &cached =
            m_lookCache[(unsigned(s.colour) * 31u + unsigned(font) * 7u + unsigned(s.halfPoints)) %
                        m_lookCache.size()];
        if (cached.number >= 0 && cached.state == state)
            return cached.number;
        cached.state = state;
        cached.number = lookNumber(s);
        return cached.number;
    }

    void forgetLooks()
    {
        for (CachedLook &c : m_lookCache)
            c.number = -1;
    }

    int lookNumber(const State &s)
    {
        // Entry 0 is a colour of its own unless it is empty, the usual "auto".
        const qsizetype c = s.colour;
        const ColourValue colour = c >= 0 && c < qsizetype(m_colours.size()) && m_colours[c].defined
                                       ? m_colours[c].value
                                       : m_base.colour;
        const auto font = m_fontOfNumber.constFind(s.font >= 0 ? s.font : m_defaultFont);
        const quint64 fontName = font != m_fontOfNumber.constEnd() ? quint64(font.value()) : 0;
        const int points = std::max(1, (s.halfPoints + 1) / 2);
        const quint64 key = quint64(colour & 0xffffff) | quint64(points) << 24 |
                            quint64(s.bold) << 36 | quint64(s.italic) << 37 |
                            quint64(s.underline) << 38 | fontName << 39;
        const auto known = m_formatOfKey.constFind(key);
        if (known != m_formatOfKey.constEnd())
            return known.value();
        CharFormat f;
        f.colour = colour;
        f.font = m_fontNames[qsizetype(fontName)];
        f.pointSize = points;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        m_out.formats.append(f);
        const int number = int(m_out.formats.size()) - 1;
        m_formatOfKey.insert(key, number);
        return number;
    }

    void addToFontName(char16_t c)
    {
        // No font is named with control characters; dropped, as escaped ones are.
        if (c >= 0x20 && m_fontName.size() < kMaxFontName)
            m_fontName.append(QChar(c));
    }

    void commitFont()
    {
        const QString name = m_fontName.trimmed();
        m_fontName.clear();
        if (name.isEmpty() || m_fontEntry < 0)
            return;
        const auto known = m_fontOfNumber.constFind(m_fontEntry);
        if (known != m_fontOfNumber.constEnd() && m_fontNames[known.value()] == name)
            return;
        if (m_fontNames.size() < 2 * kMaxFonts &&
            (m_fontOfNumber.size() < kMaxFonts || known != m_fontOfNumber.constEnd())) {
            // Each definition gets a name entry of its own, so a font defined twice never
            // changes a look already made.
            m_fontNames.append(name);
            m_fontOfNumber.insert(m_fontEntry, int(m_fontNames.size()) - 1);
            m_dirty = true;
            forgetLooks();
        }
    }

    void setFontCodePage(QHash<int, int> &pages, int page)
    {
        if (m_fontEntry >= 0 && (pages.size() < kMaxFonts || pages.contains(m_fontEntry)))
            pages.insert(m_fontEntry, page);
    }

    void commitColour()
    {
        if (qsizetype(m_colours.size()) < kMaxColours)
            m_colours.push_back(ColourEntry{rgbColour(m_red, m_green, m_blue), m_colourDefined});
        forgetLooks();
        m_red = m_green = m_blue = 0;
        m_colourDefined = false;
        m_dirty = true;
    }

    void control()
    {
        if (m_pos >= m_size)
            return;
        const char16_t c = unit(m_pos);
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        if (c == '*') {
            // A destination mark only where a group starts; anywhere else it means nothing.
            if (m_groupStart && !skipping())
                m_starred = true;
            m_groupStart = false;
            return;
        }
        afterStar();
        if (c != '\'' && c != '\\' && c != '{' && c != '}')
            endCharacter();
        switch (c) {
        case '\'': {
            int value = 0, digits = 0;
            while (digits < 2 && m_pos < m_size) {
                const int h = hexValue(unit(m_pos));
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++digits;
                ++m_pos;
            }
            // Control bytes other than tab are list numbering templates and the like.
            if (digits > 0 && !skipping() && !consumedByUc()) {
                if (value == '\t') {
                    endCharacter();
                    put(u'\t');
                } else if (value >= 0x20) {
                    byte(static_cast<unsigned char>(value));
                }
            }
            break;
        }
        case '\\':
        case '{':
        case '}':
            // Also the second byte of a double-byte character.
            if (!skipping() && !consumedByUc()) {
                if (m_bytes.pending())
                    byte(static_cast<unsigned char>(c));
                else
                    put(c);
            }
            break;
        case '~':
            if (!skipping() && !consumedByUc())
                put(0x00A0);
            break;
        case '_':
            if (!skipping() && !consumedByUc())
                put(0x2011);
            break;
        case '\r':
        case '\n':
            if (!skipping() && !consumedByUc() && top().dest == Dest::Text)
                emitLineBreak();
            break;
        default: // \- (optional hyphen), \| and the other symbols show nothing
            if (!skipping())
                consumedByUc();
            break;
        }
    }

    void controlWord()
    {
        char name[kMaxWordLength + 1];
        int length = 0;
        while (m_pos < m_size && isLetter(unit(m_pos))) {
            if (length < kMaxWordLength)
                name[length++] = char(unit(m_pos));
            ++m_pos;
        }
        bool hasParam = false, negative = false;
        long long param = 0;
        if (m_pos + 1 < m_size && unit(m_pos) == '-' && isDigit(unit(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_size && isDigit(unit(m_pos))) {
            hasParam = true;
            param = std::min(param * 10 + (unit(m_pos) - '0'), kParamLimit);
            ++m_pos;
        }
        if (negative)
            param = -param;
        if (m_pos < m_size && unit(m_pos) == ' ')
            ++m_pos;

        endCharacter();
        const bool starred = m_starred;
        m_starred = m_groupStart = false;
        const WordInfo *known = frequentWord(name, length);
        if (!known) {
            const auto &table = words();
            const auto it = table.find(std::string_view(name, size_t(length)));
            if (it == table.end()) {
                if (starred)
                    skipGroup();
                else if (!skipping())
                    consumedByUc();
                return;
            }
            known = &it->second;
        }
        const WordInfo info = *known;
        if (info.word == Word::Bin) {
            // The data is skipped by its count, clamped to what is left.
            const qsizetype count = hasParam && param > 0 ? qsizetype(param) : 0;
            m_pos += std::min(count, m_size - m_pos);
            if (!skipping())
                consumedByUc();
            return;
        }
        if (skipping() || consumedByUc())
            return;
        word(info, hasParam, param);
    }

    void word(const WordInfo &info, bool hasParam, long long param)
    {
        State &s = top();
        const bool on = !hasParam || param != 0;
        switch (info.word) {
        case Word::Par:
            if (s.dest == Dest::Text)
                emitLineBreak();
            break;
        case Word::Row:
            // A row's last cell ends at its line break, not with a tab.
            if (s.dest == Dest::Text) {
                m_pendingCells = 0;
                emitLineBreak();
            }
            break;
        case Word::Tab:
            if (s.dest == Dest::Text)
                put(u'\t');
            break;
        case Word::Cell:
            // Written as a tab only once text follows in the same row.
            if (s.dest == Dest::Text && !s.hidden)
                ++m_pendingCells;
            break;
        case Word::Char:
            put(info.character);
            break;
        case Word::U:
            if (hasParam) {
                // Negative values are code units above 32767.
                if (param < 0)
                    param += 65536;
                if (param >= 0 && param <= 0xFFFF) {
                    put(char16_t(param));
                } else if (param >= 0x10000 && param <= 0x10FFFF) {
                    put(QChar::highSurrogate(char32_t(param)));
                    put(QChar::lowSurrogate(char32_t(param)));
                } else {
                    put(0xFFFD);
                }
                m_ucSkip = s.uc;
            }
            break;
        case Word::Uc:
            s.uc = clampInt(param, 0, 0xFFFF);
            break;
        case Word::Plain:
            s.bold = s.italic = s.underline = s.hidden = false;
            s.font = -1;
            s.halfPoints = 24;
            s.colour = -1;
            m_dirty = true;
            break;
        case Word::Bold:
            s.bold = on;
            m_dirty = true;
            break;
        case Word::Italic:
            s.italic = on;
            m_dirty = true;
            break;
        case Word::Underline:
            s.underline = on;
            m_dirty = true;
            break;
        case Word::UnderlineNone:
            s.underline = false;
            m_dirty = true;
            break;
        case Word::Hidden:
            s.hidden = on;
            break;
        case Word::FontSize:
            s.halfPoints = param > 0 ? clampInt(param, 1, 3276) : 24;
            m_dirty = true;
            break;
        case Word::Font:
            if (s.dest == Dest::FontTable) {
                if (!m_fontName.trimmed().isEmpty())
                    commitFont();
                m_fontName.clear();
                m_fontEntry = clampInt(param, 0, int(kParamLimit));
            } else {
                s.font = clampInt(param, 0, int(kParamLimit));
                m_dirty = true;
            }
            break;
        case Word::Colour:
            s.colour = clampInt(param, 0, int(kParamLimit));
            m_dirty = true;
            break;
        case Word::AnsiCpg:
            if (param > 0)
                m_documentCodePage = clampInt(param, 1, int(kParamLimit));
            break;
        case Word::DocumentCodePage:
            m_documentCodePage = info.codePage;
            break;
        case Word::Charset:
            if (s.dest == Dest::FontTable)
                setFontCodePage(m_fontCharsetPage, RtfCodePage::ofCharset(clampInt(param, 0, 255)));
            break;
        case Word::FontCodePage:
            if (s.dest == Dest::FontTable && param > 0)
                setFontCodePage(m_fontCpg, clampInt(param, 1, int(kParamLimit)));
            break;
        case Word::DefaultFont:
            m_defaultFont = clampInt(param, 0, int(kParamLimit));
            m_dirty = true;
            break;
        case Word::FontTable:
        case Word::ColourTable:
            // A group past the depth limit shares its parent's state; it must not turn
            // the parent into a table.
            if (m_overflow > 0)
                skipGroup();
            else
                s.dest = info.word == Word::FontTable ? Dest::FontTable : Dest::ColourTable;
            break;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (s.dest == Dest::ColourTable) {
                const int v = clampInt(param, 0, 255);
                (info.word == Word::Red ? m_red : info.word == Word::Green ? m_green : m_blue) = v;
                m_colourDefined = true;
            }
            break;
        case Word::Skip:
            skipGroup();
            break;
        case Word::Known:
        case Word::Bin:
            break;
        }
    }

    const Char *m_data;
    const qsizetype m_size;
    const CharFormat m_base;
    qsizetype m_pos = 0;

    std::vector<State> m_stack;
    qsizetype m_depth = 0;     // groups open
    qsizetype m_overflow = 0;  // of them, those past the depth limit
    qsizetype m_skipDepth = 0; // groups open inside a skipped destination, itself included
    int m_ucSkip = 0;
    bool m_groupStart = false; // nothing read yet in the group just opened
    bool m_starred = false;    // \* read where the group starts
    bool m_done = false;

    RtfByteDecoder m_bytes;
    int m_documentCodePage = RtfCodePage::kDefault;
    int m_activeCodePage = RtfCodePage::kDefault;
    QHash<int, int> m_fontCharsetPage; // font number to the code page of its \fcharset
    QHash<int, int> m_fontCpg;         // font number to its \cpg, which wins
    int m_defaultFont = 0;
    QStringList m_fontNames;        // entry 0 is the base font
    QHash<int, int> m_fontOfNumber; // font number to its entry in m_fontNames
    int m_fontEntry = -1;
    QString m_fontName;
    std::vector<ColourEntry> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourDefined = false;

    struct LookState
    {
        int colour, font, halfPoints;
        bool bold, italic, underline;
        friend bool operator==(const LookState &, const LookState &) = default;
    };
    struct CachedLook
    {
        LookState state{};
        int number = -1;
    };
    std::array<CachedLook, 64> m_lookCache{};

    StyledText m_out;
    const RtfReader::TakePiece *m_take = nullptr;
    qsizetype m_pieceUnits = 0;
    bool m_stopped = false; // m_take asked for no more
    QHash<quint64, int> m_formatOfKey;
    int m_format = 0;
    bool m_dirty = true;
    qsizetype m_pendingCells = 0; // cells ended since the last text of the row
};

} // namespace

StyledText RtfReader::read(QByteArrayView rtf, const CharFormat &base)
{
    return Parser<char>(rtf.data(), rtf.size(), base).run();
}

void RtfReader::read(QByteArrayView rtf, const CharFormat &base, qsizetype pieceUnits,
                     const TakePiece &take)
{
    Parser<char> parser(rtf.data(), rtf.size(), base);
    parser.handOutPieces(take, pieceUnits);
    parser.run();
}

StyledText RtfReader::read(QStringView rtf, const CharFormat &base)
{
    return Parser<char16_t>(rtf.utf16(), rtf.size(), base).run();
}

bool RtfReader::isRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

bool RtfReader::isRtf(QStringView text)
{
    return text.startsWith(u"{\\rtf");
}
