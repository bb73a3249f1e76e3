"""The class table of the magnetic plug-in: every named form, essential condition, material
function, derived function and norm form, with the kit template and integrand or evaluation it
stands for. Read by plugins/common/generate_classes.py."""
from class_rows import (COORDINATES, CPP_ANALYSIS, CPP_COORDINATE, derived_row, essential_row,
                        function_row, norm_rows)
from module_names import volume_quantities

NAMESPACE = "Magnetic"
DECLARATION_HEADER = "magnetic/magnetic_forms.h"
HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/generated_forms.h",
           "magnetic/magnetic_conditions.h", "magnetic/magnetic_norms.h",
           "magnetic/magnetic_essential.h", "magnetic/magnetic_extfunction.h",
           "magnetic/magnetic_integrands.h"]

ANALYSES = ["steadystate", "transient", "harmonic"]
ALL = ["linear", "picard", "newton"]
LP = ["linear", "picard"]
N = ["newton"]

# Forms: (analysis, family, form id, i, j, linearities, integrand, boundary). {C} is the
# coordinate type; a Newton right-hand side is its linear twin under Kit::Negated.
_FORM_ROWS = [
    ("steadystate", "volume_matrix", "steady_laplace", 1, 1, ALL, "Laplace<{C}>"),
    ("steadystate", "volume_matrix", "steady_velocity", 1, 1, ALL, "Velocity<{C}>"),
    ("steadystate", "volume_matrix", "steady_jac_laplace", 1, 1, N, "JacobianLaplace<{C}, true>"),
    ("steadystate", "volume_vector", "steady_rhs_remanence", 1, 1, LP, "Remanence<{C}>"),
    ("steadystate", "volume_vector", "steady_rhs_remanence", 1, 1, N, "Kit::Negated<Remanence<{C}>>"),
    ("steadystate", "volume_vector", "steady_rhs_current", 1, 1, LP, "SlotTimesTest<ma_Jer_compl>"),
    ("steadystate", "volume_vector", "steady_rhs_current", 1, 1, N, "Kit::Negated<SlotTimesTest<ma_Jer_compl>>"),
    ("steadystate", "volume_vector", "steady_laplace", 1, 1, N, "Laplace<{C}>"),
    ("steadystate", "volume_vector", "steady_velocity", 1, 1, N, "Velocity<{C}>"),
    ("steadystate", "surface_vector", "steady_current", 1, 1, LP, "SurfaceCurrent<false>"),
    ("steadystate", "surface_vector", "steady_current", 1, 1, N, "Kit::Negated<SurfaceCurrent<false>>"),

    ("transient", "volume_matrix", "steady_laplace", 1, 1, LP, "Laplace<{C}>"),
    ("transient", "volume_matrix", "steady_velocity", 1, 1, LP, "Velocity<{C}>"),
    ("transient", "volume_matrix", "transient_mat_1_2", 1, 2, LP, "ConductivityMass"),
    ("transient", "volume_matrix", "transient_mat_2_2", 2, 2, LP, "NegativeMass"),
    ("transient", "volume_matrix", "transient_mat_2_1", 2, 1, LP, "TimeSchemeMass"),
    ("transient", "volume_vector", "steady_rhs_remanence", 1, 1, LP, "Remanence<{C}>"),
    ("transient", "volume_vector", "transient_rhs_current", 1, 1, LP, "SlotTimesTest<ma_Jer>"),
    ("transient", "volume_vector", "transient_vec_2_1", 2, 1, LP, "History"),
    ("transient", "surface_vector", "steady_current", 1, 1, LP, "SurfaceCurrent<false>"),
    ("transient", "surface_vector", "steady_current", 1, 1, N, "Kit::Negated<SurfaceCurrent<false>>"),

    ("harmonic", "volume_matrix", "harmonic_laplace_1_1", 1, 1, ALL, "Laplace<{C}>"),
    ("harmonic", "volume_matrix", "harmonic_laplace_2_2", 2, 2, ALL, "Laplace<{C}>"),
    ("harmonic", "volume_matrix", "harmonic_velocity_1_1", 1, 1, ALL, "Velocity<{C}>"),
    ("harmonic", "volume_matrix", "harmonic_velocity_2_2", 2, 2, ALL, "Velocity<{C}>"),
    ("harmonic", "volume_matrix", "harmonic_gamma_1_2", 1, 2, ALL, "EddyCoupling<-1>"),
    ("harmonic", "volume_matrix", "harmonic_gamma_2_1", 2, 1, ALL, "EddyCoupling<1>"),
    ("harmonic", "volume_matrix", "harmonic_current_1_4", 1, 4, ALL, "TotalCurrentInPotentialRow<{C}, -1>"),
    ("harmonic", "volume_matrix", "harmonic_current_2_3", 2, 3, ALL, "TotalCurrentInPotentialRow<{C}, 1>"),
    ("harmonic", "volume_matrix", "harmonic_current_3_1", 3, 1, ALL, "PotentialInTotalCurrentRow<-1>"),
    ("harmonic", "volume_matrix", "harmonic_current_4_2", 4, 2, ALL, "PotentialInTotalCurrentRow<1>"),
    ("harmonic", "volume_matrix", "harmonic_current_3_3", 3, 3, ALL, "TotalCurrentDiagonal<{C}, -1>"),
    ("harmonic", "volume_matrix", "harmonic_current_4_4", 4, 4, ALL, "TotalCurrentDiagonal<{C}, 1>"),
    ("harmonic", "volume_matrix", "harmonic_jac_laplace_1_1", 1, 1, N, "JacobianLaplace<{C}>"),
    ("harmonic", "volume_matrix", "harmonic_jac_laplace_2_2", 2, 2, N, "JacobianLaplace<{C}>"),
]
for form, i, j, integrand in [
        ("harmonic_rhs_1_1_remanence", 1, 1, "Remanence<{C}>"),
        ("harmonic_rhs_1_1_current", 1, 1, "HarmonicCurrent<ma_Jer_compl, ma_Jer>"),
        ("harmonic_rhs_2_2_current", 2, 2, "HarmonicCurrent<ma_Jei_compl, ma_Jei>"),
        ("harmonic_vec_current_3_3", 3, 3, "TotalCurrentRhs<ma_Iti, ma_Jei>"),
        ("harmonic_vec_current_4_4", 4, 4, "TotalCurrentRhs<ma_Itr, ma_Jer>")]:
    _FORM_ROWS.append(("harmonic", "volume_vector", form, i, j, LP, integrand))
    _FORM_ROWS.append(("harmonic", "volume_vector", form, i, j, N, "Kit::Negated<%s>" % integrand))
