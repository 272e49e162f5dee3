/*
 * Holds a page's objects in one linked list, grouped as header, footer and body, together with the
 * fonts they use, and reads and writes both. m_FooterStart and m_BodyStart mark where the groups
 * begin; insertion and band lookups rely on them, so a change to the list has to adjust or
 * recompute them. Objects are moved by relinking list nodes, which keeps iterators to them valid.
 * A member is tied to its repeating container by name only: its ComplexParent equals the
 * container's ComplexName, and a container that writes a resource carries its members, so the list
 * skips them when it is written.
 */
#include "MvQtRapObjects.h"

#include "MvComplex.h"
#include "MvHelpers.h"
#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvRepetitionRecords.h"
#include "MvTypeRegistry.h"

#include <QBuffer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool Contains(const QRect& rect, const QPoint& point)
{
    // All four edges count as inside, so a rectangle whose left and right are equal can still be
    // hit.
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top()
           && point.y() <= rect.bottom();
}

bool StrictlyInside(const QRect& inner, const QRect& outer)
{
    // A rectangle that only touches the outer edge does not count: with outer.left() at 10,
    // inner.left() must be at least 11.
    return outer.left() < inner.left() && inner.right() < outer.right() && outer.top() < inner.top()
           && inner.bottom() < outer.bottom();
}

// a goes before b only when every field of a is smaller than b's.
bool FontBefore(const MvFontAttr& a, const MvFontAttr& b)
{
    return a.Color.r.value < b.Color.r.value && a.Color.g.value < b.Color.g.value
           && a.Color.b.value < b.Color.b.value && a.BgColor.r.value < b.BgColor.r.value
           && a.BgColor.g.value < b.BgColor.g.value && a.BgColor.b.value < b.BgColor.b.value
           && a.FontSize.value < b.FontSize.value && a.Aligin.value < b.Aligin.value
           && a.Rotation.value < b.Rotation.value && a.FontName.value < b.FontName.value
           && a.FontStyle.value < b.FontStyle.value;
}

// Writes one object into a throw-away listing in a scan mode.
bool ScanObject(MvRapObject* object, MvQtRapObjects* container, int mode, int id)
{
    // The written bytes are dropped with the buffer. What counts is the effect of the mode on the
    // stream while the object passes through it, and the result flag read at the end.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, container);
    stream.SetMode(mode);
    stream.SetSearchedId(id);
    object->Write(stream);
    return stream.GetResult();
}

// A member whose container is gone is written as a plain object; the object
// itself keeps its parent name.
class PlainWhileWritten
{
public:
    PlainWhileWritten(MvRapObject& object, bool stray) : m_Object(object), m_bStray(stray)
    {
        // The name is put back by the destructor, so it returns however the scope is left. The
        // instance must live until the object has been written.
        if (m_bStray)
            m_Parent = std::exchange(object.ComplexParent.value, QStringLiteral(""));
    }
    ~PlainWhileWritten()
    {
        if (m_bStray)
            m_Object.ComplexParent.value = m_Parent;
    }
    PlainWhileWritten(const PlainWhileWritten&) = delete;
    PlainWhileWritten& operator=(const PlainWhileWritten&) = delete;

private:
    MvRapObject& m_Object;
    bool m_bStray;
    QString m_Parent;
};

}  // namespace

MvQtRapObjects::MvQtRapObjects()
    : m_Cursor(m_Objects.end()), m_FooterStart(m_Objects.end()), m_BodyStart(m_Objects.end())
{
}

MvQtRapObjects::~MvQtRapObjects() { Clear(); }

void MvQtRapObjects::Clear()
{
    // Clearing destroys the nodes the three iterators may point to, so they are reset to the end
    // right away.
    m_Objects.clear();
    m_Fonts.clear();
    m_Cursor = m_FooterStart = m_BodyStart = m_Objects.end();
}

