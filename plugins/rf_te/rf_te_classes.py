"""The class table of the RF TE plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. Read by
plugins/common/generate_classes.py."""
from class_rows import essential_rows, form_rows, function_rows, norm_rows

NAMESPACE = "Rf_te"
DECLARATION_HEADER = "rf_te/rf_te_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
           "common/generated_forms.h", "rf_te/rf_te_integrands.h"]

W = "Kit::Wave::"
M = "Rf_te::Medium"
# (family, form id, i, j, integrand, boundary, condition). The module is harmonic and linear only.
FORMS = form_rows("rf_te", "harmonic", "linear", [
    ("volume_matrix", "laplace_1_1", 1, 1, W + "Curl<{C}, %s>" % M, None, None),
    ("volume_matrix", "laplace_2_2", 2, 2, W + "Curl<{C}, %s>" % M, None, None),
    ("volume_matrix", "frequency_1_1", 1, 1, W + "Mass<{C}, %s>" % M, None, None),
    ("volume_matrix", "frequency_1_2", 1, 2, W + "Loss<{C}, %s, 1>" % M, None, None),
    ("volume_matrix", "frequency_2_1", 2, 1, W + "Loss<{C}, %s, -1>" % M, None, None),
    ("volume_matrix", "frequency_2_2", 2, 2, W + "Mass<{C}, %s>" % M, None, None),
    ("volume_vector", "rhs_1", 1, 1, W + "VolumeSource<{C}, Rf_te::rf_Jei, -1>", None,
     "&Rf_te::Conditions::currentImag"),
    ("volume_vector", "rhs_2", 2, 2, W + "VolumeSource<{C}, Rf_te::rf_Jer, 1>", None,
     "&Rf_te::Conditions::currentReal"),
    ("surface_vector", "magnetic_1", 1, 1, W + "BoundarySource<{C}, Rf_te::b_magnetic_imag, 1>",
     "rf_te_magnetic_field", None),
    ("surface_vector", "magnetic_2", 2, 2, W + "BoundarySource<{C}, Rf_te::b_magnetic_real, -1>",
     "rf_te_magnetic_field", None),
    ("surface_vector", "current_1", 1, 1, W + "BoundarySource<{C}, Rf_te::b_current_imag, -1>",
     "rf_te_surface_current", None),
    ("surface_vector", "current_2", 2, 2, W + "BoundarySource<{C}, Rf_te::b_current_real, 1>",
     "rf_te_surface_current", None),
    ("surface_matrix", "impedance_1_2", 1, 2, W + "Impedance<{C}, Rf_te::b_impedance, 1, true>",
     "rf_te_impedance", None),
    ("surface_matrix", "impedance_2_1", 2, 1, W + "Impedance<{C}, Rf_te::b_impedance, -1, true>",
     "rf_te_impedance", None),
])

ESSENTIALS = essential_rows("rf_te", "harmonic", "linear", [
    ("essential_1", 1, "rf_te_electric_field", "Rf_te::ElectricFieldReal"),
    ("essential_2", 2, "rf_te_electric_field", "Rf_te::ElectricFieldImag"),
])

# Material functions: (quantity, traits, line of the range check per coordinate type).
FUNCTIONS = function_rows("rf_te", "harmonic", "linear", [
    ("rf_te_permittivity", "Kit::MaterialFunction<Rf_te::Permittivity<{line}>>",
     {"planar": 55, "axisymmetric": 199}),
    ("rf_te_permeability", "Kit::MaterialFunction<Rf_te::Permeability<{line}>>",
     {"planar": 81, "axisymmetric": 225}),
    ("rf_te_conductivity", "Kit::MaterialFunction<Rf_te::Conductivity<{line}>>",
     {"planar": 107, "axisymmetric": 251}),
    ("rf_te_current_density_external_real", "Kit::MaterialFunction<Rf_te::CurrentReal<{line}>>",
     {"planar": 133, "axisymmetric": 277}),
    ("rf_te_current_density_external_imag", "Kit::MaterialFunction<Rf_te::CurrentImag<{line}>>",
     {"planar": 159, "axisymmetric": 303}),
])

NORMS = norm_rows("Rf_te", "harmonic", {"l2": "Kit::L2Norm", "h1": "Kit::H1Norm"})
