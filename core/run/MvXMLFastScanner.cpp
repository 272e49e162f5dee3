/*
 * Splits the bytes of an XML document into start tags, texts and end tags, as long as the document
 * keeps to a narrow plain form; at anything else it gives HandOver, and from then on nothing but
 * HandOver. Bytes enter through AddData, and each ReadNext moves one phase machine along: prolog,
 * content, epilog, done. A text and the tag behind it are checked together before either is given,
 * so one read can leave a tag pending for the next call. The names of the open elements are kept
 * on a stack, and an end tag counts only if it matches the innermost one.
 */
#include "MvXMLFastScanner.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// A longer text goes to Qt's reader: a fast text then stays far below the
// handler's value length limit, and a text cut at piece ends is scanned
// again only a few times.
constexpr qsizetype MaxTextBytes = qsizetype(1) << 20;
// A longer reference is left to Qt's reader.
constexpr qsizetype MaxReferenceBytes = 64;
// The start of the document read at once, for the declaration.
constexpr qsizetype PrologBytes = 512;

// What a byte of character data asks for.
enum ByteClass : unsigned char { Plain, Less, Amp, Cr, Bracket, Bad, High };

// Entries not set below stay 0, which is Plain: the bytes 0x20 to 0x7F apart from the four special
// ones. ScanText can therefore run over ordinary text with one lookup per byte.
constexpr std::array<unsigned char, 256> ByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[std::size_t(c)] = Bad;
    classes['\t'] = Plain;
    classes['\n'] = Plain;
    classes['\r'] = Cr;
    classes['<'] = Less;
    classes['&'] = Amp;
    classes[']'] = Bracket;
    for (int c = 0x80; c < 0x100; ++c)
        classes[std::size_t(c)] = High;
    return classes;
}();

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Narrower than XML: a name with a colon or a byte outside ASCII is refused here or by NameChars,
// so an element with a namespace prefix ends in a hand-over.
bool IsNameStart(unsigned char c)
{
    return IsLetter(c) || c == '_';
}

constexpr std::array<bool, 256> NameChars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 0x80; ++c)
        chars[std::size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '.' || c == '-';
    return chars;
}();

// Asked for numeric references only, whose value can be anything: &#0; or &#xD800; gives a number
// that is no XML character.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The caller passes a checked XML character, so four bytes are enough. U+20AC takes the third
// branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The text of UTF-8 bytes, a byte order mark at their start included: it is
// a character of the text here.
QString TextOfUtf8(const char* bytes, qsizetype size)
{
    // QString::fromUtf8 would drop a leading mark, and the text would lose its first character.
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(QByteArrayView(bytes, size));
    return QString::fromUtf8(bytes, size);
}

} // namespace

