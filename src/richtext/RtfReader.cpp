// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfReader.h"

#include "richtext/RtfByteDecoder.h"
#include "richtext/RtfCodePage.h"
#include "richtext/RtfControlWords.h"
#include "richtext/RtfLooks.h"
#include "richtext/RtfOutput.h"
#include "richtext/RtfSymbolFont.h"
#include "richtext/RtfTables.h"
#include "richtext/RtfTokenizer.h"

#include <algorithm>
#include <vector>

namespace {

using RtfControlWords::Kind;

// Deeper groups share their parent's state: no real document nests this far, and the
// state stack stays small whatever the input.
constexpr qsizetype kMaxDepth = 512;
constexpr int kIntLimit = 2147483647;
constexpr qsizetype kMaxHeldLabel = 4096;

using Dest = RtfDestination;

struct State
{
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    bool listText = false; // in a label written for readers without the list table
    int font = -1;         // -1: the document's default font
    int halfPoints = 24;
    int colour = -1; // -1: none given, the document's default colour
    int uc = 1;
    int list = 0; // the paragraph's list override (\ls), 0 for none
    int level = 0;
};

int clampInt(long long v, int lo, int hi)
{
    return int(std::clamp<long long>(v, lo, hi));
}

// Reads markup token by token: groups and their state, the destinations, the fallback
// characters after \u; the tables and the text built go to their own classes.
template <typename Char> class Parser
{
public:
    Parser(const Char *data, qsizetype size, const CharFormat &base)
        : m_tokens(data, size)
        , m_base(base)
        , m_tables(base.font)
    {
        m_stack.reserve(64);
        m_stack.push_back(State{});
    }

    void handOutPieces(const RtfReader::TakePiece &take, qsizetype pieceUnits)
    {
        m_out.handOutPieces(take, pieceUnits);
    }

    StyledText run()
    {
        while (!m_done && !m_tokens.atEnd()) {
            if (m_out.piecesDue() && !holdPiece() && !m_out.handOut(false, m_tokens.position()))
                m_done = m_stopped = true;
            if (m_done)
                break;
            const RtfToken t = m_tokens.next();
            switch (t.kind) {
            case RtfToken::Open:
                openGroup();
                break;
            case RtfToken::Close:
                closeGroup();
                break;
            case RtfToken::Word:
                controlWord(t);
                break;
            case RtfToken::Symbol:
                symbol(t.symbol);
                break;
            case RtfToken::Hex:
                hex(t);
                break;
            case RtfToken::Text:
                text(t.from, t.to);
                break;
            case RtfToken::End:
                break;
            }
        }
        endCharacter();
        if (m_out.handsOutPieces() && !m_stopped)
            m_out.handOut(true, m_tokens.position());
        return m_out.finish();
    }

private:
    State &top() { return m_stack.back(); }
    const State &top() const { return m_stack.back(); }
    bool skipping() const { return m_skipDepth > 0; }
    bool inText() const { return top().dest == Dest::Text; }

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
        if (m_overflow > 0) {
            --m_overflow;
        } else if (m_stack.size() > 1) {
            // The group that made a table entry ends it.
            const Dest ending = top().dest, parent = m_stack[m_stack.size() - 2].dest;
            if (!skipped && ending != parent)
                m_tables.endGroup(ending, parent, ending == Dest::ListLevel ? levelCodePage() : 0);
            m_stack.pop_back();
        }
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

    void symbol(char16_t c)
    {
        if (c == '*') {
            // A destination mark only where a group starts; anywhere else it means nothing.
            if (m_groupStart && !skipping())
                m_starred = true;
            m_groupStart = false;
            return;
        }
        afterStar();
        if (c != '\\' && c != '{' && c != '}')
            endCharacter();
        if (skipping())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Also the second byte of a double-byte character.
            if (!consumedByUc()) {
                if (m_bytes.pending())
                    byte(static_cast<unsigned char>(c));
                else
                    put(c);
            }
            break;
        case '~':
            if (!consumedByUc())
                put(0x00A0);
            break;
        case '_':
            if (!consumedByUc())
                put(0x2011);
            break;
        case '\r':
        case '\n':
            if (!consumedByUc() && inText())
                endParagraph(true);
            break;
        default: // \- (optional hyphen), \| and the other symbols show nothing
            consumedByUc();
            break;
        }
    }

    void hex(const RtfToken &t)
    {
        afterStar();
        if (t.hexDigits == 0 || skipping() || consumedByUc())
            return;
        const auto value = static_cast<unsigned char>(t.hexValue);
        switch (top().dest) {
        case Dest::LevelText:
            m_lists.addTextByte(value);
            return;
        case Dest::LevelNumbers:
            m_lists.addNumberPosition(value);
            return;
        default:
            break;
        }
        // Control bytes other than tab belong to list numbering templates and the like.
        if (value == '\t') {
            endCharacter();
            put(u'\t');
        } else if (value >= 0x20) {
            byte(value);
        }
    }

