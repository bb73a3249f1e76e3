"""The class table of the flow plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
import re

from class_rows import COORDINATES, CPP_COORDINATE, KIT_NORMS, function_row, norm_rows
from module_names import volume_quantities

NAMESPACE = "Flow"
DECLARATION_HEADER = "flow/flow_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h", "flow/flow_extfunction.h", "flow/flow_integrands.h"]

ANALYSES = ["steadystate", "transient"]
LINEARITIES = ["linear", "picard", "newton"]
ALL = LINEARITIES
NEWTON = ["newton"]


def qualify(text):
    """The names of the flow namespace written out: the classes live in the global one."""
    return re.sub(r"(?<!::)\b(Viscosity|PressureGradient|Divergence|ConvectionJacobian|Convection|"
                  r"VolumeForce|TimeMass|History|OseenConvection|PicardConvection|"
                  r"PressureTraction)\b", r"Flow::Integrands::\1", text)


def negated_for(linearity, integrand):
    """A Newton right-hand side is its linear twin with the residual's sign."""
    return "Kit::Negated<%s>" % integrand if linearity == "newton" else integrand


# Form rows: (family, form id, i, j, analyses, linearities, integrand). A right-hand side ("rhs")
# takes the residual's sign under Newton; a residual named like a bilinear form is the bilinear
# integrand with the previous iterate of its column in place of the trial function.
_STOKES = [
    ("viscosity_1_1", 1, 1, "Viscosity<{C}, 1>"),
    ("viscosity_2_2", 2, 2, "Viscosity<{C}, 2>"),
    ("pressure_1_3", 1, 3, "PressureGradient<1>"),
    ("pressure_2_3", 2, 3, "PressureGradient<2>"),
    ("pressure_3_1", 3, 1, "Divergence<{C}, 1>"),
    ("pressure_3_2", 3, 2, "Divergence<{C}, 2>"),
]
_ROWS = []
for form, i, j, integrand in _STOKES:
    _ROWS.append(("volume_matrix", form, i, j, ANALYSES, ALL, integrand, False))
for i, j in [(1, 1), (1, 2), (2, 1), (2, 2)]:
    _ROWS.append(("volume_matrix", "convection_jacobian_%d_%d" % (i, j), i, j, ANALYSES, NEWTON,
                  "ConvectionJacobian<%d, %d>" % (i, j), False))
for k in (1, 2):
    _ROWS.append(("volume_matrix", "convection_picard_%d" % k, k, k, ANALYSES, ["picard"],
                  "PicardConvection", False))
for k in (1, 2):
    _ROWS.append(("volume_matrix", "time_mat_%d_%d" % (k, k), k, k, ["transient"], ALL,
                  "TimeMass", False))
    _ROWS.append(("volume_matrix", "convection_time_linearisation_%d" % k, k, k, ["transient"],
                  ["linear"], "OseenConvection", False))
    _ROWS.append(("volume_vector", "rhs_%d" % k, k, k, ANALYSES, ALL, "VolumeForce<%d>" % k, True))
for form, i, j, integrand in _STOKES:
    _ROWS.append(("volume_vector", form, i, j, ANALYSES, NEWTON, integrand, False))
for k in (1, 2):
    _ROWS.append(("volume_vector", "convection_residual_%d" % k, k, k, ANALYSES, NEWTON,
                  "Convection<%d>" % k, False))
    _ROWS.append(("volume_vector", "time_vec_%d_%d" % (k, k), k, k, ["transient"], ALL, "History",
                  True))
    _ROWS.append(("volume_vector", "time_mat_%d_%d" % (k, k), k, k, ["transient"], NEWTON,
                  "TimeMass", False))

FORMS = []
for family, form, i, j, analyses, linearities, integrand, rhs in _ROWS:
    for analysis in analyses:
        for coordinate in COORDINATES:
            for linearity in linearities:
                text = integrand.replace("{C}", CPP_COORDINATE[coordinate])
                if rhs:
                    text = negated_for(linearity, text)
                FORMS.append({
                    "name": "%s_flow_%s_%s_%s_%s_%d_%d" % (family, analysis, coordinate, linearity,
                                                           form, i, j),
                    "family": family, "analysis": analysis, "coordinate": coordinate,
                    "linearity": linearity, "form": form, "i": i, "j": j, "boundary": None,
                    "condition": None, "integrand": qualify(text)})

# The traction -p0 n of a Pressure boundary on each velocity component, with the residual's sign
# under Newton.
for analysis in ANALYSES:
    for coordinate in COORDINATES:
        for linearity in LINEARITIES:
            for k in (1, 2):
                form = "pressure_traction_%d" % k
                FORMS.append({
                    "name": "surface_vector_flow_%s_%s_%s_%s_%d_%d_flow_pressure" % (
                        analysis, coordinate, linearity, form, k, k),
                    "family": "surface_vector", "analysis": analysis, "coordinate": coordinate,
                    "linearity": linearity, "form": form, "i": k, "j": k,
                    "boundary": "flow_pressure", "condition": None,
                    "integrand": qualify(negated_for(linearity, "PressureTraction<%d>" % k))})

# Essential conditions: (form id, component, boundary kind, traits); a transient velocity or
# pressure at the step's time.
_ESSENTIALS = [("velocity_1", 1, "flow_velocity", "Flow::Velocity<1, {T}>"),
               ("velocity_2", 2, "flow_velocity", "Flow::Velocity<2, {T}>"),
               ("pressure_3", 3, "flow_pressure", "Flow::Pressure<{T}>"),
               ("zero_velocity_1", 1, "flow_symmetry", "Flow::ZeroVelocity")]
ESSENTIALS = []
for analysis in ANALYSES:
    for coordinate in COORDINATES:
        for linearity in LINEARITIES:
            for form, i, boundary, traits in _ESSENTIALS:
                ESSENTIALS.append({
                    "name": "exact_flow_%s_%s_%s_%s_%d_0_%s" % (analysis, coordinate, linearity,
                                                                form, i, boundary),
                    "analysis": analysis, "coordinate": coordinate, "linearity": linearity,
                    "form": form, "i": i,
                    "traits": traits.replace("{T}", str(analysis == "transient").lower())})

# Material functions: one per quantity of the module file's weak forms, in its order, with the line
# of its range check. The viscosity's is the field's own: it also refuses a pressure that no
# boundary determines.
_OWN_FUNCTIONS = {"Viscosity": "Flow::ViscosityFunction<{L}>"}
FUNCTIONS = []
for analysis in ANALYSES:
    for linearity in LINEARITIES:
        for coordinate in COORDINATES:
            for quantity in volume_quantities("flow"):
                base = _OWN_FUNCTIONS.get(quantity.traits,
                                          "Kit::MaterialFunction<Flow::%s<{L}>>" % quantity.traits)
                FUNCTIONS.append(function_row(
                    "flow", analysis, linearity, coordinate, quantity.id,
                    base.replace("{L}", str(100 + len(FUNCTIONS)))))

# Norm forms of the error calculator: steady state only, every coordinate type and linearity.
NORMS = norm_rows("Flow", "steadystate", KIT_NORMS, linearities=LINEARITIES)
