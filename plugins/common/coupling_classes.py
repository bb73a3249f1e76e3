"""The rows of a coupling plug-in's class table, for plugins/common/generate_classes.py: a
coupling form's class is named after its keys,

    volume_<matrix|vector>_<source>_<target>_<source analysis>_<target analysis>_<coordinate>_
        <linearity>_<form id>_<weak|hard>_<i>_<j>

and its integrand is written with {C} for the coordinate type."""

CPP_COORDINATE = {"planar": "CoordinateType_Planar", "axisymmetric": "CoordinateType_Axisymmetric"}
COORDINATES = ["planar", "axisymmetric"]


def form(source, target, family, source_analysis, analysis, coordinate, linearity, form_id,
         coupling, i, j, integrand):
    kind = {"volume_matrix": "matrix", "volume_vector": "vector"}[family]
    name = "volume_%s_%s_%s_%s_%s_%s_%s_%s_%s_%d_%d" % (
        kind, source, target, source_analysis, analysis, coordinate, linearity, form_id, coupling,
        i, j)
    return {"name": name, "family": family, "analysis": analysis,
            "source_analysis": source_analysis, "coupling": coupling, "coordinate": coordinate,
            "linearity": linearity, "form": form_id, "i": i, "j": j,
            "integrand": integrand.replace("{C}", CPP_COORDINATE[coordinate])}


def served_as(rows, linearity, by):
    """Rows that answer the requests of one more linearity with the classes of the rows of
    another (a Picard target takes a linear target's source terms)."""
    result = []
    for row in rows:
        if row["linearity"] == by:
            other = dict(row)
            other["linearity"] = linearity
            result.append(other)
    return result