// Gives the length of the sequence at the start of the bytes, 0 if it is cut off but sound so far,
// or -1 if it is not accepted. The bytes must not be empty. E2 82 AC gives code 0x20AC and length
// 3; E2 82 alone gives 0.
int MvXMLFastScanner::SoundSequenceLength(QByteArrayView bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype available = bytes.size();
    const unsigned char lead = b[0];
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and leads above F4 only codes beyond U+10FFFF, so
    // they are refused at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (k >= available)
            return 0;
        if ((b[k] & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (b[k] & 0x3F);
    }
    // These tests need the whole code. The overlong E0 80 80 passes the loop with code 0 and fails
    // here, being below 0x800; cut after two bytes it still counts as incomplete.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The mask finds the last two codes of each plane: 0x1FFFE & 0xFFFE is 0xFFFE.
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    if (code < least || code > 0x10FFFF || surrogate || nonCharacter)
        return -1;
    return length;
}

// Drops the bytes already read before it appends, which shifts the offsets in the buffer. It must
// not be called while a tag is pending, because the pending name is kept as an offset; after
// NeedMore none is.
void MvXMLFastScanner::AddData(QByteArrayView bytes)
{
    if (m_nPos > 0) {
        // Keeps count of the removed bytes, so that this plus a buffer offset still tells the
        // place in the whole input.
        m_nDropped += m_nPos;
        m_oBuffer.remove(0, m_nPos);
        m_nPos = 0;
    }
    m_oBuffer.append(bytes);
}

MvXMLFastScanner::Token MvXMLFastScanner::ReadNext()
{
    if (m_bHandedOver)
        return Token::HandOver;
    // The second half of an empty element such as <a/>: the name is still the one its start set,
    // and the end counts as a tag of its own. With no element open it was the root, so the epilog
    // follows.
    if (m_bPendingEmptyEnd) {
        m_bPendingEmptyEnd = false;
        ++m_nTags;
        if (m_oOpenStarts.empty())
            m_ePhase = Phase::Epilog;
        return Token::EndElement;
    }
    // Comes before the phases: the text in front of this tag was given by the last call, and
    // m_nPos already stands behind the tag.
    if (m_ePendingTag != Tag::Incomplete) {
        const Tag tag = std::exchange(m_ePendingTag, Tag::Incomplete);
        return GiveTag(tag, m_nPendingName, m_nPendingLength);
    }
    Token token = Token::HandOver;
    switch (m_ePhase) {
    case Phase::Prolog: token = Prolog(); break;
    case Phase::Content: token = Content(); break;
    case Phase::Epilog: token = Epilog(); break;
    case Phase::Done: token = Token::EndDocument; break;
    }
    if (token == Token::HandOver)
        m_bHandedOver = true;
    return token;
}

MvXMLFastScanner::Token MvXMLFastScanner::Prolog()
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData());
    const qsizetype size = m_oBuffer.size();
    qsizetype pos = m_nPos;
    if (!m_bPrologRead) {
        // The declaration is read in one go and never resumed, so nothing is judged until enough
        // bytes are there or the input has ended.
        if (!m_bEnd && size - pos < PrologBytes)
            return Token::NeedMore;
        if (size - pos >= 3 && b[pos] == 0xEF && b[pos + 1] == 0xBB && b[pos + 2] == 0xBF)
            pos += 3;
        // ReadDeclaration moves pos behind the declaration. A document without one is fine and
        // goes on at its first byte.
        if (size - pos >= 5 && std::memcmp(b + pos, "<?xml", 5) == 0 && ReadDeclaration(pos) != Scan::Complete)
            return Token::HandOver;
        m_bPrologRead = true;
    }
    pos = SkipSpace(pos);
    // Space passed here is done with, so the next AddData can drop it.
    m_nPos = pos;
    if (pos == size)
        return m_bEnd ? Token::HandOver : Token::NeedMore;
    if (b[pos] != '<')
        return Token::HandOver;
    qsizetype end = 0;
    qsizetype nameStart = 0;
    qsizetype nameLength = 0;
    const Tag tag = ReadTag(pos, end, nameStart, nameLength);
    if (tag == Tag::Incomplete)
        return m_bEnd ? Token::HandOver : Token::NeedMore;
    // Comments, processing instructions, a document type and a stray end tag all end up here.
    if (tag != Tag::Start && tag != Tag::Empty)
        return Token::HandOver;
    m_nPos = end;
    m_ePhase = Phase::Content;
    return GiveTag(tag, nameStart, nameLength);
}

