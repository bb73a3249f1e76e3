"""The class table of the RF TM plug-in: every named form, essential condition, material function
and norm form, with the kit template and integrand or evaluation it stands for. What it shares with
the TE wave comes from plugins/common/wave_classes.py. Read by plugins/common/generate_classes.py."""
from class_rows import FIELD_HEADERS
from wave_classes import W, wave_essentials, wave_forms, wave_functions, wave_norms

NAMESPACE = "Rf_tm"
DECLARATION_HEADER = "rf_tm/rf_tm_forms.h"
HEADERS = FIELD_HEADERS + ["rf_tm/rf_tm_integrands.h"]

# The axisymmetric electric-field and surface-current forms have the opposite sign of the planar
# ones: the normal to the r-z plane is minus the azimuthal direction.
# (axisymmetric sign, planar sign)
S = "({C} == CoordinateType_Axisymmetric ? %d : %d)"
# The sources: (family, form id, i, j, integrand, boundary, condition). The module is harmonic
# and linear only.
FORMS = wave_forms("rf_tm", "Rf_tm", [
    ("volume_vector", "rhs_remove", 1, 1, "Rf_tm::NoSource", None, None),
    ("surface_vector", "electric_field_1", 1, 1,
     W + "BoundarySource<{C}, Rf_tm::b_electric_field_imag, %s>" % (S % (1, -1)),
     "rf_tm_electric_field", None),
    ("surface_vector", "electric_field_2", 2, 2,
     W + "BoundarySource<{C}, Rf_tm::b_electric_field_real, %s>" % (S % (-1, 1)),
     "rf_tm_electric_field", None),
    ("surface_vector", "current_1", 1, 1,
     W + "BoundarySourcePer<{C}, Rf_tm::b_surface_current_imag, Rf_tm::b_conductivity, %s>"
     % (S % (1, -1)), "rf_tm_surface_current", None),
    ("surface_vector", "current_2", 2, 2,
     W + "BoundarySourcePer<{C}, Rf_tm::b_surface_current_real, Rf_tm::b_conductivity, %s>"
     % (S % (-1, 1)), "rf_tm_surface_current", None),
], divided=False)

ESSENTIALS = wave_essentials("rf_tm", "Rf_tm", "magnetic_field", "MagneticFieldReal",
                             "MagneticFieldImag")

# Material functions: the medium's.
FUNCTIONS = wave_functions("rf_tm")

NORMS = wave_norms("Rf_tm")
