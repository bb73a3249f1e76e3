"""The class table of the current-to-heat coupling: a steady current field's Joule losses in a
steady or transient heat field. Read by plugins/common/generate_classes.py."""
import coupling_classes as kit

NAMESPACE = "CurrentHeat"
DECLARATION_HEADER = "current-heat/current-heat_forms.h"
HEADERS = ["common/class_table.h", "common/generated_forms.h",
           "current-heat/current-heat_integrands.h"]

I = "CurrentHeat::Integrands::"
# (family, linearity, form id, coupling, i, j, integrand). A Newton right-hand side is the linear
# source negated: the heat field's residual carries its loads with the opposite sign.
_ROWS = [
    ("volume_vector", "linear", "weak", "weak", 1, 1, I + "Joule<{C}>"),
    ("volume_vector", "newton", "weak", "weak", 1, 1, "Kit::Negated<" + I + "Joule<{C}>>"),
    ("volume_matrix", "newton", "hard_matrix", "hard", 2, 1, I + "HardJacobian<{C}>"),
    ("volume_vector", "newton", "hard_vector", "hard", 2, 1, I + "HardResidual<{C}>"),
]

FORMS = []
for target in ["steadystate", "transient"]:
    for family, linearity, form, coupling, i, j, integrand in _ROWS:
        for coordinate in kit.COORDINATES:
            FORMS.append(kit.form("current", "heat", family, "steadystate", target, coordinate,
                                  linearity, form, coupling, i, j, integrand))
# A Picard heat field solves with the linear right-hand side: the linear classes serve it.
FORMS += kit.served_as([row for row in FORMS if row["coupling"] == "weak"], "picard", "linear")

ESSENTIALS = []
FUNCTIONS = []
