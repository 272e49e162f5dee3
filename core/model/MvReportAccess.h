#pragma once

#include "MvNamedObject.h"

#include <QString>

class MvExeAttr;
class MvObject;
class MvQtRapObjects;
class MvReceivedData;

// What the objects read from a report need of the report document, which
// lives above them: whether it is read for execution, its executable
// attributes, what it received, its named resources and its object
// container. The report document implements it; the object stream hands it
// to every object it reads.
class MvReportAccess
{
public:
    // 1 while the report is read for execution.
    virtual int GetExecuteOnLoad() const = 0;
    virtual MvExeAttr& GetExeAttr() = 0;
    virtual MvReceivedData& GetReceivedData() = 0;
    virtual bool FindNamedObj(const QString& name, int type,
                              MvNamedObjectList::iterator& position) = 0;
    // The page objects' container, when the document has one.
    virtual MvQtRapObjects* GetObjects() const = 0;
    // A received value of another class than the object that refers to it,
    // by the id both carry.
    virtual void ReportTypeMismatch(MvObject* object, MvObject* item, int id) = 0;

protected:
    ~MvReportAccess() = default;
};
