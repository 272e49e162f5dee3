#pragma once

#include "MvExeAttr.h"
#include "MvNamedObject.h"
#include "MvObject.h"
#include "MvPaper.h"
#include "MvReceivedData.h"
#include "MvReportAccess.h"

#include <QString>

#include <functional>
#include <memory>

class MvQtRapObjects;
class QIODevice;
class QPaintDevice;
class QPainter;

// What a run keeps with its report document while it lasts: the pipe
// channels. The run makes it; the document owns it and closes it after the
// exchange, before a failed run is logged, and when the document goes.
class MvReportChannels
{
public:
    virtual ~MvReportChannels();
    // Flushes and closes the script channel, then the client channel; closed
    // ones are skipped.
    virtual void Close() = 0;
};

// The report document: paper, executable attributes, named resources and the
// page objects of one report, and what a run needs beside them. It is the
// root object of a report file. A read for execution runs the report's data
// exchange after the executable attributes and before everything that may
// refer to received data.
class MvRaport : public MvObject, public MvReportAccess
{
public:
    // The exchange that a read for execution runs; it fills the received data.
    using DataExchange = std::function<bool(MvRaport& report)>;
    // What a run does with a received value of another class than the object
    // that refers to it (object, item, the id both carry).
    using TypeMismatchReport = std::function<void(MvRaport& report, MvObject* object,
                                                  MvObject* item, int id)>;

    MvRaport();
    // Works on a container it does not own (the canvas's).
    MvRaport(MvQtRapObjects* objects, const QString& reportPath, const QString& programPath);
    // Without a container; AttachObjects hands it one to own.
    MvRaport(const QString& reportPath, const QString& programPath);
    ~MvRaport() override;
    MvRaport(const MvRaport&) = delete;
    MvRaport& operator=(const MvRaport&) = delete;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Clear() override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeReport; }

    // Sets and owns the container when the document has none yet.
    void AttachObjects(std::unique_ptr<MvQtRapObjects> objects);
    MvQtRapObjects* GetObjects() const override { return m_pObjects; }
    bool OwnsObjects() const { return m_pOwnedObjects != nullptr; }

    // The layout pass after a load, on a device or on the printer's painter.
    bool LayoutOnDevice(MvObjectStream& stream, QPaintDevice* device);
    bool LayoutForPrint(MvObjectStream& stream, QPainter* painter);

    // Named resources.
    bool FindNamedObj(const QString& name, int type,
                      MvNamedObjectList::iterator& position) override;
    bool AddResourceOf(MvObject* object);
    void SortNamedObjs();

    // The data exchange of a read for execution: the one the run installed;
    // with none installed (null) the exchange receives nothing and succeeds.
    bool RunDataExchange();
    static void SetDataExchange(DataExchange exchange);
    // Hands a type mismatch to the report the run installed; with none the
    // object simply stays unbound.
    void ReportTypeMismatch(MvObject* object, MvObject* item, int id) override;
    static void SetTypeMismatchReport(TypeMismatchReport report);

    // The channels of the run, kept and closed by the document.
    MvReportChannels* GetChannels() const { return m_pChannels.get(); }
    void SetChannels(std::unique_ptr<MvReportChannels> channels);
    void CloseChannels();

    int GetExecuteOnLoad() const override { return m_ExecuteOnLoad; }
    void SetExecuteOnLoad(int flag) { m_ExecuteOnLoad = flag; }
    MvReceivedData& GetReceivedData() override { return m_ReceivedData; }
    MvExeAttr& GetExeAttr() override { return ExeAttr; }
    const QString& GetReportPath() const { return m_ReportPath; }
    // The report path as the bytes of a file name, which need not be UTF-8:
    // the ones given to SetReportFileName, else the report path's own.
    QByteArray GetReportFileName() const;
    void SetReportFileName(const QByteArray& name) { m_ReportFileName = name; }
    const QString& GetProgramPath() const { return m_ProgramPath; }

    // Public to the run driver, the diagnostics and the loaders.
    MvPaper Paper;
    MvExeAttr ExeAttr;
    QString m_ReportPath;
    QString m_ProgramPath;
    MvReceivedData m_ReceivedData;
    int m_ExecuteOnLoad = 0;
    MvNamedObjectList NamedObj;

private:
    bool LayoutObjects(MvObjectStream& stream, QPainter* painter);

    // Empty unless a program gave the bytes of the path it opened.
    QByteArray m_ReportFileName;

    std::unique_ptr<MvReportChannels> m_pChannels;
    // The container of its own, when it has one; m_pObjects is the one it
    // works on, its own or the canvas's.
    std::unique_ptr<MvQtRapObjects> m_pOwnedObjects;
    MvQtRapObjects* m_pObjects = nullptr;
};

// Writes a whole report file as the programs save it: the header, then the
// report with its container. False when anything could not be written.
bool WriteReportFile(MvRaport& report, QIODevice* device);
