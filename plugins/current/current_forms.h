#pragma once

#include "common/class_table.h"

namespace Current
{

/// Every named class of the current field: forms, essential conditions, the material function
/// and norm forms, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Current
