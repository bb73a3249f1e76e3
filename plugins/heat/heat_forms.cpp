// The class table itself is generated with the classes (heat_classes.cpp).
#include "heat/heat_forms.h"
