#pragma once

#include "common/class_table.h"

namespace MagneticHeat
{

/// Every named form of the magnetic-to-heat coupling, with the requests that select it.
const Kit::ClassTable& classTable();

} // namespace MagneticHeat
