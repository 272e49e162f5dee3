#pragma once

#include "MvRaport.h"

#include <memory>

class MvCommunication;

// The pipe channels of one report's run, kept by its document: to the
// starting program (the child side, pipe mode only) and to the script
// interpreter. Both are made by the run driver.
class MvRunChannels : public MvReportChannels
{
public:
    MvRunChannels();
    ~MvRunChannels() override;

    // The channels of the report's run; the first call gives the document
    // an empty pair.
    static MvRunChannels& Of(MvRaport& report);

    void Close() override;

    std::unique_ptr<MvCommunication> client;
    std::unique_ptr<MvCommunication> script;
};