bool MvQtRapObjects::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!MvObject::SetMember(member, report, deleteMember) || !member)
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Ref"))
        return true;
    if (name == QLatin1String("obj")) {
        auto* object = dynamic_cast<MvRapObject*>(member);
        if (!object)
            return false;
        // The list owns the object from here on. Setting deleteMember to false tells the caller
        // so; otherwise the object would be deleted twice.
        AppendObject(std::unique_ptr<MvRapObject>(object));
        if (deleteMember)
            *deleteMember = false;
        return true;
    }
    if (name == QLatin1String("font")) {
        const MvFontAttr* font = ExactCast<MvFontAttr>(member);
        if (!font)
            return false;
        // The font is stored as a copy, so the caller keeps the member and deleteMember stays
        // untouched.
        m_Fonts.push_back(*font);
        return true;
    }
    return false;
}

bool MvQtRapObjects::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvQtRapObjects", *this, [&] {
        for (MvFontAttr& font : m_Fonts)
            WriteMemberXML(stream, "font", font);
        // Members of repeating containers travel inside their container.
        const ContainerIndex containers = IndexContainers();
        // The index is built once, before the loop, which saves a scan of the whole list for each
        // object. An empty or unknown parent name gives a null container unless a container is
        // indexed under it.
        for (const auto& object : m_Objects) {
            const MvComplex* container = containers.value(object->ComplexParent.value);
            if (IsHeldBy(*object, container))
                continue;
            PlainWhileWritten plain(*object, object->IsMember() && !container);
            WriteMemberXML(stream, "obj", *object);
        }
    });
}

bool MvQtRapObjects::WriteBinary(MvObjectStream& stream)
{
    if (!MvObject::WriteBinary(stream))
        return false;
    stream << int32_t(m_Fonts.size());
    for (MvFontAttr& font : m_Fonts)
        font.Write(stream);
    const ContainerIndex containers = IndexContainers();
    // The binary form has three sections in this order, each a count followed by its objects.
    // ReadBinary expects the same order.
    for (int band : {BandHeader, BandFooter, BandBody}) {
        auto inSection = [&](const std::unique_ptr<MvRapObject>& o) {
            return o->Localization.value == band
                   && !IsHeldBy(*o, containers.value(o->ComplexParent.value));
        };
        // The count and the loop below use the same test. If they differed, the reader would take
        // object bytes for a count or the other way round.
        stream << int32_t(std::count_if(m_Objects.begin(), m_Objects.end(), inSection));
        for (const auto& object : m_Objects) {
            if (!inSection(object))
                continue;
            // The type byte comes before the object because the reader needs it to create the
            // right class before that class can read its own data.
            stream << uint8_t(object->GetType());
            PlainWhileWritten plain(*object, object->IsMember()
                                                 && !containers.contains(object->ComplexParent.value));
            object->Write(stream);
        }
    }
    return stream.Ok();
}

bool MvQtRapObjects::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    ResolveRef(stream);

    int32_t fontCount = 0;
    stream >> fontCount;
    // Every entry takes at least one byte: a count beyond the data is corrupt.
    if (!stream.Ok() || fontCount < 0 || !stream.CanRead(fontCount))
        return false;
    for (int32_t i = 0; i < fontCount; ++i) {
        MvFontAttr font;
        if (!font.ReadBinary(stream) || !stream.Ok())
            return false;
        m_Fonts.push_back(font);
    }

    m_FooterStart = m_BodyStart = m_Objects.end();
    bool ok = true;
    for (int band = BandHeader; ok && band <= BandBody; ++band) {
        int32_t count = 0;
        stream >> count;
        // A type byte and a base part at least per object.
        if (!stream.Ok() || count < 0 || !stream.CanRead(qint64(count) * 2)) {
            ok = false;
            break;
        }
        for (int32_t i = 0; ok && i < count; ++i) {
            uint8_t type = 0;
            stream >> type;
            std::unique_ptr<MvObject> created(stream.Ok() ? CreateObject(type) : nullptr);
            auto* object = dynamic_cast<MvRapObject*>(created.get());
            if (!object) {
                ok = false;
                break;
            }
            // Owned before it is read: a read that ends the run leaves nothing behind.
            created.release();
            m_Objects.emplace_back(object);
            // An object that refused its bytes (a count beyond the data) may
            // leave the stream sound; the file is still cut or corrupt.
            ok = object->ReadBinary(stream) && stream.Ok();
        }
    }
    // Members come in behind their container, and a member may lie in
    // another band than its container: the list is put back into band order
    // (stable, so each band keeps its painting order).
    m_Objects.sort([](const auto& a, const auto& b) {
        return a->Localization.value < b->Localization.value;
    });
    // The starts are recomputed even after a failed read, so they match the objects that did come
    // in.
    RecomputeStarts();
    return ok;
}

