"""The class table of the elasticity plug-in: every named form, essential condition and material
function, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
import re

from class_rows import COORDINATES, CPP_COORDINATE, KIT_NORMS, derived_row, function_row, norm_rows
from module_names import volume_quantities

NAMESPACE = "Elasticity"
DECLARATION_HEADER = "elasticity/elasticity_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h",
           "elasticity/elasticity_extfunction.h", "elasticity/elasticity_integrands.h"]

ANALYSIS = "steadystate"
LINEARITIES = ["linear", "newton"]
BLOCKS = [(1, 1), (1, 2), (2, 1), (2, 2)]


def qualify(text):
    """The names of the elasticity namespace written out: the classes live in the global one."""
    text = re.sub(r"\b(Stiffness|VolumeForce|ThermalLoad|SurfaceLoad)\b",
                  r"Elasticity::Integrands::\1", text)
    return re.sub(r"(?<!::)\b(q_\w+|s_\w+|Material|LameFunction)\b", r"Elasticity::\1", text)


def negated_for(linearity, integrand):
    """A Newton right-hand side is its linear twin with the residual's sign."""
    return "Kit::Negated<%s>" % integrand if linearity == "newton" else integrand


FORMS = []


def form(family, coordinate, linearity, form_id, i, j, integrand, boundary=None):
    name = "%s_elasticity_%s_%s_%s_%s_%d_%d" % (family, ANALYSIS, coordinate, linearity, form_id,
                                                i, j)
    if boundary:
        name += "_" + boundary
    FORMS.append({"name": name, "family": family, "analysis": ANALYSIS,
                  "coordinate": coordinate, "linearity": linearity, "form": form_id, "i": i,
                  "j": j, "boundary": boundary, "condition": None,
                  "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate]))})


for coordinate in COORDINATES:
    for linearity in LINEARITIES:
        # The stiffness blocks: the Jacobian of Newton is the linear matrix itself.
        for i, j in BLOCKS:
            form("volume_matrix", coordinate, linearity, "form_%d_%d" % (i, j), i, j,
                 "Stiffness<{C}, %d, %d>" % (i, j))
        for k in (1, 2):
            form("volume_vector", coordinate, linearity, "rhs_load_%d_%d" % (k, k), k, k,
                 negated_for(linearity, "VolumeForce<{C}, %d>" % k))
            form("volume_vector", coordinate, linearity, "rhs_temperature_%d_%d" % (k, k), k, k,
                 negated_for(linearity, "ThermalLoad<{C}, %d>" % k))
        # The Newton residual of each block: the stiffness on the previous iterate of column j.
        if linearity == "newton":
            for i, j in BLOCKS:
                form("volume_vector", coordinate, linearity, "form_%d_%d" % (i, j), i, j,
                     "Stiffness<{C}, %d, %d>" % (i, j))
        for k, boundaries in ((1, ["elasticity_free_fixed", "elasticity_free_free"]),
                              (2, ["elasticity_fixed_free", "elasticity_free_free"])):
            for boundary in boundaries:
                form("surface_vector", coordinate, linearity, "free_%d" % k, k, k,
                     negated_for(linearity, "SurfaceLoad<{C}, %d>" % k), boundary)

# Essential conditions: the prescribed displacement of each component, one class for every
# boundary kind whose component is fixed (named after the fixed-fixed kind).
ESSENTIALS = []
for coordinate in COORDINATES:
    for linearity in LINEARITIES:
        for k, value in ((1, "elasticity_displacement_x"), (2, "elasticity_displacement_y")):
            ESSENTIALS.append({
                "name": "exact_elasticity_%s_%s_%s_fixed_%d_%d_0_elasticity_fixed_fixed" % (
                    ANALYSIS, coordinate, linearity, k, k),
                "analysis": ANALYSIS, "coordinate": coordinate, "linearity": linearity,
                "form": "fixed_%d" % k, "i": k,
                "traits": "Elasticity::Displacement<%d>" % k})

# Material functions: one per quantity of the module file's weak form, in its order; then the
# derived Lame coefficients.
_DERIVED = [("elasticity_func_lambda", "st_lambda", "false"),
            ("elasticity_func_mu", "st_mu", "true")]

FUNCTIONS = []
for linearity in LINEARITIES:
    for coordinate in COORDINATES:
        for quantity in volume_quantities("elasticity"):
            FUNCTIONS.append(function_row(
                "elasticity", ANALYSIS, linearity, coordinate, quantity.id,
                qualify("Kit::MaterialFunction<Material<%s, %s>>" % (quantity.q, quantity.s))))
for coordinate in COORDINATES:
    for linearity in LINEARITIES:
        for request, short, mu in _DERIVED:
            for linearized in (False, True):
                FUNCTIONS.append(derived_row(
                    "elasticity", ANALYSIS, coordinate, linearity, request, short,
                    qualify("LameFunction<%s>" % mu), linearized))

# Norm forms of the error calculator: one per coordinate type, linearity and norm (the Picard
# classes exist, though the module offers no Picard linearity).
NORMS = norm_rows("Elasticity", ANALYSIS, KIT_NORMS, linearities=["linear", "newton", "picard"])
