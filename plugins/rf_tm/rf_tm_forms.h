#pragma once

#include "common/class_table.h"

namespace Rf_tm
{

/// Every named class of the RF TM field: forms, essential conditions, material functions and
/// norm forms, with the requests that select them.
const Kit::ClassTable& classTable();

} // namespace Rf_tm
