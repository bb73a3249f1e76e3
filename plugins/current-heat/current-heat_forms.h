#pragma once

#include "common/class_table.h"

namespace CurrentHeat
{

/// Every named form of the current-to-heat coupling, with the requests that select it.
const Kit::ClassTable& classTable();

} // namespace CurrentHeat