_FORM_ROWS += [
    ("harmonic", "volume_vector", "harmonic_laplace_1_1", 1, 1, N, "Laplace<{C}>"),
    ("harmonic", "volume_vector", "harmonic_laplace_2_2", 2, 2, N, "Laplace<{C}>"),
    ("harmonic", "volume_vector", "harmonic_velocity_1_1", 1, 1, N, "Velocity<{C}>"),
    ("harmonic", "volume_vector", "harmonic_velocity_2_2", 2, 2, N, "Velocity<{C}>"),
    ("harmonic", "volume_vector", "harmonic_gamma_1_2", 1, 2, N, "EddyCoupling<-1>"),
    ("harmonic", "volume_vector", "harmonic_gamma_2_1", 2, 1, N, "EddyCoupling<1>"),
    ("harmonic", "surface_vector", "harmonic_current_1", 1, 1, LP, "SurfaceCurrent<false, true>"),
    ("harmonic", "surface_vector", "harmonic_current_1", 1, 1, N, "Kit::Negated<SurfaceCurrent<false, true>>"),
    ("harmonic", "surface_vector", "harmonic_current_2", 2, 2, LP, "SurfaceCurrent<true, true>"),
    ("harmonic", "surface_vector", "harmonic_current_2", 2, 2, N, "Kit::Negated<SurfaceCurrent<true, true>>"),
]

import re

_INTEGRANDS = ("Laplace", "Velocity", "JacobianLaplace", "Remanence", "SlotTimesTest",
               "ConductivityMass", "NegativeMass", "TimeSchemeMass", "History", "EddyCoupling",
               "TotalCurrentInPotentialRow", "PotentialInTotalCurrentRow", "TotalCurrentDiagonal",
               "HarmonicCurrent", "TotalCurrentRhs", "SurfaceCurrent")


def qualify(text):
    """The names of the magnetic namespace written out: the classes live in the global one."""
    text = re.sub(r"\b(%s)\b" % "|".join(_INTEGRANDS), r"Magnetic::Integrands::\1", text)
    text = re.sub(r"(?<!::)\b(ma_\w+|q_\w+|s_\w+|Material|Argument|DerivedFunction|Derived|"
                  r"PotentialValue)\b", r"Magnetic::\1", text)
    return text


# What a material must hold for a form to be created, by form id (the same in every analysis,
# coordinate type and linearity that has the form, matrix and Newton residual alike).
_CONDITIONS = {
    "steady_velocity": "motion",
    "transient_mat_1_2": "conductivity",
    "harmonic_velocity_1_1": "harmonicMotion",
    "harmonic_velocity_2_2": "harmonicMotion",
    "harmonic_gamma_1_2": "conductivity",
    "harmonic_gamma_2_1": "conductivity",
    "steady_rhs_remanence": "remanence",
    "harmonic_rhs_1_1_remanence": "remanence",
}

