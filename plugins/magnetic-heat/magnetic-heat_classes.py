"""The class table of the magnetic-to-heat coupling: the losses of a harmonic or steady magnetic
field's currents in a steady or transient heat field. Read by plugins/common/generate_classes.py.
"""
import coupling_classes as kit

NAMESPACE = "MagneticHeat"
DECLARATION_HEADER = "magnetic-heat/magnetic-heat_forms.h"
HEADERS = ["common/class_table.h", "common/generated_forms.h",
           "magnetic-heat/magnetic-heat_integrands.h"]

I = "MagneticHeat::Integrands::"
# (source analysis, family, linearity, form id, coupling, i, j, integrand). A Newton right-hand
# side is the linear source negated (the heat residual carries loads with the opposite sign).
_ROWS = [
    ("harmonic", "volume_vector", "linear", "harmonic_weak", "weak", 1, 1, I + "Eddy<{C}>"),
    ("harmonic", "volume_vector", "newton", "harmonic_weak", "weak", 1, 1,
     "Kit::Negated<" + I + "Eddy<{C}>>"),
    ("harmonic", "volume_matrix", "newton", "harmonic_hard_matrix_newton_3_1", "hard", 5, 1,
     I + "HardJacobian<{C}>"),
    ("harmonic", "volume_matrix", "newton", "harmonic_hard_matrix_newton_3_2", "hard", 5, 2,
     I + "HardJacobian<{C}>"),
    ("harmonic", "volume_vector", "newton", "harmonic_hard_vector_newton_3_1", "hard", 5, 1,
     I + "HardResidual<{C}>"),
    ("harmonic", "volume_vector", "newton", "harmonic_hard_vector_newton_3_2", "hard", 5, 2,
     I + "HardResidual<{C}>"),
    ("steadystate", "volume_vector", "linear", "steady_weak", "weak", 1, 1, I + "Motion<{C}>"),
    ("steadystate", "volume_vector", "newton", "steady_weak", "weak", 1, 1,
     "Kit::Negated<" + I + "Motion<{C}>>"),
]

FORMS = []
for source, family, linearity, form, coupling, i, j, integrand in _ROWS:
    for target in ["steadystate", "transient"]:
        for coordinate in kit.COORDINATES:
            FORMS.append(kit.form("magnetic", "heat", family, source, target, coordinate,
                                  linearity, form, coupling, i, j, integrand))
# A Picard heat field solves with the linear right-hand side: the linear classes serve it.
FORMS += kit.served_as([row for row in FORMS if row["coupling"] == "weak"], "picard", "linear")

ESSENTIALS = []
FUNCTIONS = []
