// vexa: the desktop program. Everything it does lives in the libraries
// (ui/desktop/DesktopMain.h), so the tests reach the same code.
#include "ui/desktop/DesktopMain.h"

int main(int argc, char** argv) {
  return RunDesktopProgram(argc, argv);
}
