#pragma once

#include "common/class_table.h"

namespace FlowHeat
{

/// Every named form of the flow-to-heat coupling, with the requests that select it.
const Kit::ClassTable& classTable();

} // namespace FlowHeat
