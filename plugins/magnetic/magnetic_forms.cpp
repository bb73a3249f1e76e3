// The class table itself is generated with the classes (magnetic_classes.cpp).
#include "magnetic/magnetic_forms.h"
