// mvedit: designs reports on their page and saves them for mvexe and mvview.

#include "MvEditorVariant.h"
#include "MvPaginorProgram.h"

int main(int argc, char** argv)
{
    MvEditorVariant editor;
    return RunPaginorProgram(argc, argv, editor);
}
