"""The rows of a plug-in's class table for a field of one analysis, one linearity and both
coordinate types, named as the generated classes of every physics plug-in are named. A plug-in's
class table (<id>_classes.py) lists its forms, essential conditions, material functions and norms
once; these functions spread them over the coordinate types. Read by the class tables that
plugins/common/generate_classes.py loads (it puts this folder on the module path)."""
from module_names import namespace_of, volume_quantities

COORDINATES = ["planar", "axisymmetric"]
CPP_COORDINATE = {"planar": "CoordinateType_Planar", "axisymmetric": "CoordinateType_Axisymmetric"}
CPP_ANALYSIS = {"steadystate": "SteadyState", "transient": "Transient", "harmonic": "Harmonic"}
# The kit's headers a field table's classes include, before the field's own.
FIELD_HEADERS = ["common/class_table.h", "common/coefficient_functions.h", "common/error_norms.h",
                 "common/generated_forms.h"]


def form_rows(module, analysis, linearity, rows):
    """rows: (family, form id, i, j, integrand, boundary kind or None, condition or None); the
    integrand is a C++ type in which {C} stands for the coordinate type."""
    forms = []
    for family, form, i, j, integrand, boundary, condition in rows:
        for coordinate in COORDINATES:
            name = "%s_%s_%s_%s_%s_%s_%d_%d" % (family, module, analysis, coordinate, linearity,
                                                form, i, j)
            if boundary:
                name += "_" + boundary
            forms.append({
                "name": name, "family": family, "analysis": analysis, "coordinate": coordinate,
                "linearity": linearity, "form": form, "i": i, "j": j, "boundary": boundary,
                "condition": condition,
                "integrand": integrand.replace("{C}", CPP_COORDINATE[coordinate])})
    return forms


def essential_row(module, analysis, coordinate, linearity, form, i, variable, traits):
    """The row of the essential condition of component i (prescribing the variable) that the form
    id asks for."""
    return {
        "name": "exact_%s_%s_%s_%s_%s_%d_0_%s" % (module, analysis, coordinate, linearity, form, i,
                                                   variable),
        "analysis": analysis, "coordinate": coordinate, "linearity": linearity, "form": form,
        "i": i, "traits": traits}


def essential_rows(module, analysis, linearity, rows):
    """rows: (form id, i, boundary kind, traits)."""
    return [essential_row(module, analysis, coordinate, linearity, form, i, boundary, traits)
            for form, i, boundary, traits in rows for coordinate in COORDINATES]


def function_row(module, analysis, linearity, coordinate, quantity, base, variant="value",
                 derivative=False, linearized=False):
    """The row of a material quantity's function (its value, or the variant named, e.g. its
    derivative)."""
    return {
        "name": "ext_function_%s_%s_%s_%s_%s_%s" % (module, analysis, linearity, coordinate,
                                                  quantity, variant),
        "analysis": analysis, "coordinate": coordinate, "linearity": linearity, "id": quantity,
        "derivative": derivative, "linearized": linearized, "derived": False, "base": base}


# Where the range checks of constant material functions report: a block of them per linearity and
# coordinate type (in the order of the rows), the block's first at line 55 and the next quantity's
# 26 lines on, the next block 14 lines after the block's last.
FIRST_RANGE_CHECK = 55
RANGE_CHECK_STEP = 26
RANGE_CHECK_BLOCK_GAP = 14


def constant_function_rows(module, analysis, linearities):
    """The material functions of a field whose material functions read each quantity as one number
    on a label (the traits module_names.py generates, Namespace::<Quantity>, with the line of the
    range check): one per linearity, coordinate type and quantity its module file's weak forms
    list, in the module file's order."""
    quantities = volume_quantities(module)
    block = RANGE_CHECK_STEP * len(quantities) + RANGE_CHECK_BLOCK_GAP
    rows = []
    for linearity in linearities:
        for coordinate in COORDINATES:
            first = FIRST_RANGE_CHECK + block * (len(rows) // len(quantities))
            for k, quantity in enumerate(quantities):
                rows.append(function_row(
                    module, analysis, linearity, coordinate, quantity.id,
                    "Kit::MaterialFunction<%s::%s<%d>>" % (
                        namespace_of(module), quantity.traits, first + RANGE_CHECK_STEP * k)))
    return rows


def derived_row(module, analysis, coordinate, linearity, request, short, base,
                linearized=False):
    """The row of a derived function of the material (answering the request id), named by its
    short name."""
    return {
        "name": "%s_ext_function_%s_%s_%s_%s%s" % (module, analysis, coordinate, linearity, short,
                                                  "_linearized" if linearized else ""),
        "analysis": analysis, "coordinate": coordinate, "linearity": linearity, "id": request,
        "derivative": False, "linearized": linearized, "derived": True, "base": base}


def function_rows(module, analysis, linearity, rows):
    """rows: (quantity id, base with {line} for the line of its range check, lines by coordinate
    type): the value functions of the material quantities."""
    return [function_row(module, analysis, linearity, coordinate, quantity,
                         base.replace("{line}", str(lines[coordinate])))
            for coordinate in COORDINATES for quantity, base, lines in rows]


# The norms every field's error calculator offers, by calculator id.
KIT_NORMS = {"l2": "Kit::L2Norm", "h1": "Kit::H1Norm"}


def norm_rows(stem, analyses, norms, form="Kit::NormForm<%s>",
              linearities=("linear", "picard", "newton")):
    """norms: {calculator id: integrand}, the integrand a C++ type in which {C} stands for the
    coordinate type; one row per coordinate type, linearity and analysis (one, or a list of them)
    in this order (the names cover every linearity whatever linearity the field has). The norm
    form is `form` of the integrand (the kit's NormForm, or a plug-in's form class template whose
    constructor takes the same arguments)."""
    if isinstance(analyses, str):
        analyses = [analyses]
    rows = []
    for coordinate in COORDINATES:
        for linearity in linearities:
            for analysis in analyses:
                for norm, integrand in norms.items():
                    rows.append({
                        "name": "%sErrorCalculatorNorm_CoordinateType_%s_LinearityType_%s_"
                                "AnalysisType_%s_%s" % (stem, coordinate.capitalize(),
                                                        linearity.capitalize(),
                                                        CPP_ANALYSIS[analysis], norm),
                        "coordinate": coordinate, "linearity": linearity, "analysis": analysis,
                        "id": norm,
                        "base": form % integrand.replace("{C}", CPP_COORDINATE[coordinate])})
    return rows