// Accepts version 1.0, then optionally encoding, then optionally standalone, in that order. pos
// changes only on success. A declaration cut off by the end of the bytes counts as Other, not as
// incomplete.
MvXMLFastScanner::Scan MvXMLFastScanner::ReadDeclaration(qsizetype& pos) const
{
    const char* b = m_oBuffer.constData();
    const qsizetype size = m_oBuffer.size();
    qsizetype p = pos + 5;
    const auto match = [&](const char* literal) {
        const auto length = qsizetype(std::strlen(literal));
        if (size - p < length || std::memcmp(b + p, literal, std::size_t(length)) != 0)
            return false;
        p += length;
        return true;
    };
    const auto space = [&] {
        const qsizetype start = p;
        p = SkipSpace(p);
        return p > start;
    };
    // name = "value" or name = 'value', with one of the values; nothing is
    // read unless it is that.
    const auto attribute = [&](const char* name, std::initializer_list<const char*> values) {
        const qsizetype at = p;
        if (match(name)) {
            space();
            if (match("=")) {
                space();
                if (p < size && (b[p] == '"' || b[p] == '\'')) {
                    // Made a string so that match can test it: the closing quote must be the same
                    // kind as the opening one.
                    const char quote[2] = {b[p++], 0};
                    for (const char* value : values) {
                        const qsizetype valueAt = p;
                        if (match(value) && match(quote))
                            return true;
                        p = valueAt;
                    }
                }
            }
        }
        p = at;
        return false;
    };
    // The space is required: it tells the declaration from an instruction such as
    // <?xml-stylesheet.
    if (!space() || !attribute("version", {"1.0"}))
        return Scan::Other;
    bool encoding = false;
    bool standalone = false;
    for (;;) {
        // Space may be missing before the closing mark but not between two attributes, so its
        // presence is remembered until both cases are told apart.
        const bool spaced = space();
        if (match("?>")) {
            pos = p;
            return Scan::Complete;
        }
        if (!spaced)
            return Scan::Other;
        if (!encoding && !standalone && attribute("encoding", {"UTF-8", "utf-8"}))
            encoding = true;
        else if (!standalone && attribute("standalone", {"yes", "no"}))
            standalone = true;
        else
            return Scan::Other;
    }
}

// Reads one text, possibly empty, and the tag after it. Nothing is consumed before both are
// complete and accepted, so a text is never given ahead of a tag that forces a hand-over.
MvXMLFastScanner::Token MvXMLFastScanner::Content()
{
    // A text cut at the end of the bytes is scanned on from where it was cut.
    const qsizetype start = m_nPos;
    qsizetype end = 0;
    // m_bTextPlain lives across calls because a resumed scan does not see the earlier part again:
    // a reference found there must still count.
    const Scan text = ScanText(start, start + m_nTextScanned, end, m_bTextPlain);
    if (text == Scan::Other)
        return Token::HandOver;
    // Kept relative to the start of the text, since AddData moves the text to the front of the
    // buffer.
    m_nTextScanned = end - start;
    if (text == Scan::Incomplete)
        return m_bEnd ? Token::HandOver : Token::NeedMore;
    qsizetype tagEnd = 0;
    qsizetype nameStart = 0;
    qsizetype nameLength = 0;
    const Tag tag = ReadTag(end, tagEnd, nameStart, nameLength);
    if (tag == Tag::Incomplete)
        return m_bEnd ? Token::HandOver : Token::NeedMore;
    if (tag == Tag::Other || (tag == Tag::End && !IsOpenName(nameStart, nameLength)))
        return Token::HandOver;
    const bool plain = std::exchange(m_bTextPlain, true);
    m_nTextScanned = 0;
    m_nPos = tagEnd;
    if (end == start)
        return GiveTag(tag, nameStart, nameLength);
    MakeText(start, end, plain);
    // The tag is already checked and m_nPos is past it; the next ReadNext only has to give it.
    m_ePendingTag = tag;
    m_nPendingName = nameStart;
    m_nPendingLength = nameLength;
    return Token::Characters;
}

MvXMLFastScanner::Token MvXMLFastScanner::Epilog()
{
    // Only space may follow the root element here; even a comment leads to a hand-over.
    m_nPos = SkipSpace(m_nPos);
    if (m_nPos < m_oBuffer.size())
        return Token::HandOver;
    if (!m_bEnd)
        return Token::NeedMore;
    m_ePhase = Phase::Done;
    return Token::EndDocument;
}

// Reads the tag whose '<' is at pos, without attributes. For <ab /> at 0 the name starts at 1 with
// length 2, and end is 6. The outputs count only when the result is Start, End or Empty.
MvXMLFastScanner::Tag MvXMLFastScanner::ReadTag(qsizetype pos, qsizetype& end, qsizetype& nameStart,
                                                 qsizetype& nameLength) const
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData());
    const qsizetype size = std::min(m_oBuffer.size(), pos + MaxTagBytes);
    // Within the bound, a tag cut at the end of the bytes may go on.
    const Tag cut = size < m_oBuffer.size() ? Tag::Other : Tag::Incomplete;
    qsizetype i = pos + 1;
    if (i >= size)
        return cut;
    const bool closing = b[i] == '/';
    if (closing)
        ++i;
    if (i >= size)
        return cut;
    if (!IsNameStart(b[i]))
        return Tag::Other;
    nameStart = i;
    while (i < size && NameChars[b[i]])
        ++i;
    nameLength = i - nameStart;
    while (i < size && IsSpace(b[i]))
        ++i;
    if (i >= size)
        return cut;
    if (b[i] == '>') {
        end = i + 1;
        return closing ? Tag::End : Tag::Start;
    }
    // An attribute stops here, as does an end tag that closes like an empty one.
    if (closing || b[i] != '/')
        return Tag::Other;
    if (i + 1 >= size)
        return cut;
    if (b[i + 1] != '>')
        return Tag::Other;
    end = i + 2;
    return Tag::Empty;
}

