// libFuzzer entry: one input per call.
#include "MvFuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    InitFuzzEnvironment((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzScriptAnswer(data, size);
}
