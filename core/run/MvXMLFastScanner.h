#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <string>
#include <vector>

// Reads the plain form nearly every data document has, token by token, and
// gives exactly the tokens Qt's stream reader gives for it: UTF-8 with an
// optional byte order mark and XML declaration, tags without attributes or
// namespaces, character data with the five predefined entities and
// character references. It stops at anything else (HandOver), so that Qt's
// reader can read the document again and go on from there; the tokens given
// before that are those Qt gives before it. The bytes arrive in pieces; a
// token cut at the end of a piece waits for the next. A text is given only
// once the tag after it was read and found plain, so a hand-over never comes
// in the middle of one.
class MvXMLFastScanner
{
public:
    // A longer tag is left to Qt's reader.
    static constexpr qsizetype MaxTagBytes = 4096;

    enum class Token { StartElement, EndElement, Characters, EndDocument, NeedMore, HandOver };

    // The bytes after those added before; only after NeedMore.
    void AddData(QByteArrayView bytes);
    // No more bytes come.
    void SetEnd() { m_bEnd = true; }
    // Leaves the rest to Qt's reader: every later token is HandOver.
    void HandOver() { m_bHandedOver = true; }

    Token ReadNext();
    // The name of the last StartElement or EndElement.
    QStringView Name() const { return QStringView(m_aName.data(), m_nNameLength); }
    // The text of the last Characters.
    QString TakeText() { return std::move(m_oText); }
    // StartElement and EndElement tokens given so far.
    qint64 TagCount() const { return m_nTags; }
    // The bytes up to the end of the last token given, from the first.
    qint64 BytesRead() const { return m_nDropped + m_nPos; }

    // Length of the sound UTF-8 sequence that starts with the first of the
    // bytes, one of 0x80 or more; 0 when the bytes end inside it, -1 when no
    // later byte can make it sound. Sound is stricter than Qt's decoder
    // (noncharacters count as unsound), so that Qt's reader never refuses
    // what passes here.
    static int SoundSequenceLength(QByteArrayView bytes);

private:
    enum class Phase { Prolog, Content, Epilog, Done };
    enum class Tag { Incomplete, Other, Start, End, Empty };
    enum class Scan { Complete, Incomplete, Other };

    Token Prolog();
    Token Content();
    Token Epilog();
    // Reads the tag at the '<' at pos: where it ends and its name.
    Tag ReadTag(qsizetype pos, qsizetype& end, qsizetype& nameStart, qsizetype& nameLength) const;
    Scan ReadDeclaration(qsizetype& pos) const;
    // Scans the character data that starts at start, from from on, up to
    // the next '<' (end), or to where it is cut (end, Incomplete). plain
    // turns false at a reference or a line end to change.
    Scan ScanText(qsizetype start, qsizetype from, qsizetype& end, bool& plain) const;
    // Reads the reference at the '&' at pos into code; end is after its ';'.
    Scan ReadReference(qsizetype pos, qsizetype& end, char32_t& code) const;
    void MakeText(qsizetype start, qsizetype end, bool plain);
    Token GiveTag(Tag tag, qsizetype nameStart, qsizetype nameLength);
    void SetName(qsizetype start, qsizetype length);
    bool IsOpenName(qsizetype start, qsizetype length) const;
    qsizetype SkipSpace(qsizetype pos) const;

    QByteArray m_oBuffer;
    // Where reading goes on in m_oBuffer; the bytes before it are read.
    qsizetype m_nPos = 0;
    // The bytes read and dropped from the buffer's front.
    qint64 m_nDropped = 0;
    bool m_bEnd = false;
    bool m_bHandedOver = false;
    // The byte order mark and the declaration are behind.
    bool m_bPrologRead = false;
    Phase m_ePhase = Phase::Prolog;
    // A tag read after a text, given with the next token.
    Tag m_ePendingTag = Tag::Incomplete;
    qsizetype m_nPendingName = 0;
    qsizetype m_nPendingLength = 0;
    // How much of the text at m_nPos was scanned before its end came, and
    // whether it is plain so far.
    qsizetype m_nTextScanned = 0;
    bool m_bTextPlain = true;
    // The end of an empty-element tag whose start was given.
    bool m_bPendingEmptyEnd = false;
    // The names of the open elements, one after another, and where each starts.
    std::string m_oOpen;
    std::vector<std::size_t> m_oOpenStarts;
    std::array<char16_t, MaxTagBytes> m_aName;
    qsizetype m_nNameLength = 0;
    QString m_oText;
    std::string m_oDecoded;
    qint64 m_nTags = 0;
};
