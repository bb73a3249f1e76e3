# Support code of the application's scripts, run once when the interpreter starts.

# Expressions use the mathematical functions and constants by their plain names (sin, exp, pi).
from math import *

import zarvo2d


def zarvo2d_material_eval(keys):
    """The values of zarvo2d_material (defined by the material dialogs) at the points keys."""
    return [zarvo2d_material(key) for key in keys]
