#pragma once

#include "MvTypeCodes.h"

#include <QRect>
#include <QString>

#include <cstring>
#include <list>
#include <memory>
#include <typeinfo>

class MvObjectStream;
class MvReportAccess;
class MvQtRapObjects;
class MvRapObject;
class QPainter;

// Page objects in a list that owns them; positions survive inserts and removals.
using MvRapObjectList = std::list<std::unique_ptr<MvRapObject>>;

// Assigns the text unless both already are the same one (the same data,
// place in it and length, static texts included): an object made over again
// from the same original (the members of a repetition's rows) then spends
// nothing on its thirty-odd names.
inline void AssignText(QString& to, const QString& from)
{
    static_assert(sizeof(QString) == 2 * sizeof(void*) + sizeof(qsizetype));
    if (std::memcmp(&to, &from, sizeof(QString)) != 0)
        to = from;
}

// Root of every stored object: a member name, a reference id, and the virtual
// operations through which objects read, write, copy and lay themselves out.
// The order of the virtual operations is part of the design; keep it.
class MvObject
{
public:
    MvObject();
    MvObject(const MvObject& other) : m_Ref(other.m_Ref) { SetName(other.GetName()); }
    // Inline: every value member of every page object goes through it.
    MvObject& operator=(const MvObject& other)
    {
        if (m_pName || other.m_pName)
            SetName(other.GetName());
        m_Ref = other.m_Ref;
        return *this;
    }
    virtual ~MvObject();

    virtual bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember);
    virtual bool FromString(const QString& text);
    virtual bool Write(MvObjectStream& stream);
    virtual bool ReadBinary(MvObjectStream& stream);
    virtual void Clear();
    virtual bool ToString(QString& text) const;
    virtual void Assign(const MvObject& other);
    virtual bool WriteBinary(MvObjectStream& stream);
    virtual bool HasResource() const;
    virtual bool GetResourceName(QString& name) const;
    virtual bool SetResourceName(const QString& name);
    virtual bool WriteResource(MvObjectStream& stream);
    virtual bool ResourceReserved(int reserved);
    virtual bool LoadResource(MvReportAccess* report);
    virtual bool ReadResource(MvObjectStream& stream);
    virtual int GetType() const;
    virtual MvObject* Clone() const;
    virtual void BindToContainer(MvQtRapObjects* container, int index);
    virtual void MoveMoveableObjects(MvObjectStream* run, QPainter* painter, const int move[2],
                                     const int growth[2], const QRect& area, MvRapObject* except);
    // Pushes the movable page objects of a list that lie beyond the changed area.
    void MoveMoveableObjectsInList(MvRapObjectList& list, MvRapObjectList::iterator from,
                                   MvObjectStream* run, QPainter* painter, const int move[2],
                                   const int growth[2], const QRect& area, MvRapObject* except);
    // Each takes the objects it adds out of what it is given; what it leaves
    // there stays the caller's.
    virtual bool AddObjects(MvRapObjectList& objects);
    virtual bool AddObject(std::unique_ptr<MvRapObject>&& object);

    // The root's XML base part: pointer, Ref element, reference scans.
    bool WriteXML(MvObjectStream& stream);
    // Binds the object to the received data while a report is read for execution.
    bool ResolveRef(MvObjectStream& stream);

    const QString& GetName() const { return m_pName ? *m_pName : NoName(); }
    void SetName(const QString& name)
    {
        if (name.isNull())
            m_pName.reset();
        else if (m_pName)
            AssignText(*m_pName, name);
        else
            m_pName = std::make_unique<QString>(name);
    }
    int GetRef() const { return m_Ref; }
    void SetRef(int ref) { m_Ref = ref; }

private:
    static const QString& NoName();

    // Only received items, data sets and their members have names; the value
    // members of page objects, which a long run copies by the million, have
    // none, and a pointer instead of a string makes each of them 16 bytes
    // smaller. Null for a null name.
    std::unique_ptr<QString> m_pName;

protected:
    int m_Ref = -1;
};

// True when both objects are of exactly the same run-time class.
bool IsSameClass(const MvObject& a, const MvObject& b);

// Exact run-time class test: a subclass never passes for its base.
template <typename T>
T* ExactCast(MvObject* object)
{
    return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}
template <typename T>
const T* ExactCast(const MvObject* object)
{
    return object && typeid(*object) == typeid(T) ? static_cast<const T*>(object) : nullptr;
}
