// vexa-monitor: the monitor without windows. Everything it does lives in
// the shared library (app/MonitorCommands.h), so tests reach the same code.
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/MonitorCommands.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One heap for every thread. The monitor's threads besides the engine's
  // allocate little (an input's lines, a save's buffers), and an arena of
  // their own each would keep its free memory from the others for the rest
  // of the run.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunMonitorCommand(argc > 0 ? argv[0] : "vexa-monitor", arguments, std::cout, std::cerr);
}
