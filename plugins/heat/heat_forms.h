#pragma once

#include "common/class_table.h"

namespace Heat
{

/// Every named class of the heat field: forms, essential conditions and material functions, with
/// the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Heat
