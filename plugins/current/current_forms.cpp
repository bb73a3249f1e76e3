// The class table itself is generated with the classes (current_classes.cpp).
#include "current/current_forms.h"
