// The desktop program's entry, without Qt in sight: tools/vexa calls it.
#pragma once

// Makes the QApplication on the arguments and runs the program (see
// DesktopProgram.h); returns its exit status.
int RunDesktopProgram(int argc, char** argv);