    void text(qsizetype from, qsizetype to)
    {
        afterStar();
        if (skipping())
            return;
        if (m_ucSkip > 0) {
            const qsizetype n = std::min<qsizetype>(m_ucSkip, to - from);
            from += n;
            m_ucSkip -= int(n);
        }
        switch (top().dest) {
        case Dest::Text:
            appendText(from, to);
            break;
        case Dest::FontTable:
            for (qsizetype i = from; i < to; ++i) {
                const char16_t c = m_tokens.unit(i);
                if (c == ';') {
                    endCharacter();
                    commitFont();
                } else {
                    character(c);
                }
            }
            break;
        case Dest::ColourTable:
            for (qsizetype i = from; i < to; ++i)
                if (m_tokens.unit(i) == ';')
                    commitColour();
            break;
        case Dest::LevelText:
            for (qsizetype i = from; i < to; ++i)
                character(m_tokens.unit(i));
            break;
        default:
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
        // The Symbol font's letters are Greek: every byte goes through its encoding.
        const bool asBytes = codePage() == RtfCodePage::kSymbol;
        qsizetype i = from;
        while (i < to) {
            if (asBytes || m_bytes.pending() || m_tokens.unit(i) >= 0x80) {
                const char16_t c = m_tokens.unit(i);
                if (asBytes && (sizeof(Char) == 1 || c < 0x80) && !m_bytes.pending())
                    byte(static_cast<unsigned char>(c));
                else
                    character(c);
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < to && m_tokens.unit(j) < 0x80)
                ++j;
            if (!top().hidden) {
                prepareText();
                if constexpr (sizeof(Char) == 1)
                    m_out.append(QLatin1StringView(m_tokens.data() + i, j - i));
                else
                    m_out.append(QStringView(m_tokens.data() + i, j - i));
            }
            i = j;
        }
    }

    int fontCodePage(int font) const
    {
        // Asked for every stretch of text: the last font's answer is kept until the
        // tables or the document's code page change.
        if (font != m_pageFont) {
            m_pageFont = font;
            m_fontPage = m_fonts.codePage(font);
        }
        return m_fontPage != 0 ? m_fontPage : m_documentCodePage;
    }

    // The code page of the text at this point: the current font's, else the document's.
    int codePage() const
    {
        const State &s = top();
        return fontCodePage(s.dest == Dest::FontTable ? m_fonts.current()
                            : s.font >= 0             ? s.font
                                                      : m_defaultFont);
    }

    // A list level's label is in the level's font.
    int levelCodePage() const
    {
        const int font = m_lists.levelFont();
        return fontCodePage(font >= 0 ? font : top().font >= 0 ? top().font : m_defaultFont);
    }

    // A byte of text in the code page; a double-byte character's two may come as an escape
    // and a literal byte in either order.
    void byte(unsigned char b)
    {
        if (top().dest == Dest::LevelText) {
            m_lists.addTextByte(b);
            return;
        }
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
                prepareText();
                m_out.append(QChar(c));
            }
            break;
        case Dest::FontTable:
            m_fonts.addToName(c);
            break;
        case Dest::LevelText:
            m_lists.addTextCharacter(c);
            break;
        default:
            break;
        }
    }

    // A \listtext label stays in the piece until the paragraph's text shows whether the
    // list table's label replaces it; a label longer than any real one is simply kept.
    bool holdPiece()
    {
        if (!m_hasListTextMark)
            return false;
        if (m_out.mark().size - m_listTextMark.size < kMaxHeldLabel)
            return true;
        m_hasListTextMark = false;
        m_labelDecided = true;
        return false;
    }

    // Text of the document is about to be added.
    void prepareText()
    {
        m_afterPar = false;
        if (!m_labelDecided && !top().listText)
            listLabel();
        if (m_dirty) {
            m_dirty = false;
            m_out.setLook(formatNumber(top()));
        }
    }

    // The first text of a paragraph in a list the table defines starts with the table's
    // label; a label the markup wrote for readers without the table goes.
    void listLabel()
    {
        m_labelDecided = true;
        const State &s = top();
        if (s.list <= 0 || !m_lists.defines(s.list, s.level))
            return;
        if (m_hasListTextMark)
            m_out.retract(m_listTextMark);
        m_hasListTextMark = false;
        if (m_dirty) {
            m_dirty = false;
            m_out.setLook(formatNumber(s));
        }
        const QString label = m_lists.nextLabel(s.list, s.level);
        if (!label.isEmpty())
            m_out.append(QStringView(label));
        m_tableLabel = true;
    }

    void emitLineBreak()
    {
        put(u'\r');
        put(u'\n');
    }

    // A paragraph ends; byPar when it is \par, after which a section, page or column break
    // adds no empty paragraph of its own.
    void endParagraph(bool byPar)
    {
        emitLineBreak();
        m_labelDecided = false;
        m_tableLabel = false;
        m_hasListTextMark = false;
        m_afterPar = byPar;
    }

    // The number of the look a state gives, added to the document's looks when new.
    int formatNumber(const State &s)
    {
        return m_looks.number(RtfLooks::Key{s.colour, s.font >= 0 ? s.font : m_defaultFont,
                                            s.halfPoints, s.bold, s.italic, s.underline});
    }

    void forgetLooks()
    {
        m_pageFont = kNoFont;
        m_looks.forget();
        m_dirty = true;
    }

    void commitFont()
    {
        if (m_fonts.commit())
            forgetLooks();
    }

    void commitColour()
    {
        m_colours.commit();
        forgetLooks();
    }

    void controlWord(const RtfToken &t)
    {
        endCharacter();
        const bool starred = m_starred;
        m_starred = m_groupStart = false;
        const RtfControlWords::Info *known = RtfControlWords::find(t.word());
        if (!known) {
            if (starred)
                skipGroup();
            else if (!skipping())
                consumedByUc();
            return;
        }
        if (known->kind == Kind::Bin) {
            // The data is skipped by its count, clamped to what is left.
            m_tokens.skip(t.hasParam && t.param > 0 ? qsizetype(t.param) : 0);
            if (!skipping())
                consumedByUc();
            return;
        }
        if (skipping() || consumedByUc())
            return;
        word(*known, t.hasParam, t.param);
    }

    // Enters a table's destination unless the group is past the depth limit, where it
    // shares its parent's state and must not turn the parent into a table.
    void enter(Dest dest, bool allowed = true)
    {
        if (m_overflow > 0 || !allowed)
            skipGroup();
        else
            top().dest = dest;
    }

    void word(const RtfControlWords::Info &info, bool hasParam, long long param)
    {
        if (info.kind == Kind::Skip)
            skipGroup();
        else if (!textWord(info, hasParam, param) && !stateWord(info, hasParam, param))
            tableWord(info, param);
    }

    // Words that put text or end paragraphs, rows and cells.
    bool textWord(const RtfControlWords::Info &info, bool hasParam, long long param)
    {
        State &s = top();
        switch (info.kind) {
        case Kind::Par:
            if (inText())
                endParagraph(true);
            return true;
        case Kind::Line:
            if (inText())
                emitLineBreak();
            return true;
        case Kind::Break:
            if (inText()) {
                if (m_afterPar)
                    m_afterPar = false;
                else
                    endParagraph(false);
            }
            return true;
        case Kind::Row:
            if (inText()) {
                m_out.endRow();
                endParagraph(false);
            }
            return true;
        case Kind::Tab:
            if (inText())
                put(u'\t');
            return true;
        case Kind::Cell:
            // Written as a tab only once text follows in the same row.
            if (inText() && !s.hidden)
                m_out.addCell();
            return true;
        case Kind::Char:
            put(info.character);
            return true;
        case Kind::U:
            if (hasParam)
                unicode(param);
            return true;
        case Kind::Uc:
            s.uc = clampInt(param, 0, 0xFFFF);
            return true;
        default:
            return false;
        }
    }

    // Words that change the look of the text, its code page or its paragraph.
    bool stateWord(const RtfControlWords::Info &info, bool hasParam, long long param)
    {
        State &s = top();
        const bool on = !hasParam || param != 0;
        switch (info.kind) {
        case Kind::Plain:
            s.bold = s.italic = s.underline = s.hidden = false;
            s.font = -1;
            s.halfPoints = 24;
            s.colour = -1;
            m_dirty = true;
            return true;
        case Kind::Pard:
            s.list = s.level = 0;
            return true;
        case Kind::Bold:
            s.bold = on;
            m_dirty = true;
            return true;
        case Kind::Italic:
            s.italic = on;
            m_dirty = true;
            return true;
        case Kind::Underline:
            s.underline = on;
            m_dirty = true;
            return true;
        case Kind::UnderlineNone:
            s.underline = false;
            m_dirty = true;
            return true;
        case Kind::Hidden:
            s.hidden = on;
            return true;
        case Kind::FontSize:
            s.halfPoints = param > 0 ? clampInt(param, 1, 3276) : 24;
            m_dirty = true;
            return true;
        case Kind::Font:
            if (s.dest == Dest::FontTable) {
                if (m_fonts.hasName())
                    commitFont();
                m_fonts.begin(clampInt(param, 0, kIntLimit));
            } else {
                if (s.dest == Dest::ListLevel)
                    m_lists.setLevelFont(clampInt(param, 0, kIntLimit));
                s.font = clampInt(param, 0, kIntLimit);
                m_dirty = true;
            }
            return true;
        case Kind::Colour:
            s.colour = clampInt(param, 0, kIntLimit);
            m_dirty = true;
            return true;
        case Kind::AnsiCpg:
            if (param > 0)
                m_documentCodePage = clampInt(param, 1, kIntLimit);
            return true;
        case Kind::DocumentCodePage:
            m_documentCodePage = info.codePage;
            return true;
        case Kind::DefaultFont:
            m_defaultFont = clampInt(param, 0, kIntLimit);
            m_dirty = true;
            return true;
        case Kind::ListOverrideNumber:
            if (s.dest == Dest::ListOverride)
                m_lists.setOverrideNumber(clampInt(param, 0, kIntLimit));
            else if (s.dest == Dest::Text)
                s.list = clampInt(param, 0, kIntLimit);
            return true;
        case Kind::ListLevelNumber:
            if (s.dest == Dest::Text)
                s.level = clampInt(param, 0, RtfListTable::kLevels - 1);
            return true;
        default:
            return false;
        }
    }

    // Words of the tables: fonts, colours, lists and their overrides; and the label a list
    // paragraph carries for readers without them.
    void tableWord(const RtfControlWords::Info &info, long long param)
    {
        State &s = top();
        if (info.kind == Kind::ListText) {
            // Kept unless the list table gives the paragraph a label of its own; one that
            // comes after the table's label was written would be a second label.
            if (s.dest == Dest::Text && !s.listText && m_tableLabel) {
                skipGroup();
                return;
            }
            if (s.dest == Dest::Text && !s.listText) {
                s.listText = true;
                if (!m_labelDecided && !m_hasListTextMark) {
                    m_listTextMark = m_out.mark();
                    m_hasListTextMark = true;
                }
            }
            return;
        }
        const RtfTables::Step step = m_tables.word(info.kind, param, s.dest, m_overflow == 0);
        if (step.skip)
            skipGroup();
        else if (step.enter != Dest::Text)
            s.dest = step.enter;
        if (step.changed)
            forgetLooks();
    }

    void unicode(long long param)
    {
        // Negative values are code units above 32767.
        if (param < 0)
            param += 65536;
        if (param >= 0xF020 && param <= 0xF0FF && inText() && codePage() == RtfCodePage::kSymbol) {
            // The Symbol font's glyphs as Windows numbers them, in the private use area.
            put(RtfSymbolFont::character(static_cast<unsigned char>(param - 0xF000)));
        } else if (param >= 0 && param <= 0xFFFF) {
            put(char16_t(param));
        } else if (param >= 0x10000 && param <= 0x10FFFF) {
            put(QChar::highSurrogate(char32_t(param)));
            put(QChar::lowSurrogate(char32_t(param)));
        } else {
            put(0xFFFD);
        }
        m_ucSkip = top().uc;
    }

    RtfTokenizer<Char> m_tokens;
    const CharFormat m_base;

    std::vector<State> m_stack;
    qsizetype m_depth = 0;     // groups open
    qsizetype m_overflow = 0;  // of them, those past the depth limit
    qsizetype m_skipDepth = 0; // groups open inside a skipped destination, itself included
    int m_ucSkip = 0;
    bool m_groupStart = false; // nothing read yet in the group just opened
    bool m_starred = false;    // \* read where the group starts
    bool m_done = false;
    bool m_stopped = false; // the piece taker asked for no more

    RtfByteDecoder m_bytes;
    int m_documentCodePage = RtfCodePage::kDefault;
    int m_activeCodePage = RtfCodePage::kDefault;
    int m_defaultFont = 0;
    RtfTables m_tables;
    RtfFontTable &m_fonts = m_tables.fonts();
    static constexpr int kNoFont = -2;
    mutable int m_pageFont = kNoFont; // the font whose code page m_fontPage holds
    mutable int m_fontPage = 0;
    RtfColourTable &m_colours = m_tables.colours();
    RtfListTable &m_lists = m_tables.lists();

    // The paragraph being read.
    bool m_labelDecided = false;    // whether it starts with a label from the list table
    bool m_tableLabel = false;      // and that label came from the list table
    bool m_hasListTextMark = false; // a \listtext label began at m_listTextMark
    RtfOutput::Mark m_listTextMark;
    bool m_afterPar = false; // nothing since the last \par

    bool m_dirty = true;

    RtfOutput m_out;
    RtfLooks m_looks{m_base, m_fonts, m_colours, m_out};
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
