#include "MvRunDiagnostics.h"

void ReportTypeMismatch(MvRaport*, MvObject*, MvObject*, int)
{
}
