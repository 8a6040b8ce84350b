// EventDescription: an event of a registered type, as design tools show it.
#pragma once

#include <string>

namespace brackenmoor::platform {

/// An event that a type raises, as design tools show it: its name and what it tells.
struct EventDescription {
  std::u16string name;         ///< The event's name.
  std::u16string description;  ///< What the event tells, for people to read.
};

}  // namespace brackenmoor::platform
