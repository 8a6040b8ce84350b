// PropertyDescriptor: the description of a property of a component, as data binding and design
// tools see it. Declared here for the signatures that name it.
#pragma once

namespace brackenmoor::platform {

/// The description of one property of a component.
class PropertyDescriptor;

}  // namespace brackenmoor::platform