// Relies on the list being in band order. With header, header, body, both starts point to the
// third object, which makes the footer group empty; with header objects only, both are the end.
void MvQtRapObjects::RecomputeStarts()
{
    m_FooterStart = std::find_if(m_Objects.begin(), m_Objects.end(), [](const auto& o) {
        return o->Localization.value != BandHeader;
    });
    m_BodyStart = std::find_if(m_Objects.begin(), m_Objects.end(),
                               [](const auto& o) { return o->Localization.value == BandBody; });
}

void MvQtRapObjects::MoveMoveableObjects(MvObjectStream* run, QPainter* painter, const int move[2],
                                         const int growth[2], const QRect& area,
                                         MvRapObject* except)
{
    MoveMoveableObjectsInList(m_Objects, m_Objects.begin(), run, painter, move, growth, area,
                              except);
    if (move[0] == 0 && move[1] == 0 && growth[0] == 0 && growth[1] == 0)
        return;
    // Repetitions kept as records move as their page objects would.
    for (MvRapObject* object : ObjectPointers(m_Objects)) {
        // The cast gives null for objects of other types, and the loop condition then ends the
        // loop at once.
        auto* records = ExactCast<MvRepetitionRecords>(object);
        for (size_t i = 0; records && i < records->Count(); ++i) {
            const MvComplex* held = records->HeldObject(i);
            // Skips the record whose held object is the one to be left out, and records whose
            // mount value is not 1.
            if ((held && held == except) || records->MountAt(i) != 1)
                continue;
            const QPoint shift = MovableShift(records->Left(i), records->Top(i), records->Right(i),
                                              records->Bottom(i), move, area);
            records->MoveBy(i, shift.x(), shift.y(), false);
        }
    }
}

// Appends at the very end whatever the object's band is, and leaves the band starts as they were.
// RecomputeStarts brings them up to date once the list is in band order. A null object is ignored.
void MvQtRapObjects::AppendObject(std::unique_ptr<MvRapObject> object)
{
    if (object)
        m_Objects.push_back(std::move(object));
}

// Finds the spot behind the last object of a band. An empty header or footer group gives false,
// while the body always accepts. For an unknown band the result is true but place is not set, so
// unknownBand must be checked before place is used.
bool MvQtRapObjects::InsertPlace(int band, MvRapObjectList::iterator& place, bool& unknownBand) const
{
    unknownBand = false;
    switch (band) {
    case BandHeader:
        if (HeaderGroupEmpty())
            return false;
        place = m_FooterStart;
        return true;
    case BandFooter:
        if (FooterGroupEmpty())
            return false;
        place = m_BodyStart;
        return true;
    case BandBody:
        place = const_cast<MvRapObjectList&>(m_Objects).end();
        return true;
    default:
        unknownBand = true;
        return true;
    }
}

bool MvQtRapObjects::AddObject(std::unique_ptr<MvRapObject>&& object)
{
    if (!object)
        return false;
    MvRapObjectList one;
    one.push_back(std::move(object));
    const bool added = AddObjects(one);
    // Whatever AddObjects did not take is handed back, so the caller still owns the object after a
    // refusal. The same happens for an unknown band, where the return value is true.
    if (!one.empty())
        object = std::move(one.front());
    return added;
}

