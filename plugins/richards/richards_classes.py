"""The class table of the Richards plug-in: every named form, essential condition, material and
van Genuchten function and norm form, with the kit template and integrand or law it stands for.
Read by plugins/common/generate_classes.py."""
import re

from class_rows import (COORDINATES, CPP_COORDINATE, KIT_NORMS, derived_row, essential_row,
                        function_row, norm_rows)
from module_names import volume_quantities

NAMESPACE = "Richards"
DECLARATION_HEADER = "richards/richards_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h", "common/special_functions.h",
           "richards/richards_extfunction.h", "richards/richards_integrands.h"]

# The combinations with volume forms and coefficient functions: the steady state by Newton, the
# transient analysis by Newton and Picard.
COMBINATIONS = [("steadystate", "newton"), ("transient", "newton"), ("transient", "picard")]

_INTEGRANDS = ("ConductivityJacobian", "Conductivity", "GravityJacobian", "Gravity",
               "StoragePart", "Storage", "BoundaryFlux")


def qualify(text):
    """The names of the Richards namespace written out: the classes live in the global one."""
    text = re.sub(r"\b(%s)\b" % "|".join(_INTEGRANDS), r"Richards::Integrands::\1", text)
    return re.sub(r"(?<!::)\b(q_\w+|s_\w+|Material|PressureHead|\w+Law)\b", r"Richards::\1",
                  text)


# Volume forms: (family, form id, combinations, integrand). The Newton Jacobian of the diffusion
# is conductivity + conductivity_jacobian, that of gravity (K v_y, integrated by parts)
# conductivity_derivative, that of the storage its time_mat (a steady solve bounds the slope of
# K in its Jacobian, richards_integrands.h); the Newton residuals are the
# bilinear integrands on the previous iterate, gravity's its own, and the storage's parts of the
# new level (time_mat) and of the earlier ones (time_vec). Picard freezes K and the capacity at
# the previous iterate, so gravity and the storage's change of water go to its right-hand side.
SN = ("steadystate", "newton")
TN = ("transient", "newton")
TP = ("transient", "picard")
_FORM_ROWS = [
    ("volume_matrix", "conductivity", [SN, TN, TP], "Conductivity<{C}>"),
    ("volume_matrix", "conductivity_derivative", [SN], "GravityJacobian<{C}, true>"),
    ("volume_matrix", "conductivity_derivative", [TN], "GravityJacobian<{C}>"),
    ("volume_matrix", "conductivity_jacobian", [SN], "ConductivityJacobian<{C}, true>"),
    ("volume_matrix", "conductivity_jacobian", [TN], "ConductivityJacobian<{C}>"),
    ("volume_matrix", "time_mat", [TN], "Storage<{C}, StoragePart::Jacobian>"),
    ("volume_matrix", "time_mat", [TP], "Storage<{C}, StoragePart::PicardMatrix>"),
    ("volume_vector", "conductivity", [SN, TN], "Conductivity<{C}>"),
    ("volume_vector", "conductivity_derivative", [SN, TN], "Gravity<{C}>"),
    ("volume_vector", "conductivity_derivative", [TP], "Kit::Negated<Gravity<{C}>>"),
    ("volume_vector", "time_mat", [TN], "Storage<{C}, StoragePart::Current>"),
    ("volume_vector", "time_vec", [TN], "Storage<{C}, StoragePart::History>"),
    ("volume_vector", "time_vec", [TP], "Storage<{C}, StoragePart::PicardRight>"),
]
BOUNDARY = "richards_darcy_velocity"

FORMS = []


def form(family, analysis, coordinate, linearity, form_id, integrand, boundary=None):
    name = "%s_richards_%s_%s_%s_%s_1_1" % (family, analysis, coordinate, linearity, form_id)
    if boundary:
        name += "_" + boundary
    FORMS.append({"name": name, "family": family, "analysis": analysis, "coordinate": coordinate,
                  "linearity": linearity, "form": form_id, "i": 1, "j": 1, "boundary": boundary,
                  "condition": None,
                  "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate]))})


for family, form_id, combinations, integrand in _FORM_ROWS:
    for analysis, linearity in combinations:
        for coordinate in COORDINATES:
            form(family, analysis, coordinate, linearity, form_id, integrand)
# The prescribed flux of a boundary: the Newton residual, the Picard right-hand side's negation;
# also for the steady-state Picard combination, which has no volume forms.
for analysis in ["steadystate", "transient"]:
    for coordinate in COORDINATES:
        for linearity in ["picard", "newton"]:
            form("surface_vector", analysis, coordinate, linearity, "darcy_velocity",
                 "BoundaryFlux<{C}>" if linearity == "newton"
                 else "Kit::Negated<BoundaryFlux<{C}>>", BOUNDARY)

# Essential conditions: the prescribed pressure head, at the step's time in transient analyses.
ESSENTIALS = [essential_row("richards", analysis, coordinate, linearity, "essential", 1,
                             "richards_pressure_head",
                             "Richards::PressureHead<%s>" % str(analysis == "transient").lower())
              for analysis in ["steadystate", "transient"] for coordinate in COORDINATES
              for linearity in ["picard", "newton"]]

# Material functions: one per quantity of the module file's weak forms, in its order; then the four
# van Genuchten functions (request id, short name, law).
_SPECIAL = [
    ("richards_func_k", "re_k", "ConductivityLaw"),
    ("richards_func_dkdh", "re_dkdh", "ConductivityDerivativeLaw"),
    ("richards_func_ddkdhh", "re_ddkdhh", "ConductivitySecondDerivativeLaw"),
    ("richards_func_c", "re_c", "CapacityLaw"),
]

FUNCTIONS = []
for analysis, linearity in COMBINATIONS:
    for coordinate in COORDINATES:
        for quantity in volume_quantities("richards"):
            FUNCTIONS.append(function_row(
                "richards", analysis, linearity, coordinate, quantity.id,
                qualify("Kit::MaterialFunction<Material<%s, %s>>" % (quantity.q, quantity.s))))
for analysis, linearity in COMBINATIONS:
    for coordinate in COORDINATES:
        for request, short, law in _SPECIAL:
            FUNCTIONS.append(derived_row("richards", analysis, coordinate, linearity, request,
                                         short, qualify("Kit::SpecialFunction<%s>" % law)))

# Norm forms of the error calculator: every coordinate type, linearity (the linear classes exist
# though the module offers no linear solve) and analysis.
NORMS = norm_rows("Richards", ["steadystate", "transient"], KIT_NORMS,
                  linearities=["linear", "newton", "picard"])
