// The class table itself is generated with the classes (rf_tm_classes.cpp).
#include "rf_tm/rf_tm_forms.h"
