"""The class table of the acoustic plug-in: every named form, essential condition, material
function and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
import re

from class_rows import (COORDINATES, CPP_COORDINATE, FIELD_HEADERS, KIT_NORMS, derived_row,
                        function_row, norm_rows, volume_quantities)

NAMESPACE = "Acoustic"
DECLARATION_HEADER = "acoustic/acoustic_forms.h"
HEADERS = FIELD_HEADERS + ["acoustic/acoustic_integrands.h"]

ANALYSES = ["harmonic", "transient"]


def qualify(text):
    """The names of the acoustic namespace written out: the classes live in the global one."""
    text = re.sub(r"\b(Laplace|Frequency|TimeStiffness|TimeMass|MinusMass|History|Impedance|"
                  r"NormalAcceleration)<", r"Acoustic::Integrands::\1<", text)
    return re.sub(r"(?<!::)\b(q_\w+|s_\w+|ReciprocalFunction|Pressure)\b",
                  r"Acoustic::\1", text)


# Forms: (analysis, family, form id, i, j, integrand, boundary); every one linear only.
_FORM_ROWS = [
    ("harmonic", "volume_matrix", "harmonic_laplace_1_1", 1, 1, "Laplace<{C}>", None),
    ("harmonic", "volume_matrix", "harmonic_laplace_2_2", 2, 2, "Laplace<{C}>", None),
    ("harmonic", "volume_matrix", "harmonic_frequency_1_1", 1, 1, "Frequency<{C}>", None),
    ("harmonic", "volume_matrix", "harmonic_frequency_2_2", 2, 2, "Frequency<{C}>", None),
    ("transient", "volume_matrix", "transient_1_1", 1, 1, "Laplace<{C}>", None),
    ("transient", "volume_matrix", "transient_1_2", 1, 2, "TimeStiffness<{C}>", None),
    ("transient", "volume_matrix", "transient_2_1", 2, 1, "TimeMass<{C}>", None),
    ("transient", "volume_matrix", "transient_2_2", 2, 2, "MinusMass<{C}>", None),
    ("transient", "volume_vector", "transient_rhs_1_2", 1, 2, "History<{C}, true>", None),
    ("transient", "volume_vector", "transient_rhs_2_1", 2, 1, "History<{C}, false>", None),
    ("harmonic", "surface_matrix", "harmonic_impedance_1_2", 1, 2, "Impedance<{C}, -1>",
     "acoustic_impedance"),
    ("harmonic", "surface_matrix", "harmonic_impedance_2_1", 2, 1, "Impedance<{C}, 1>",
     "acoustic_impedance"),
    ("transient", "surface_matrix", "transient_impedance", 1, 2, "Impedance<{C}, 0>",
     "acoustic_impedance"),
    ("harmonic", "surface_vector", "harmonic_normal_acceleration_1", 1, 1,
     "NormalAcceleration<{C}, false>", "acoustic_normal_acceleration"),
    ("harmonic", "surface_vector", "harmonic_normal_acceleration_2", 2, 2,
     "NormalAcceleration<{C}, true>", "acoustic_normal_acceleration"),
    ("transient", "surface_vector", "transient_normal_acceleration", 1, 1,
     "NormalAcceleration<{C}, false>", "acoustic_normal_acceleration"),
]

FORMS = []
for coordinate in COORDINATES:
    for analysis, family, form, i, j, integrand, boundary in _FORM_ROWS:
        name = "%s_acoustic_%s_%s_linear_%s_%d_%d" % (family, analysis, coordinate, form, i, j)
        if boundary:
            name += "_" + boundary
        FORMS.append({
            "name": name, "family": family, "analysis": analysis, "coordinate": coordinate,
            "linearity": "linear", "form": form, "i": i, "j": j, "boundary": boundary,
            "condition": None,
            "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate]))})

# Essential conditions: the pressure boundary fixes both components.
ESSENTIALS = []
for analysis in ANALYSES:
    for coordinate in COORDINATES:
        for k in (1, 2):
            ESSENTIALS.append({
                "name": "exact_acoustic_%s_%s_linear_%s_pressure_%d_%d_0_acoustic_pressure" % (
                    analysis, coordinate, analysis, k, k),
                "analysis": analysis, "coordinate": coordinate, "linearity": "linear",
                "form": "%s_pressure_%d" % (analysis, k), "i": k,
                "traits": qualify("Pressure<%s, %d>" % (str(analysis == "transient").lower(), k))})

# Material functions (the density and the speed of sound), with the lines of their range checks;
# then the derived functions.
_LINES = {("harmonic", "planar"): (55, 81), ("harmonic", "axisymmetric"): (351, 377),
          ("transient", "planar"): (647, 673), ("transient", "axisymmetric"): (943, 969)}
FUNCTIONS = []
for analysis in ANALYSES:
    for coordinate in COORDINATES:
        for quantity, line in zip(volume_quantities("acoustic"), _LINES[(analysis, coordinate)]):
            FUNCTIONS.append(function_row(
                "acoustic", analysis, "linear", coordinate, quantity.id,
                "Kit::MaterialFunction<Acoustic::%s<%d>>" % (quantity.traits, line)))
        for request, short, stiffness in (
                ("acoustic_func_one_over_rho", "ac_one_over_rho", "false"),
                ("acoustic_func_one_over_rho_vel_vel", "ac_one_over_rho_vel_vel", "true")):
            for linearized in (False, True):
                FUNCTIONS.append(derived_row(
                    "acoustic", analysis, coordinate, "linear", request, short,
                    qualify("ReciprocalFunction<%s>" % stiffness), linearized))

# Norm forms of the error calculator: every coordinate type, linearity, analysis and norm.
NORMS = norm_rows("Acoustic", ANALYSES, KIT_NORMS, linearities=["linear", "newton", "picard"])
