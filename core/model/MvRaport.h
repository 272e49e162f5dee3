#pragma once

#include "MvObject.h"
#include "MvReceivedData.h"

// The report document. Only what reading objects needs so far: whether the
// report is read for execution, and the data it received.
class MvRaport : public MvObject
{
public:
    int GetType() const override { return 15; }

    int GetExecuteOnLoad() const { return m_ExecuteOnLoad; }
    void SetExecuteOnLoad(int flag) { m_ExecuteOnLoad = flag; }
    MvReceivedData& GetReceivedData() { return m_ReceivedData; }

private:
    MvReceivedData m_ReceivedData;
    int m_ExecuteOnLoad = 0;
};
