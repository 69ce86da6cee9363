// The text an error shows the user: the bare message of the library's own
// errors (EAdvanced, without the class and operation), the message of any
// other exception.
#pragma once

#include <exception>
#include <string>

std::string ErrorText(const std::exception& error);
