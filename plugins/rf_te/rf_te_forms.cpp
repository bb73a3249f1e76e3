// The class table itself is generated with the classes (rf_te_classes.cpp).
#include "rf_te/rf_te_forms.h"