bool MvQtRapObjects::AddObjects(MvRapObjectList& objects)
{
    if (objects.empty())
        return true;
    // The first object's band decides for all of them.
    const int band = objects.front()->Localization.value;
    MvRapObjectList::iterator place;
    bool unknownBand = false;
    if (!InsertPlace(band, place, unknownBand))
        return false;
    if (unknownBand)
        return true;
    // Both tests must be made before the splice. The end iterator stays the end when objects are
    // linked in before it, so a start that was at the end would not move to the new objects by
    // itself.
    const bool bodyWasEmpty = m_BodyStart == m_Objects.end();
    const bool footerAtEnd = m_FooterStart == m_Objects.end();
    const MvRapObjectList::iterator first = objects.begin();
    // Relinked, not copied: the new objects keep their nodes.
    m_Objects.splice(place, objects);
    if (band == BandBody) {
        if (bodyWasEmpty)
            m_BodyStart = first;
        // The footer start is the first object past the header, so it also
        // moves when there were neither footer nor body objects.
        if (footerAtEnd)
            m_FooterStart = first;
    }
    return true;
}

std::unique_ptr<MvRapObject> MvQtRapObjects::RemoveObject(MvRapObject* object, bool keepMembers)
{
    auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
                           [object](const auto& o) { return o.get() == object; });
    // The null test matters even after a match, since a null pointer would equal an empty list
    // entry.
    if (!object || it == m_Objects.end())
        return nullptr;
    // Without this, the members would go on naming a container that is no longer in the list.
    // keepMembers leaves the names alone.
    if (object->IsComplex() && !keepMembers)
        ClearComplexParent(object->ComplexName.value);
    // Moves each iterator off the node before it is erased. When the only footer object goes,
    // m_FooterStart steps to m_BodyStart, which is how an empty footer group looks.
    for (MvRapObjectList::iterator* start : {&m_FooterStart, &m_BodyStart, &m_Cursor})
        if (*start == it)
            ++*start;
    std::unique_ptr<MvRapObject> removed = std::move(*it);
    m_Objects.erase(it);
    return removed;
}

// Unlike AddObjects, this also fills an empty header or footer. On false the object has not been
// moved from and still belongs to the caller.
bool MvQtRapObjects::AddToBand(std::unique_ptr<MvRapObject>&& object)
{
    if (!object)
        return false;
    const int band = object->Localization.value;
    if (band != BandHeader && band != BandFooter && band != BandBody)
        return false;
    m_Objects.insert(BandEnd(band), std::move(object));
    RecomputeStarts();
    return true;
}

bool MvQtRapObjects::AllInBands() const
{
    return std::all_of(m_Objects.begin(), m_Objects.end(), [](const auto& o) {
        const int band = o->Localization.value;
        return band == BandHeader || band == BandFooter || band == BandBody;
    });
}

// Moves an object to the given place among the other objects of its band; a negative place, or one
// past the last, means the band's end. With A, B, C and place 1 for A, A itself is skipped, B
// counts as 0 and C as 1, so A goes before C and the order becomes B, A, C.
void MvQtRapObjects::RegroupObject(MvRapObject* object, int place)
{
    auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
                           [object](const auto& o) { return o.get() == object; });
    if (it == m_Objects.end())
        return;
    // Where the object's band ends, the object itself left out.
    const int band = object->Localization.value;
    // The header ends at the first object of another band, the footer at the first body object,
    // and the body at the end of the list.
    const auto groupEnd = std::find_if(m_Objects.begin(), m_Objects.end(), [&](const auto& o) {
        if (o.get() == object)
            return false;
        const int b = o->Localization.value;
        return band == BandHeader ? b != BandHeader : band == BandFooter ? b == BandBody : false;
    });
    auto target = groupEnd;
    int index = 0;
    for (auto o = m_Objects.begin(); place >= 0 && o != groupEnd; ++o) {
        if (o->get() == object || (*o)->Localization.value != band)
            continue;
        if (index++ == place) {
            target = o;
            break;
        }
    }
    MoveObjectBefore(it, target);
}

