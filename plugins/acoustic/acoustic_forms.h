#pragma once

#include "common/class_table.h"

namespace Acoustic
{

/// Every named class of the acoustic field: forms, essential conditions, material and derived
/// functions and norm forms, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Acoustic
