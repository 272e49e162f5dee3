// mvview: shows a report run with its data exchange, and prints it.

#include "MvPaginorProgram.h"
#include "MvViewerVariant.h"

int main(int argc, char** argv)
{
    MvViewerVariant viewer;
    return RunPaginorProgram(argc, argv, viewer);
}
