// The test programs of the report engine start the way the report programs
// do: with the type registry filled and the run handed down to the document.
#include "MvRunDriver.h"
#include "MvTypeTable.h"

#include <gtest/gtest.h>

namespace {

class EngineSetUp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InitTypeRegistry();
        InstallReportRun();
    }
};

// Registered while the program starts, before the shared main runs the
// tests; that main also serves the platform tests, which have no engine.
[[maybe_unused]] ::testing::Environment* const g_EngineSetUp =
    ::testing::AddGlobalTestEnvironment(new EngineSetUp);

}  // namespace
