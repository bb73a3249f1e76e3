#pragma once

// The interpreter's headers, safe to include after Qt's: Qt's "slots" keyword macro would
// otherwise rewrite a member name inside them.
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#include <frameobject.h>
#pragma pop_macro("slots")
