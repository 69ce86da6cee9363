/*
 * Default bodies: Wait only sleeps, and NotAvailable shows the missing feature as an error.
 */
#include "app/VexaWindows.h"

#include <chrono>
#include <thread>

void TVexaWindows::Wait(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TVexaWindows::NotAvailable(const std::string& what) {
  ShowError("Vexa", what + " is not available in this program.");
}
