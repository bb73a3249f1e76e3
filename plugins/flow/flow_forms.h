#pragma once

#include "common/class_table.h"

namespace Flow
{

/// Every named form, essential condition, coefficient function and norm form of the flow plug-in,
/// with its request and creator (generated from flow_classes.py).
const Kit::ClassTable& classTable();

} // namespace Flow
