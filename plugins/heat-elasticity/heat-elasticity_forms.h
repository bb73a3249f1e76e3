#pragma once

#include "common/class_table.h"

namespace HeatElasticity
{

/// Every named form of the heat-to-elasticity coupling, with the requests that select it.
const Kit::ClassTable& classTable();

} // namespace HeatElasticity
