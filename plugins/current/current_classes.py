"""The class table of the current plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
from class_rows import (COORDINATES, CPP_COORDINATE, FIELD_HEADERS, KIT_NORMS,
                        constant_function_rows, norm_rows)

NAMESPACE = "Current"
DECLARATION_HEADER = "current/current_forms.h"
HEADERS = FIELD_HEADERS + ["current/current_integrands.h"]

LINEARITIES = ["linear", "newton"]

# Forms: (family, form id, linearities, integrand, boundary). The Newton residual is the stiffness
# at the previous iterate less the boundary load (its negation); Picard has no forms.
BOUNDARY = "current_inward_current_flow"
_FORM_ROWS = [
    ("volume_matrix", "steady_laplace", ["linear", "newton"], "Laplace<{C}>", None),
    ("volume_vector", "steady_laplace", ["newton"], "LaplaceResidual<{C}>", None),
    ("surface_vector", "neumann", ["linear"], "InwardCurrent<{C}>", BOUNDARY),
    ("surface_vector", "neumann", ["newton"], "Kit::Negated<InwardCurrent<{C}>>", BOUNDARY),
]


def qualify(text):
    for name in ("LaplaceResidual", "Laplace", "InwardCurrent"):
        text = text.replace(name + "<", "Current::Integrands::" + name + "<")
    return text


FORMS = []
for family, form, linearities, integrand, boundary in _FORM_ROWS:
    for coordinate in COORDINATES:
        for linearity in linearities:
            name = "%s_current_steadystate_%s_%s_%s_1_1" % (family, coordinate, linearity, form)
            if boundary:
                name += "_" + boundary
            FORMS.append({
                "name": name, "family": family, "analysis": "steadystate",
                "coordinate": coordinate, "linearity": linearity, "form": form, "i": 1, "j": 1,
                "boundary": boundary, "condition": None,
                "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate]))})

ESSENTIALS = [{
    "name": "exact_current_steadystate_%s_%s_essential_1_0_current_potential"
            % (coordinate, linearity),
    "analysis": "steadystate", "coordinate": coordinate, "linearity": linearity,
    "form": "essential", "i": 1, "traits": "Current::Potential"}
    for coordinate in COORDINATES for linearity in LINEARITIES]

# The conductivity, the one quantity of the weak form.
FUNCTIONS = constant_function_rows("current", "steadystate", LINEARITIES)

# Norm forms: every coordinate type and linearity of the steady state.
NORMS = norm_rows("Current", "steadystate", KIT_NORMS)
