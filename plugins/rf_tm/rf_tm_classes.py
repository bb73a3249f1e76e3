"""The class table of the RF TM plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
from class_rows import essential_rows, form_rows, function_rows, norm_rows

NAMESPACE = "Rf_tm"
DECLARATION_HEADER = "rf_tm/rf_tm_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h", "rf_tm/rf_tm_integrands.h"]

W = "Kit::Wave::"
M = "Rf_tm::Medium"
# The axisymmetric electric-field and surface-current forms have the opposite sign of the planar
# ones: the normal to the r-z plane is minus the azimuthal direction.
# (axisymmetric sign, planar sign)
S = "({C} == CoordinateType_Axisymmetric ? %d : %d)"
# (family, form id, i, j, integrand, boundary, condition). The module is harmonic and linear only.
FORMS = form_rows("rf_tm", "harmonic", "linear", [
    ("volume_matrix", "laplace_1_1", 1, 1, W + "Curl<{C}, %s>" % M, None, None),
    ("volume_matrix", "laplace_2_2", 2, 2, W + "Curl<{C}, %s>" % M, None, None),
    ("volume_matrix", "frequency_1_1", 1, 1, W + "Mass<{C}, %s>" % M, None, None),
    ("volume_matrix", "frequency_1_2", 1, 2, W + "Loss<{C}, %s, 1>" % M, None, None),
    ("volume_matrix", "frequency_2_1", 2, 1, W + "Loss<{C}, %s, -1>" % M, None, None),
    ("volume_matrix", "frequency_2_2", 2, 2, W + "Mass<{C}, %s>" % M, None, None),
    ("volume_vector", "rhs_remove", 1, 1, "Rf_tm::NoSource", None, None),
    ("surface_vector", "electric_field_1", 1, 1,
     W + "BoundarySource<{C}, Rf_tm::b_electric_imag, %s>" % (S % (1, -1)),
     "rf_tm_electric_field", None),
    ("surface_vector", "electric_field_2", 2, 2,
     W + "BoundarySource<{C}, Rf_tm::b_electric_real, %s>" % (S % (-1, 1)),
     "rf_tm_electric_field", None),
    ("surface_vector", "current_1", 1, 1,
     W + "BoundarySourcePer<{C}, Rf_tm::b_current_imag, Rf_tm::b_conductivity, %s>"
     % (S % (1, -1)), "rf_tm_surface_current", None),
    ("surface_vector", "current_2", 2, 2,
     W + "BoundarySourcePer<{C}, Rf_tm::b_current_real, Rf_tm::b_conductivity, %s>"
     % (S % (-1, 1)), "rf_tm_surface_current", None),
    ("surface_matrix", "impedance_1_2", 1, 2, W + "Impedance<{C}, Rf_tm::b_impedance, 1, false>",
     "rf_tm_impedance", None),
    ("surface_matrix", "impedance_2_1", 2, 1, W + "Impedance<{C}, Rf_tm::b_impedance, -1, false>",
     "rf_tm_impedance", None),
])

ESSENTIALS = essential_rows("rf_tm", "harmonic", "linear", [
    ("essential_1", 1, "rf_tm_magnetic_field", "Rf_tm::MagneticFieldReal"),
    ("essential_2", 2, "rf_tm_magnetic_field", "Rf_tm::MagneticFieldImag"),
])

# Material functions: (quantity, traits, line of the range check per coordinate type).
FUNCTIONS = function_rows("rf_tm", "harmonic", "linear", [
    ("rf_tm_permittivity", "Kit::MaterialFunction<Rf_tm::Permittivity<{line}>>",
     {"planar": 55, "axisymmetric": 147}),
    ("rf_tm_permeability", "Kit::MaterialFunction<Rf_tm::Permeability<{line}>>",
     {"planar": 81, "axisymmetric": 173}),
    ("rf_tm_conductivity", "Kit::MaterialFunction<Rf_tm::Conductivity<{line}>>",
     {"planar": 107, "axisymmetric": 199}),
])

NORMS = norm_rows("Rf_tm", "harmonic", {"l2": "Kit::L2Norm", "h1": "Kit::H1Norm"})
