// mvview: shows a report run with its data exchange, and prints it.

#include "MvPaginorProgram.h"
#include "MvRaport.h"
#include "MvRunDriver.h"
#include "MvViewerVariant.h"

int main(int argc, char** argv)
{
    // The viewer runs the reports it opens.
    MvRaport::SetDataExchange(RunReportDataExchange);
    MvViewerVariant viewer;
    return RunPaginorProgram(argc, argv, viewer);
}
