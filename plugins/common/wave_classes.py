"""The rows the class tables of the transverse waves (rf_te and rf_tm) share: the curl, mass and loss
forms of the two components, the impedance boundary, the essential condition of the field's own
component, the material functions of the medium and the norms. A table adds the rows of its
sources, which differ with the physics. Read by the tables through plugins/common/generate_classes.py.
"""
from class_rows import constant_function_rows, essential_rows, form_rows, norm_rows

W = "Kit::Wave::"


def wave_volume_rows(namespace):
    """The curl, mass and loss forms of the two components, in the medium's values."""
    medium = namespace + "::Medium"
    return [
        ("volume_matrix", "laplace_1_1", 1, 1, W + "Curl<{C}, %s>" % medium, None, None),
        ("volume_matrix", "laplace_2_2", 2, 2, W + "Curl<{C}, %s>" % medium, None, None),
        ("volume_matrix", "frequency_1_1", 1, 1, W + "Mass<{C}, %s>" % medium, None, None),
        ("volume_matrix", "frequency_1_2", 1, 2, W + "Loss<{C}, %s, 1>" % medium, None, None),
        ("volume_matrix", "frequency_2_1", 2, 1, W + "Loss<{C}, %s, -1>" % medium, None, None),
        ("volume_matrix", "frequency_2_2", 2, 2, W + "Mass<{C}, %s>" % medium, None, None),
    ]


def wave_impedance_rows(module, namespace, divided):
    """The impedance boundary coupling the two components: omega u v / Z where `divided` (the TE
    wave's electric field), omega Z u v otherwise (the TM wave's magnetic field)."""
    flag = "true" if divided else "false"
    kind = module + "_impedance"
    return [
        ("surface_matrix", "impedance_1_2", 1, 2,
         W + "Impedance<{C}, %s::b_impedance, 1, %s>" % (namespace, flag), kind, None),
        ("surface_matrix", "impedance_2_1", 2, 1,
         W + "Impedance<{C}, %s::b_impedance, -1, %s>" % (namespace, flag), kind, None),
    ]


def wave_forms(module, namespace, sources, divided):
    """The form rows of the harmonic linear wave: the volume forms, then the table's sources
    (volume and boundary), then the impedance boundary."""
    return form_rows(module, "harmonic", "linear",
                     wave_volume_rows(namespace) + sources +
                     wave_impedance_rows(module, namespace, divided))


def wave_essentials(module, namespace, quantity, real, imag):
    """The field's own component fixed on a boundary of the kind `quantity`: real part in component
    1, imaginary part in component 2."""
    kind = module + "_" + quantity
    return essential_rows(module, "harmonic", "linear", [
        ("essential_1", 1, kind, namespace + "::" + real),
        ("essential_2", 2, kind, namespace + "::" + imag),
    ])


def wave_functions(module):
    """The material functions: one per quantity of the module file's weak form (the medium's
    permittivity, permeability and conductivity, then the wave's own)."""
    return constant_function_rows(module, "harmonic", ["linear"])


def wave_norms(namespace):
    return norm_rows(namespace, "harmonic", {"l2": "Kit::L2Norm", "h1": "Kit::H1Norm"})
