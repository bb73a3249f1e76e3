// The class table itself is generated with the classes (elasticity_classes.cpp).
#include "elasticity/elasticity_forms.h"
