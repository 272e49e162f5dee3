#pragma once

#include "MvObject.h"
#include "MvValues.h"

#include <QString>

#include <list>

// One named embedded resource of a report: the resource's name, the type
// code of the object that carries it, and that object, either pointed to (a
// page object about to be written) or owned (read from a file).
class MvNamedObject : public MvObject
{
public:
    MvNamedObject();
    // The key of a search by name and type: no object.
    MvNamedObject(const QString& name, int type);
    // Points to an object's resource without owning it.
    explicit MvNamedObject(MvObject* object);
    MvNamedObject(const MvNamedObject& other);
    MvNamedObject& operator=(const MvNamedObject& other);
    ~MvNamedObject() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeNamedObject; }
    MvObject* Clone() const override { return new MvNamedObject(*this); }

    MvObject* GetObject() const { return m_Object; }
    bool OwnsObject() const { return m_Owns; }

    MvInt NamedObjType;
    MvString NamedObjName;

private:
    void DeleteOwnedObject();
    void CopyFrom(const MvNamedObject& other);

    MvObject* m_Object = nullptr;
    bool m_Owns = true;
};

using MvNamedObjectList = std::list<MvNamedObject>;
