#pragma once

#include "common/class_table.h"

namespace Rf_te
{

/// Every named class of the RF TE field: forms, essential conditions, material functions and
/// norm forms, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Rf_te