// Counts the objects of the same band that come before this one, the same numbering RegroupObject
// uses, so passing the result back leaves the order unchanged. An object not in the list gives -1.
int MvQtRapObjects::PlaceInBand(const MvRapObject* object) const
{
    if (!object)
        return -1;
    int index = 0;
    for (const auto& o : m_Objects) {
        if (o.get() == object)
            return index;
        if (o->Localization.value == object->Localization.value)
            ++index;
    }
    return -1;
}

void MvQtRapObjects::MoveObjectBefore(MvRapObjectList::iterator object, MvRapObjectList::iterator place)
{
    if (object == place)
        return;
    m_Objects.splice(place, m_Objects, object);
    // The moved object may have been the first of its group, or may have become it, so the starts
    // are searched again.
    RecomputeStarts();
}

MvRapObjectList::iterator MvQtRapObjects::BandBegin(int band)
{
    switch (band) {
    case BandHeader: return m_Objects.begin();
    case BandFooter: return m_FooterStart;
    default: return m_BodyStart;
    }
}

MvRapObjectList::iterator MvQtRapObjects::BandEnd(int band)
{
    switch (band) {
    case BandHeader: return m_FooterStart;
    case BandFooter: return m_BodyStart;
    default: return m_Objects.end();
    }
}

bool MvQtRapObjects::HasObject(const MvRapObject* object) const
{
    return object && std::any_of(m_Objects.begin(), m_Objects.end(),
                                 [object](const auto& o) { return o.get() == object; });
}

bool MvQtRapObjects::FindObjectAt(const QPoint& point, int band, MvRapObjectList::iterator& position)
{
    auto hits = [&](const MvRapObject& o) {
        return o.Localization.value == band && Contains(HitRect(o), point);
    };
    // Ordinary objects first: a repeating container is hit only where no
    // other object lies.
    for (bool containers : {false, true}) {
        // Walks backwards, so of several overlapping objects the one painted last, which lies on
        // top, is found first.
        for (auto it = m_Objects.end(); it != m_Objects.begin();) {
            --it;
            if ((containers || !(*it)->IsComplex()) && hits(**it)) {
                position = it;
                return true;
            }
        }
    }
    return false;
}

void MvQtRapObjects::MoveAllBy(int dx, int dy)
{
    for (const auto& object : m_Objects)
        ChangeRectWithinRange(object->Pos, dx, dy, 0, 0);
}

bool MvQtRapObjects::FindByComplexName(const QString& name, MvRapObjectList::iterator& position)
{
    // An empty name would otherwise match the first object that has no complex name.
    if (name.isEmpty())
        return false;
    auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
                           [&](const auto& o) { return o->ComplexName.value == name; });
    if (it == m_Objects.end())
        return false;
    position = it;
    return true;
}

bool MvQtRapObjects::ComplexNameExists(const QString& name) const
{
    return !name.isEmpty()
           && std::any_of(m_Objects.begin(), m_Objects.end(),
                          [&](const auto& o) { return o->ComplexName.value == name; });
}

// Returns the first matching container in list order. The member itself is left out, so an object
// whose two names are equal does not become its own container.
const MvComplex* MvQtRapObjects::ContainerOf(const MvRapObject& member) const
{
    if (!member.IsMember())
        return nullptr;
    for (const auto& object : m_Objects) {
        auto* complex = dynamic_cast<const MvComplex*>(object.get());
        if (complex && complex != &member && complex->ComplexName.value == member.ComplexParent.value)
            return complex;
    }
    return nullptr;
}

MvQtRapObjects::ContainerIndex MvQtRapObjects::IndexContainers() const
{
    ContainerIndex index;
    // Keeps the first container of a duplicate name, in line with ContainerOf. The object itself
    // is not left out here, which is why IsHeldBy compares the two pointers.
    for (const auto& object : m_Objects)
        if (auto* complex = dynamic_cast<const MvComplex*>(object.get());
            complex && complex->IsComplex() && !index.contains(complex->ComplexName.value))
            index.insert(complex->ComplexName.value, complex);
    return index;
}

bool MvQtRapObjects::IsHeldBy(const MvRapObject& object, const MvComplex* container)
{
    // A container inside another one writes no resource of its own.
    return object.IsMember() && container && container != &object && container->HasResource();
}

