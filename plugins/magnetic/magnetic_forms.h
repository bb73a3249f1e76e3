#pragma once

#include "common/class_table.h"

namespace Magnetic
{

/// Every named class of the magnetic field: forms, essential conditions, material and derived
/// functions, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Magnetic
