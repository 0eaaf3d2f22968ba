// The errors that vstrender reports to its user: a single line that names the
// file or option at fault. main prints it and exits with 1, or with 2 for a
// UsageError, a command line that asks for something vstrender cannot do.
#pragma once

#include <stdexcept>
#include <string>

namespace vstrender {

class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

class UsageError : public UserError {
 public:
  explicit UsageError(const std::string& message) : UserError(message) {}
};

}  // namespace vstrender
