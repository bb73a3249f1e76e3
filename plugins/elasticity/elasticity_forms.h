#pragma once

#include "common/class_table.h"

namespace Elasticity
{

/// Every named form, essential condition and coefficient function of the elasticity plug-in, with
/// its request and creator (generated from elasticity_classes.py).
const Kit::ClassTable& classTable();

} // namespace Elasticity