FORMS = []
for analysis, family, form, i, j, linearities, integrand in _FORM_ROWS:
    for coordinate in COORDINATES:
        for linearity in linearities:
            boundary = "magnetic_surface_current" if family == "surface_vector" else None
            name = "%s_magnetic_%s_%s_%s_%s_%d_%d" % (family, analysis, coordinate, linearity,
                                                      form, i, j)
            if boundary:
                name += "_" + boundary
            FORMS.append({"name": name, "family": family, "analysis": analysis,
                          "coordinate": coordinate, "linearity": linearity, "form": form,
                          "i": i, "j": j, "boundary": boundary,
                          "condition": ("&Magnetic::Conditions::" + _CONDITIONS[form]
                                        if form in _CONDITIONS else None),
                          "integrand": qualify(integrand.replace("{C}", CPP_COORDINATE[coordinate]))})

# Essential conditions: the transient ones evaluate their expression at the step's time.
ESSENTIALS = []
for analysis, form, i in [("steadystate", "steady_essential", 1), ("transient", "steady_essential", 1),
                          ("harmonic", "harmonic_essential_1", 1), ("harmonic", "harmonic_essential_2", 2)]:
    for coordinate in COORDINATES:
        for linearity in ALL:
            traits = "PotentialValue<%s, %s, %s>" % (
                "true" if i == 2 else "false", "true" if analysis == "harmonic" else "false",
                "true" if analysis == "transient" else "false")
            ESSENTIALS.append(essential_row("magnetic", analysis, coordinate, linearity, form, i,
                                            "magnetic_potential", qualify(traits)))

# Material functions: one per quantity of the module file's weak form of each analysis, in its
# order; the nonlinear one (the permeability, read at |B|) also gives its derivative and its value
# at the solution handed over.
LINEARITIES_OF = {"steadystate": ALL, "transient": LP, "harmonic": ALL}

# Derived functions: (request id, function id, evaluation, analyses).
_DERIVED = [
    ("magnetic_func_one_over_norm_a", "ma_one_over_norm_a", "Derived::OneOverNormA", ANALYSES),
    ("magnetic_func_one_over_mu", "ma_one_over_mu", "Derived::OneOverMu", ANALYSES),
    ("magnetic_func_sin_Bra", "ma_sin_Bra", "Derived::RemanenceDirection<false>", ANALYSES),
    ("magnetic_func_cos_Bra", "ma_cos_Bra", "Derived::RemanenceDirection<true>", ANALYSES),
    ("magnetic_func_current_density_external_real_complete", "ma_Jer_compl",
     "Derived::CompleteCurrentDensity<false>", ["steadystate", "harmonic"]),
    ("magnetic_func_current_density_external_imag_complete", "ma_Jei_compl",
     "Derived::CompleteCurrentDensity<true>", ["harmonic"]),
    ("magnetic_func_current_density_is_variable", "ma_JVariable", "Derived::CurrentIsVariable",
     ["harmonic"]),
]

FUNCTIONS = []
for analysis in ANALYSES:
    for linearity in LINEARITIES_OF[analysis]:
        for coordinate in COORDINATES:
            for quantity in volume_quantities("magnetic"):
                if analysis not in quantity.analyses:
                    continue
                variants = [("value", False, False)]
                if quantity.nonlinear:
                    variants += [("derivative", True, False), ("value_linearized", False, True)]
                for variant, derivative, linearized in variants:
                    argument = "zero"
                    if quantity.nonlinear and linearity != "linear":
                        argument = "handedOver" if linearized else "current"
                    base = "Kit::MaterialFunction<Material<%s, %s, %s, Argument::%s, %s, %s>>" % (
                        quantity.q, quantity.s, str(derivative).lower(), argument,
                        CPP_COORDINATE[coordinate], str(analysis == "harmonic").lower())
                    FUNCTIONS.append(function_row(
                        "magnetic", analysis, linearity, coordinate, quantity.id, qualify(base),
                        variant, derivative, linearized))
for analysis in ANALYSES:
    for coordinate in COORDINATES:
        for linearity in LINEARITIES_OF[analysis]:
            for request, function, evaluation, analyses in _DERIVED:
                if analysis not in analyses:
                    continue
                for linearized in (False, True):
                    base = "DerivedFunction<%s, %s, %s, %s, %s>" % (
                        evaluation, CPP_COORDINATE[coordinate],
                        str(linearity != "linear").lower(), str(analysis == "harmonic").lower(),
                        str(linearized).lower())
                    FUNCTIONS.append(derived_row("magnetic", analysis, coordinate, linearity,
                                                 request, function, qualify(base), linearized))

# The norms of the adaptivity, in every linearity: l2 and h1, and the magnetic energy where the
# analysis has one (not transient).
NORMS = []
for analysis, norms in [("steadystate", ["l2", "h1", "energy"]), ("transient", ["l2", "h1"]),
                        ("harmonic", ["l2", "h1", "energy"])]:
    NORMS += norm_rows("Magnetic", analysis, {
        norm: "Magnetic::Norm::%s, AnalysisType_%s, {C}" % (norm, CPP_ANALYSIS[analysis])
        for norm in norms}, form="Magnetic::ErrorNormForm<%s>")
