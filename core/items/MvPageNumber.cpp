/*
 * Puts the current page number into a text object and takes it out again for storage.
 * SetPageNumber finds the atom with the placeholder, keeps its text as the template and rewrites
 * the atom from that template for each new number; Write calls RestoreTemplate first, so the
 * placeholder is what gets stored. The template text, the atom iterator and the flag describe one
 * state: the flag tells whether the iterator may be dereferenced. A new number also clears
 * IsMeasured, which makes Draw measure before it paints.
 */
#include "MvPageNumber.h"

#include "MvObjectStream.h"
#include "MvPageContext.h"

#include <QBitmap>
#include <QPainter>

#include <iterator>

namespace {

const QString kPlaceholder = QStringLiteral("%i");

// The digits 1 and 2 in grey-blue on a light ground; the ground is masked.
const char* const kMarkerXpm[] = {
    "15 10 5 1",
    ". c #eef2f8",
    "a c #5a6e96",
    "b c #7c8fb4",
    "c c #a4b2cc",
    "d c #3e5078",
    "...............",
    "...ab....cbbc..",
    "..dab...ba..ab.",
    ".c.ab.......ab.",
    "...ab......ab..",
    "...ab.....ab...",
    "...ab....ab....",
    "...ab...ab.....",
    "..dabd..dabbbd.",
    "...............",
};

// The template with the number for its "%i", read as printf reads it: "%%"
// stands for one "%". Every other "%" stays as written, so no value beyond
// the number is ever read.
QString FormatTemplate(const QString& text, int n)
{
    const QString number = QString::number(n);
    QString shown;
    shown.reserve(text.size() + number.size());
    // The extra ++i in a matched pair skips its second character, so that one cannot start another
    // pair. With n = 7, "50%% %i" gives "50% 7", while "%%i" gives "%i", because the second "%" is
    // already used up when "i" is reached.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'%' && next == u'%') {
            shown += c;
            ++i;
        } else if (c == u'%' && next == u'i') {
            shown += number;
            ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}

const QPixmap& BuiltInMarker()
{
    static const QPixmap marker = [] {
        QPixmap pixmap(kMarkerXpm);
        pixmap.setMask(pixmap.createHeuristicMask());
        return pixmap;
    }();
    return marker;
}

}  // namespace

MvPageNumber::MvPageNumber() : m_TemplateAtom(Atoms.end()) {}

MvPageNumber::MvPageNumber(const MvPageNumber& other)
    : MvText(other), m_TemplateAtom(Atoms.end())
{
    CopyPageNumberFields(other);
}

MvPageNumber& MvPageNumber::operator=(const MvPageNumber& other)
{
    if (this != &other) {
        MvText::operator=(other);
        CopyPageNumberFields(other);
    }
    return *this;
}

MvPageNumber::~MvPageNumber() = default;

void MvPageNumber::CopyPageNumberFields(const MvPageNumber& other)
{
    MarkerPixmap = other.MarkerPixmap;
    m_Template = other.m_Template;
    // The atom at the same place in this text's own copy of the atoms.
    m_HasTemplateAtom = other.m_HasTemplateAtom;
    m_TemplateAtom = Atoms.end();
    if (m_HasTemplateAtom) {
        // An iterator into the other list means nothing here, so the position is carried over as a
        // distance: the third atom there gives 2 and lands on the third atom here. This relies on
        // the MvText part being copied first, so that both lists have the same length.
        const auto index = std::distance(
            other.Atoms.begin(), MvTxtAtomList::const_iterator(other.m_TemplateAtom));
        m_TemplateAtom = std::next(Atoms.begin(), index);
    }
}

void MvPageNumber::Assign(const MvObject& other)
{
    if (auto* o = ExactCast<MvPageNumber>(&other))
        *this = *o;
    else
        MvText::Assign(other);
}

void MvPageNumber::RestoreTemplate()
{
    if (!Atoms.empty() && m_HasTemplateAtom && !m_Template.isEmpty())
        m_TemplateAtom->Text.value = m_Template;
}

bool MvPageNumber::Write(MvObjectStream& stream)
{
    RestoreTemplate();
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteTextXML(stream, "MvPageNumber");
}

bool MvPageNumber::SetPageNumber(int n)
{
    if (Atoms.empty())
        return false;
    if (m_Template.isEmpty()) {
        // The first atom with the placeholder wins. The search runs only while no template is
        // kept, since afterwards the atom's text shows a number and would no longer match.
        for (auto it = Atoms.begin(); it != Atoms.end(); ++it) {
            if (it->Text.value.contains(kPlaceholder)) {
                m_TemplateAtom = it;
                m_HasTemplateAtom = true;
                m_Template = it->Text.value;
                break;
            }
        }
    }
    if (m_Template.isEmpty() || !m_HasTemplateAtom)
        return true;
    m_TemplateAtom->Text.value = FormatTemplate(m_Template, n);
    IsMeasured = false;
    return true;
}

void MvPageNumber::ForgetAtom(MvTxtAtomList::iterator atom)
{
    // Must run while the atom is still in the list, because the comparison needs a valid iterator.
    if (m_HasTemplateAtom && atom == m_TemplateAtom) {
        m_HasTemplateAtom = false;
        m_TemplateAtom = Atoms.end();
        m_Template = QStringLiteral("");
    }
}

const QPixmap& MvPageNumber::Marker() const
{
    return MarkerPixmap.isNull() ? BuiltInMarker() : MarkerPixmap;
}

void MvPageNumber::Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context)
{
    if (painter && context && context->ShowsDesignMarks()) {
        QRect r;
        context->ModelRectToDevice(Pos.ToQRect(), r, Localization.value);
        painter->drawPixmap(QPoint(r.left() + 2, r.top() - 5), Marker());
    }
    // A new number has a new width: measure it before it is laid out.
    if (!IsMeasured && painter && context)
        Measure(painter, container, context);
    MvText::Draw(painter, container, context);
}
