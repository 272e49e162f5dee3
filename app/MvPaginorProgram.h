#pragma once

class MvProgramVariant;

// The main of mvview and mvedit: the application, the type registry, the
// main window with the program's variant, the report named by the only
// argument, the window maximised and the event loop. Returns the loop's exit
// code.
int RunPaginorProgram(int argc, char** argv, MvProgramVariant& variant);
