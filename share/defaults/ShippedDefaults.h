// The default profiles and file-type aliases the program ships (as
// share/vexa/Default.Profiles and share/vexa/Default.FileTypes), built
// here from readable tables so that the shipped files are exactly what the
// program's own writer makes of them. To change them, edit the tables in
// ShippedDefaults.cpp and run
//   VEXA_WRITE_SHIPPED_DEFAULTS=1 ctest --preset dev -R ShippedDefaults
// which rewrites the files; without the variable that test fails while the
// files and the tables differ.
#pragma once

#include "classify/Aliases.h"
#include "classify/Profiles.h"

TAdvRef<TProfiles> ShippedProfiles();
TAdvRef<TFileTypes> ShippedFileTypes();
