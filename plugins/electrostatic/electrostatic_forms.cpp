// The class table itself is generated with the classes (electrostatic_classes.cpp).
#include "electrostatic/electrostatic_forms.h"
