/*
 * Picks an error's user-facing text: an EAdvanced's bare message, otherwise what().
 */
#include "core/ErrorTexts.h"

#include "core/AdvObjects.h"

std::string ErrorText(const std::exception& error) {
  if (const auto* advanced = dynamic_cast<const EAdvanced*>(&error)) return advanced->BareMessage();
  return error.what();
}
