"""The class table of the heat-to-elasticity coupling: the thermal expansion load of a steady or
transient heat field on a steady elasticity field. Read by plugins/common/generate_classes.py."""
import coupling_classes as kit

NAMESPACE = "HeatElasticity"
DECLARATION_HEADER = "heat-elasticity/heat-elasticity_forms.h"
HEADERS = ["common/class_table.h", "common/generated_forms.h",
           "heat-elasticity/heat-elasticity_integrands.h"]

I = "HeatElasticity::Integrands::"
# (family, linearities, form id, coupling, i, j, integrand); {R} is the displacement row. A Newton
# right-hand side is the linear load negated (the residual carries loads with the opposite sign).
_ROWS = []
for row, (weak, matrix, linear, newton) in enumerate([
        ("weak_1_1", "hard_matrix_2_1", "hard_vector_linear_2_1", "hard_vector_newton_2_1"),
        ("weak_2_2", "hard_matrix_3_1", "hard_vector_linear_3_1", "hard_vector_newton_3_1")]):
    R = str(row)
    _ROWS += [
        ("volume_vector", "linear", weak, "weak", row + 1, row + 1, I + "Expansion<{C}, %s>" % R),
        ("volume_vector", "newton", weak, "weak", row + 1, row + 1,
         "Kit::Negated<" + I + "Expansion<{C}, %s>>" % R),
        ("volume_matrix", "linear", matrix, "hard", row + 2, 1, I + "HardExpansion<{C}, %s>" % R),
        ("volume_matrix", "newton", matrix, "hard", row + 2, 1, I + "HardExpansion<{C}, %s>" % R),
        ("volume_vector", "linear", linear, "hard", row + 2, 1, I + "HardReference<{C}, %s>" % R),
        ("volume_vector", "newton", newton, "hard", row + 2, 1, I + "HardResidual<{C}, %s>" % R),
    ]

FORMS = []
for source in ["steadystate", "transient"]:
    for family, linearity, form, coupling, i, j, integrand in _ROWS:
        for coordinate in kit.COORDINATES:
            FORMS.append(kit.form("heat", "elasticity", family, source, "steadystate",
                                  coordinate, linearity, form, coupling, i, j, integrand))

ESSENTIALS = []
FUNCTIONS = []
