// The class table itself is generated with the classes (acoustic_classes.cpp).
#include "acoustic/acoustic_forms.h"
