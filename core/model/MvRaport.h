#pragma once

#include "MvExeAttr.h"
#include "MvObject.h"
#include "MvReceivedData.h"

// The report document. Only what reading objects needs so far: whether the
// report is read for execution, its parameters, and the data it received.
class MvRaport : public MvObject
{
public:
    int GetType() const override { return 15; }

    int GetExecuteOnLoad() const { return m_ExecuteOnLoad; }
    void SetExecuteOnLoad(int flag) { m_ExecuteOnLoad = flag; }
    MvReceivedData& GetReceivedData() { return m_ReceivedData; }
    MvExeAttr& GetExeAttr() { return m_ExeAttr; }

private:
    MvExeAttr m_ExeAttr;
    MvReceivedData m_ReceivedData;
    int m_ExecuteOnLoad = 0;
};
