#pragma once

#include "common/class_table.h"

namespace Richards
{

/// Every named form, essential condition, coefficient function and norm form of the Richards
/// plug-in, with its request and creator (generated from richards_classes.py).
const Kit::ClassTable& classTable();

} // namespace Richards
