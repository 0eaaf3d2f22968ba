// What the render reports when it cannot go on: a UserError of its own, in
// the terms of the plug-in and the render, never of an option.
#pragma once

#include "user_error.h"

namespace vstrender {

class RenderError : public UserError {
 public:
  using UserError::UserError;
};

}  // namespace vstrender
