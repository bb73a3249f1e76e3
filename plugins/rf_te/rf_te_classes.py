"""The class table of the RF TE plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. What it shares with
the TM wave comes from plugins/common/wave_classes.py. Read by plugins/common/generate_classes.py."""
from class_rows import FIELD_HEADERS
from wave_classes import W, wave_essentials, wave_forms, wave_functions, wave_norms

NAMESPACE = "Rf_te"
DECLARATION_HEADER = "rf_te/rf_te_forms.h"
HEADERS = FIELD_HEADERS + ["rf_te/rf_te_integrands.h"]

# The sources: (family, form id, i, j, integrand, boundary, condition). The module is harmonic
# and linear only.
FORMS = wave_forms("rf_te", "Rf_te", [
    ("volume_vector", "rhs_1", 1, 1, W + "VolumeSource<{C}, Rf_te::rf_Jei, -1>", None,
     "&Rf_te::Conditions::currentImag"),
    ("volume_vector", "rhs_2", 2, 2, W + "VolumeSource<{C}, Rf_te::rf_Jer, 1>", None,
     "&Rf_te::Conditions::currentReal"),
    ("surface_vector", "magnetic_1", 1, 1, W + "BoundarySource<{C}, Rf_te::b_magnetic_field_imag, 1>",
     "rf_te_magnetic_field", None),
    ("surface_vector", "magnetic_2", 2, 2, W + "BoundarySource<{C}, Rf_te::b_magnetic_field_real, -1>",
     "rf_te_magnetic_field", None),
    ("surface_vector", "current_1", 1, 1, W + "BoundarySource<{C}, Rf_te::b_surface_current_imag, -1>",
     "rf_te_surface_current", None),
    ("surface_vector", "current_2", 2, 2, W + "BoundarySource<{C}, Rf_te::b_surface_current_real, 1>",
     "rf_te_surface_current", None),
], divided=True)

ESSENTIALS = wave_essentials("rf_te", "Rf_te", "electric_field", "ElectricFieldReal",
                             "ElectricFieldImag")

# Material functions: the medium's, then the external current density.
FUNCTIONS = wave_functions("rf_te")

NORMS = wave_norms("Rf_te")
