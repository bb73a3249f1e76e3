"""The class table of the heat plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
from class_rows import COORDINATES, CPP_COORDINATE, essential_row, function_row, norm_rows
from module_names import volume_quantities

NAMESPACE = "Heat"
DECLARATION_HEADER = "heat/heat_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h", "heat/heat_conditions.h", "heat/heat_extfunction.h",
           "heat/heat_integrands.h"]

ANALYSES = ["steadystate", "transient"]
CPP_LINEARITY = {"linear": "LinearityType_Linear", "picard": "LinearityType_Picard",
                 "newton": "LinearityType_Newton"}
ALL = ["linear", "picard", "newton"]
LP = ["linear", "picard"]
N = ["newton"]

# Forms: (analyses, family, form id, linearities, integrand, condition). {C} is the coordinate
# type, {L} the linearity; a Newton right-hand side is its linear twin under Kit::Negated, a
# residual the bilinear integrand on the previous iterate.
BOTH = ANALYSES
T = ["transient"]
_FORM_ROWS = [
    (BOTH, "volume_matrix", "laplace", ALL, "Laplace<{C}>", None),
    (BOTH, "volume_matrix", "velocity", ALL, "Velocity<{C}>", "velocity"),
    (T, "volume_matrix", "time_mat", ALL, "TimeMass<{C}>", None),
    (BOTH, "volume_matrix", "jac_laplace", N, "JacobianLaplace<{C}>", None),
    (["steadystate"], "volume_vector", "rhs", LP, "Source<{C}>", "volumeHeat"),
    (["steadystate"], "volume_vector", "rhs", N, "Kit::Negated<Source<{C}>>", "volumeHeat"),
    (T, "volume_vector", "rhs", LP, "Source<{C}>", None),
    (T, "volume_vector", "rhs", N, "Kit::Negated<Source<{C}>>", None),
    (T, "volume_vector", "time_vec", LP, "History<{C}>", None),
    (T, "volume_vector", "time_vec", N, "Kit::Negated<History<{C}>>", None),
    (BOTH, "volume_vector", "laplace", N, "Laplace<{C}>", None),
    (BOTH, "volume_vector", "velocity", N, "Velocity<{C}>", "velocity"),
    (T, "volume_vector", "time_mat", N, "TimeMass<{C}>", None),
    (BOTH, "surface_matrix", "flux_matrix", ALL, "Convection<{C}, {L}>", None),
    (BOTH, "surface_matrix", "emission_jacobian", N, "EmissionJacobian<{C}>", None),
    (BOTH, "surface_vector", "flux_vector", LP, "ExternalFlux<{C}, {L}>", None),
    (BOTH, "surface_vector", "flux_vector", N, "Kit::Negated<ExternalFlux<{C}, {L}>>", None),
    (BOTH, "surface_vector", "flux_matrix", N, "Convection<{C}, {L}>", None),
    (BOTH, "surface_vector", "emission_vector", N, "Emission<{C}>", None),
]

BOUNDARY = "heat_heat_flux"

import re

_INTEGRANDS = ("Laplace", "Velocity", "TimeMass", "JacobianLaplace", "Source", "History",
               "Convection", "EmissionJacobian", "ExternalFlux", "Emission")


def qualify(text):
    """The names of the heat namespace written out: the classes live in the global one."""
    text = re.sub(r"\b(%s)\b" % "|".join(_INTEGRANDS), r"Heat::Integrands::\1", text)
    text = re.sub(r"(?<!::)\b(q_\w+|s_\w+|Material|Argument)\b", r"Heat::\1", text)
    return text


FORMS = []
for analyses, family, form, linearities, integrand, condition in _FORM_ROWS:
    for analysis in analyses:
        for coordinate in COORDINATES:
            for linearity in linearities:
                boundary = BOUNDARY if family.startswith("surface") else None
                name = "%s_heat_%s_%s_%s_%s_1_1" % (family, analysis, coordinate, linearity, form)
                if boundary:
                    name += "_" + boundary
                FORMS.append({
                    "name": name, "family": family, "analysis": analysis,
                    "coordinate": coordinate, "linearity": linearity, "form": form,
                    "i": 1, "j": 1, "boundary": boundary,
                    "condition": "&Heat::Conditions::" + condition if condition else None,
                    "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate])
                                         .replace("{L}", CPP_LINEARITY[linearity]))})

# Essential conditions: the prescribed temperature, at the step's time in transient analyses.
ESSENTIALS = [essential_row("heat", analysis, coordinate, linearity, "essential", 1,
                             "heat_temperature",
                             "Heat::Temperature<%s>" % str(analysis == "transient").lower())
              for analysis in ANALYSES for coordinate in COORDINATES for linearity in ALL]

# Material functions: one per quantity of the module file's weak forms, in its order; a nonlinear
# one (which the weak forms read at the temperature) also gives its derivative and its value at
# the solution handed over.
FUNCTIONS = []
for analysis in ANALYSES:
    for linearity in ALL:
        for coordinate in COORDINATES:
            for quantity in volume_quantities("heat"):
                nonlinear = quantity.nonlinear
                variants = [("value", False, False)]
                if nonlinear:
                    variants += [("derivative", True, False), ("value_linearized", False, True)]
                for variant, derivative, linearized in variants:
                    if not nonlinear:
                        argument = "constant"
                    elif linearity == "linear":
                        argument = "iterateIfAny"
                    else:
                        argument = "handedOver" if linearized else "iterate"
                    base = "Kit::MaterialFunction<Material<%s, %s, %s, Argument::%s>>" % (
                        quantity.q, quantity.s, str(derivative).lower(), argument)
                    FUNCTIONS.append(function_row(
                        "heat", analysis, linearity, coordinate, quantity.id, qualify(base),
                        variant, derivative, linearized))

# The norms of the adaptivity, the same in every coordinate type and linearity.
NORMS = [row for analysis in ANALYSES
         for row in norm_rows("Heat", analysis, {"l2": "Kit::L2Norm", "h1": "Heat::H1Norm"})]
