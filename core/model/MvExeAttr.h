#pragma once

#include "MvObject.h"
#include "MvRaportParameter.h"
#include "MvValues.h"

#include <QString>

#include <list>

// Where a report's data comes from: the values of FromFile.
enum MvTransferMode {
    TransferModePipe = 0,         // document on standard input, answer on standard output
    TransferModeFile = 1,         // document from the report's data file
    TransferModeExportedFun = 2,  // no application data; a run treats it as TransferModeNothing
    TransferModeNothing = 3,      // no application data
};

// A report's executable attributes: data source, script, executed mark,
// copies, title and the list of report parameters.
class MvExeAttr : public MvObject
{
public:
    MvExeAttr();
    // Copy the attributes and parameters; the own name and Ref id stay.
    MvExeAttr(const MvExeAttr& other);
    MvExeAttr& operator=(const MvExeAttr& other);
    ~MvExeAttr() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeExeAttr; }

    // Look-ups; each sets the comparison key of parameters as it searches.
    bool ParameterIdByName(const QString& name, int& id);
    bool ParameterById(int id, MvRaportParameter*& parameter);
    QString ParameterName(int id);
    QString ParameterType(int id);
    QString ParameterDescription(int id);

    std::list<MvRaportParameter>& Parameters() { return m_Parameters; }
    const std::list<MvRaportParameter>& Parameters() const { return m_Parameters; }

    // Writes the text as UTF-8 as the file's whole contents (SaveFileContents);
    // false when it was not written whole.
    static bool WriteTextFile(const QString& path, const QString& text);

    // The designer's script file of a report: beside the report, whatever
    // ScrInSub says (the run's may lie in the report's sub-folder).
    QString ScriptFilePath(const QString& reportPath) const;
    // Rewrites that file with ScriptBefore when it exists; the designer never
    // creates one. False when it could not be written, or when ScrExt would
    // name another folder.
    bool WriteScriptFile(const QString& reportPath) const;

    MvString ExeSrcFile;
    MvString ScrExt;
    MvString ScriptBefore;
    MvBool Script;
    MvBool ScrInSub;
    MvBool DataInSub;
    MvBool IsExecuted;
    MvInt FromFile;
    MvString DataFile;
    MvString ReportName;
    MvString ReportDesc;
    MvInt NumCopies;
    MvInt InitialEditorSize;

private:
    bool WriteXMLForm(MvObjectStream& stream);
    void CopyMembers(const MvExeAttr& other);

    std::list<MvRaportParameter> m_Parameters;
};
