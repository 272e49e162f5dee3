#pragma once

#include "MvExeAttr.h"
#include "MvNamedObject.h"
#include "MvObject.h"
#include "MvPaper.h"
#include "MvReceivedData.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>

class MvCommunication;
class MvQtRapObjects;
class QIODevice;
class QPaintDevice;
class QPainter;

using MvNamedObjectList = std::list<MvNamedObject>;

// The report document: paper, executable attributes, named resources and the
// page objects of one report, and what a run needs beside them. It is the
// root object of a report file. A read for execution runs the report's data
// exchange after the executable attributes and before everything that may
// refer to received data.
class MvRaport : public MvObject
{
public:
    // The exchange that a read for execution runs; it fills the received data.
    using DataExchange = std::function<bool(MvRaport& report)>;

    MvRaport();
    // Works on a container it does not own (the canvas's).
    MvRaport(MvQtRapObjects* objects, const QString& reportPath, const QString& programPath);
    // Without a container; AttachObjects hands it one to own.
    MvRaport(const QString& reportPath, const QString& programPath);
    ~MvRaport() override;
    MvRaport(const MvRaport&) = delete;
    MvRaport& operator=(const MvRaport&) = delete;

    bool SetMember(MvObject* member, MvRaport* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Clear() override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return 15; }

    // Sets and owns the container when the document has none yet.
    void AttachObjects(std::unique_ptr<MvQtRapObjects> objects);
    MvQtRapObjects* GetObjects() const { return m_pObjects; }
    bool OwnsObjects() const { return m_pOwnedObjects != nullptr; }

    // The layout pass after a load, on a device or on the printer's painter.
    bool LayoutOnDevice(MvObjectStream& stream, QPaintDevice* device);
    bool LayoutForPrint(MvObjectStream& stream, QPainter* painter);

    // Named resources.
    bool FindNamedObj(const QString& name, int type, MvNamedObjectList::iterator& position);
    bool AddResourceOf(MvObject* object);
    void SortNamedObjs();

    // The data exchange of a read for execution: the run driver's, unless
    // another one is installed; with none installed (null) the exchange
    // receives nothing and succeeds.
    bool RunDataExchange();
    static void SetDataExchange(DataExchange exchange);
    // Flushes and deletes the script channel, then the client channel.
    void CloseChannels();

    int GetExecuteOnLoad() const { return m_ExecuteOnLoad; }
    void SetExecuteOnLoad(int flag) { m_ExecuteOnLoad = flag; }
    MvReceivedData& GetReceivedData() { return m_ReceivedData; }
    MvExeAttr& GetExeAttr() { return ExeAttr; }
    const QString& GetReportPath() const { return m_ReportPath; }
    const QString& GetProgramPath() const { return m_ProgramPath; }

    // Public to the run driver, the diagnostics and the loaders.
    MvPaper Paper;
    MvExeAttr ExeAttr;
    QString m_ReportPath;
    QString m_ProgramPath;
    MvReceivedData m_ReceivedData;
    int m_ExecuteOnLoad = 0;
    std::unique_ptr<MvCommunication> m_pClientChannel;
    std::unique_ptr<MvCommunication> m_pScriptChannel;
    MvNamedObjectList NamedObj;

private:
    bool LayoutObjects(MvObjectStream& stream, QPainter* painter);

    // The container of its own, when it has one; m_pObjects is the one it
    // works on, its own or the canvas's.
    std::unique_ptr<MvQtRapObjects> m_pOwnedObjects;
    MvQtRapObjects* m_pObjects = nullptr;
};

// Writes a whole report file as the programs save it: the header, then the
// report with its container. False when anything could not be written.
bool WriteReportFile(MvRaport& report, QIODevice* device);
