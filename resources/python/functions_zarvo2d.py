# Support code of the application's scripts, run once when the interpreter starts.

import zarvo2d


def zarvo2d_material_eval(keys):
    """The values of zarvo2d_material (defined by the material dialogs) at the points keys."""
    return [zarvo2d_material(key) for key in keys]
