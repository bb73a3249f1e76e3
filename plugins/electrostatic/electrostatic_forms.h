#pragma once

#include "common/class_table.h"

namespace Electrostatic
{

/// Every named class of the electrostatic field: forms, essential conditions, material functions
/// and norm forms, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Electrostatic
