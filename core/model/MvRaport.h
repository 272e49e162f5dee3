#pragma once

#include "MvCommunication.h"
#include "MvExeAttr.h"
#include "MvObject.h"
#include "MvReceivedData.h"

#include <QString>

// The report document. Only what reading objects and a run need so far:
// whether the report is read for execution, its parameters, the data it
// received, its paths and its two channels.
class MvRaport : public MvObject
{
public:
    ~MvRaport() override { CloseChannels(); }
    int GetType() const override { return 15; }

    int GetExecuteOnLoad() const { return m_ExecuteOnLoad; }
    void SetExecuteOnLoad(int flag) { m_ExecuteOnLoad = flag; }
    MvReceivedData& GetReceivedData() { return m_ReceivedData; }
    MvExeAttr& GetExeAttr() { return m_ExeAttr; }
    const QString& GetReportPath() const { return m_ReportPath; }
    const QString& GetProgramPath() const { return m_ProgramPath; }

    // Flushes and deletes the script channel, then the client channel.
    void CloseChannels()
    {
        for (MvCommunication** channel : {&m_pScriptChannel, &m_pClientChannel}) {
            if (*channel)
                (*channel)->Flush();
            delete *channel;
            *channel = nullptr;
        }
    }

    QString m_ReportPath;
    QString m_ProgramPath;
    MvCommunication* m_pClientChannel = nullptr;
    MvCommunication* m_pScriptChannel = nullptr;

private:
    MvExeAttr m_ExeAttr;
    MvReceivedData m_ReceivedData;
    int m_ExecuteOnLoad = 0;
};