// Checks the text from the given place up to the next '<' and clears plain if MakeText must
// convert something. When cut, end is the first byte not yet settled, so a half reference,
// sequence or bracket is read again from its start.
MvXMLFastScanner::Scan MvXMLFastScanner::ScanText(qsizetype start, qsizetype from, qsizetype& end, bool& plain) const
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData());
    const qsizetype size = m_oBuffer.size();
    qsizetype i = from;
    // Where the text is cut: what comes after it decides.
    const auto cut = [&] {
        end = i;
        return Scan::Incomplete;
    };
    for (;;) {
        while (i < size && ByteClasses[b[i]] == Plain)
            ++i;
        // Measured from the start of the text, not from where this scan resumed, so that pieces
        // cannot add up past the limit.
        if (i - start > MaxTextBytes)
            return Scan::Other;
        if (i == size)
            return cut();
        switch (ByteClasses[b[i]]) {
        case Less:
            end = i;
            return Scan::Complete;
        case Amp: {
            char32_t code = 0;
            // ReadReference writes its end only on success, so on a cut i still points at the '&'.
            const Scan reference = ReadReference(i, i, code);
            if (reference == Scan::Incomplete)
                return cut();
            if (reference == Scan::Other)
                return reference;
            plain = false;
            break;
        }
        case Cr:
            plain = false;
            ++i;
            break;
        case Bracket:
            // "]]>" is no text; "]]" alone is left to Qt's reader as well.
            if (i + 1 == size)
                return cut();
            if (b[i + 1] == ']')
                return Scan::Other;
            ++i;
            break;
        case High: {
            const int length = SoundSequenceLength(QByteArrayView(b + i, size - i));
            if (length == 0)
                return cut();
            if (length < 0)
                return Scan::Other;
            i += length;
            break;
        }
        default: return Scan::Other;
        }
    }
}

// Decodes the reference whose '&' is at pos; end and code are set only on Complete. &#x41; gives 4
// * 16 + 1 = 65, the same as &#65;.
MvXMLFastScanner::Scan MvXMLFastScanner::ReadReference(qsizetype pos, qsizetype& end, char32_t& code) const
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData());
    const qsizetype size = std::min(m_oBuffer.size(), pos + MaxReferenceBytes);
    const Scan cut = size < m_oBuffer.size() ? Scan::Other : Scan::Incomplete;
    qsizetype i = pos + 1;
    if (i >= size)
        return cut;
    if (b[i] == '#') {
        ++i;
        if (i >= size)
            return cut;
        const bool hex = b[i] == 'x';
        if (hex)
            ++i;
        const char32_t base = hex ? 16 : 10;
        char32_t value = 0;
        qsizetype digits = 0;
        for (;; ++i, ++digits) {
            if (i >= size)
                return cut;
            const unsigned char c = b[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            value = value * base + char32_t(digit);
            // Tested at every digit, so the value cannot overflow: at most 0x10FFFF * 16 + 15 is
            // computed, which fits in 32 bits.
            if (value > 0x10FFFF)
                return Scan::Other;
        }
        if (digits == 0 || b[i] != ';' || !IsXmlChar(value))
            return Scan::Other;
        code = value;
        end = i + 1;
        return Scan::Complete;
    }
    const qsizetype name = i;
    // Five letters are enough to tell the names below from longer ones: a sixth letter is then no
    // ';' and the reference is refused.
    while (i < size && i - name < 5 && IsLetter(b[i]))
        ++i;
    if (i >= size)
        return cut;
    if (b[i] != ';')
        return Scan::Other;
    const auto is = [&](const char* entity) {
        return i - name == qsizetype(std::strlen(entity)) && std::memcmp(b + name, entity, std::size_t(i - name)) == 0;
    };
    if (is("lt"))
        code = '<';
    else if (is("gt"))
        code = '>';
    else if (is("amp"))
        code = '&';
    else if (is("quot"))
        code = '"';
    else if (is("apos"))
        code = '\'';
    else
        return Scan::Other;
    end = i + 1;
    return Scan::Complete;
}