bool MvQtRapObjects::IsStray(const MvRapObject& object) const
{
    return object.IsMember() && !ContainerOf(object);
}

bool MvQtRapObjects::IsHeldByContainer(const MvRapObject& object) const
{
    return IsHeldBy(object, ContainerOf(object));
}

// Clears the parent name for good, while PlainWhileWritten hides it only during a write.
void MvQtRapObjects::DetachStrays()
{
    for (const auto& object : m_Objects)
        if (IsStray(*object))
            object->ComplexParent.value = QStringLiteral("");
}

void MvQtRapObjects::ClearComplexParent(const QString& name)
{
    for (const auto& object : m_Objects)
        if (object->ComplexParent.value == name)
            object->ComplexParent.value = QStringLiteral("");
}

// The rectangle is normalized first, so one drawn from right to left can be hit too. Thin ones are
// then widened, so that a line can be picked with the mouse.
QRect MvQtRapObjects::HitRect(const MvRapObject& object)
{
    QRect rect = NormalizeRect(object.Pos.ToQRect());
    WidenThinRect(rect);
    return rect;
}

bool MvQtRapObjects::IsObjectAt(const QPoint& point, int band) const
{
    return std::any_of(m_Objects.begin(), m_Objects.end(), [&](const auto& o) {
        return o->Localization.value == band && Contains(HitRect(*o), point);
    });
}

// Adds to the selection without clearing it, so earlier entries stay. The return value speaks only
// of this call.
bool MvQtRapObjects::SelectObjectsInRect(const QRect& rect, int band, MvSelectionList& selection)
{
    bool any = false;
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it) {
        if ((*it)->Localization.value == band && StrictlyInside(HitRect(**it), rect)) {
            selection.push_back(MvSelectionEntry{it, QRect()});
            any = true;
        }
    }
    return any;
}

bool MvQtRapObjects::IsParameterReferenced(int id)
{
    for (const auto& object : m_Objects) {
        // The object's own reference is compared first, which saves the scan. A false result from
        // the scan means the id was met somewhere inside the object.
        if (object->GetRef() == id || !ScanObject(object.get(), this, MvObjectStream::RefTest, id))
            return true;
    }
    return false;
}

void MvQtRapObjects::RemoveParameterReferences(int id)
{
    for (const auto& object : m_Objects) {
        if (object->GetRef() == id)
            object->SetRef(-1);
        // Here the scan is run for its effect on the references inside the object, so its result
        // is not needed.
        ScanObject(object.get(), this, MvObjectStream::RefClear, id);
    }
}

MvFontList::iterator MvQtRapObjects::FindFont(const MvFontAttr& font)
{
    return std::find(m_Fonts.begin(), m_Fonts.end(), font);
}

MvFontList::iterator MvQtRapObjects::FindOrAddFont(const MvFontAttr& font, bool* added)
{
    auto it = FindFont(font);
    if (it != m_Fonts.end()) {
        if (added)
            *added = false;
        return it;
    }
    m_Fonts.push_back(font);
    // The iterator is taken before sorting, because afterwards the new font may no longer be the
    // last one.
    it = std::prev(m_Fonts.end());
    if (added)
        *added = true;
    // Relinking keeps the new entry's iterator valid.
    MergeSortList(m_Fonts, FontBefore);
    return it;
}

// A font that is not in the list gives 0, the same as the first entry, so the result does not tell
// whether the font was found.
int MvQtRapObjects::IndexOfFont(const MvFontAttr& font) const
{
    int index = 0;
    for (const MvFontAttr& entry : m_Fonts) {
        if (entry == font)
            return index;
        ++index;
    }
    return 0;
}

// An index out of range falls back to the first font. In an empty list that is the end iterator,
// which must not be dereferenced.
MvFontList::iterator MvQtRapObjects::FontAt(int index)
{
    if (index < 0 || index >= int(m_Fonts.size()))
        return m_Fonts.begin();
    return std::next(m_Fonts.begin(), index);
}

