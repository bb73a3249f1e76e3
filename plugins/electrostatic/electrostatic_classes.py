"""The class table of the electrostatic plug-in: every named form, essential condition, material
function and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
from class_rows import (COORDINATES, CPP_COORDINATE, FIELD_HEADERS, KIT_NORMS,
                        constant_function_rows, norm_rows)

NAMESPACE = "Electrostatic"
DECLARATION_HEADER = "electrostatic/electrostatic_forms.h"
HEADERS = FIELD_HEADERS + ["electrostatic/electrostatic_integrands.h"]


# Forms: (family, form id, integrand, boundary, condition). The module is steady and linear only.
_FORM_ROWS = [
    ("volume_matrix", "laplace", "Laplace", None, None),
    ("volume_vector", "rhs", "ChargeDensity", None, "&Electrostatic::Conditions::chargeDensity"),
    ("surface_vector", "neumann", "SurfaceCharge", "electrostatic_surface_charge_density", None),
]

FORMS = []
for family, form, integrand, boundary, condition in _FORM_ROWS:
    for coordinate in COORDINATES:
        name = "%s_electrostatic_steadystate_%s_linear_%s_1_1" % (family, coordinate, form)
        if boundary:
            name += "_" + boundary
        FORMS.append({
            "name": name, "family": family, "analysis": "steadystate", "coordinate": coordinate,
            "linearity": "linear", "form": form, "i": 1, "j": 1, "boundary": boundary,
            "condition": condition,
            "integrand": "Electrostatic::Integrands::%s<%s>" % (integrand,
                                                                CPP_COORDINATE[coordinate])})

ESSENTIALS = [{
    "name": "exact_electrostatic_steadystate_%s_linear_essential_1_0_electrostatic_potential"
            % coordinate,
    "analysis": "steadystate", "coordinate": coordinate, "linearity": "linear",
    "form": "essential", "i": 1, "traits": "Electrostatic::Potential"}
    for coordinate in COORDINATES]

# Material functions: the permittivity and the charge density.
FUNCTIONS = constant_function_rows("electrostatic", "steadystate", ["linear"])

# Norm forms: every coordinate type and linearity of the steady state (the field is linear only,
# the names cover them all).
NORMS = norm_rows("Electrostatic", "steadystate",
                  dict(KIT_NORMS, energy="Electrostatic::Norms::Energy<{C}>"))