// Builds m_oText from a range that ScanText has accepted. With plain set the bytes are converted
// directly; otherwise they pass through m_oDecoded first.
void MvXMLFastScanner::MakeText(qsizetype start, qsizetype end, bool plain)
{
    const char* b = m_oBuffer.constData();
    if (plain) {
        m_oText = TextOfUtf8(b + start, end - start);
        return;
    }
    // Line ends become line feeds, as the reader makes them; references
    // become their characters, a carriage return among them too.
    m_oDecoded.clear();
    qsizetype i = start;
    while (i < end) {
        qsizetype run = i;
        while (run < end && b[run] != '&' && b[run] != '\r')
            ++run;
        m_oDecoded.append(b + i, std::size_t(run - i));
        i = run;
        if (i == end)
            break;
        // A carriage return with or without a line feed gives one line feed: "a\r\nb&#13;" becomes
        // "a\nb\r".
        if (b[i] == '\r') {
            m_oDecoded += '\n';
            ++i;
            if (i < end && b[i] == '\n')
                ++i;
        } else {
            char32_t code = 0;
            // The result needs no test, as ScanText has accepted this reference. Moving i behind
            // it also keeps its character from being read again: &amp;lt; gives the text &lt;.
            ReadReference(i, i, code);
            AppendUtf8(m_oDecoded, code);
        }
    }
    m_oText = TextOfUtf8(m_oDecoded.data(), qsizetype(m_oDecoded.size()));
}

MvXMLFastScanner::Token MvXMLFastScanner::GiveTag(Tag tag, qsizetype nameStart, qsizetype nameLength)
{
    SetName(nameStart, nameLength);
    ++m_nTags;
    if (tag == Tag::Empty) {
        m_bPendingEmptyEnd = true;
        return Token::StartElement;
    }
    if (tag == Tag::Start) {
        // The open names stand end to end in m_oOpen, with their starts beside them. After <a><bc>
        // these are "abc" and 0, 1; </bc> cuts the string back to length 1.
        m_oOpenStarts.push_back(m_oOpen.size());
        m_oOpen.append(m_oBuffer.constData() + nameStart, std::size_t(nameLength));
        return Token::StartElement;
    }
    // Needs an open element: Content lets an end tag through only after IsOpenName.
    m_oOpen.resize(m_oOpenStarts.back());
    m_oOpenStarts.pop_back();
    if (m_oOpenStarts.empty())
        m_ePhase = Phase::Epilog;
    return Token::EndElement;
}

void MvXMLFastScanner::SetName(qsizetype start, qsizetype length)
{
    // A name is shorter than its tag.
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData()) + start;
    // Copied, so the name no longer depends on the buffer; an empty element uses it for two
    // tokens.
    std::copy(b, b + length, m_aName.begin());
    m_nNameLength = length;
}

bool MvXMLFastScanner::IsOpenName(qsizetype start, qsizetype length) const
{
    if (m_oOpenStarts.empty())
        return false;
    const std::size_t top = m_oOpenStarts.back();
    // The innermost name runs to the end of m_oOpen, which gives its length; only with equal
    // lengths are the bytes compared.
    return qsizetype(m_oOpen.size() - top) == length
        && std::memcmp(m_oOpen.data() + top, m_oBuffer.constData() + start, std::size_t(length)) == 0;
}

qsizetype MvXMLFastScanner::SkipSpace(qsizetype pos) const
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_oBuffer.constData());
    const qsizetype size = m_oBuffer.size();
    while (pos < size && IsSpace(b[pos]))
        ++pos;
    return pos;
}
