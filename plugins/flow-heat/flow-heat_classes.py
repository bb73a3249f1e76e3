"""The class table of the flow-to-heat coupling: the convection of a steady or transient heat
field by the velocity of a flow field of the same analysis. Read by
plugins/common/generate_classes.py."""
import coupling_classes as kit

NAMESPACE = "FlowHeat"
DECLARATION_HEADER = "flow-heat/flow-heat_forms.h"
HEADERS = ["common/class_table.h", "common/generated_forms.h", "flow-heat/flow-heat_integrands.h"]

I = "FlowHeat::Integrands::"
FORMS = []
for analysis in ["steadystate", "transient"]:
    for coordinate in kit.COORDINATES:
        FORMS.append(kit.form("flow", "heat", "volume_matrix", analysis, analysis, coordinate,
                              "linear", "weak", "weak", 1, 1, I + "Convection<{C}>"))
for coordinate in kit.COORDINATES:
    for k in [1, 2]:
        for family, integrand in [("volume_matrix", "HardJacobian"),
                                  ("volume_vector", "HardResidual")]:
            FORMS.append(kit.form("flow", "heat", family, "steadystate", "steadystate",
                                  coordinate, "newton", "hard_matrix_%d" % k, "hard", 4, 4,
                                  I + "%s<{C}, %d>" % (integrand, k - 1)))
# A Picard heat field, and a Newton one in its Jacobian, take the linear convection matrix; a
# Newton heat field also takes the convection of its iterate in its residual.
weak = [row for row in FORMS if row["coupling"] == "weak"]
FORMS += kit.served_as(weak, "picard", "linear") + kit.served_as(weak, "newton", "linear")
for row in weak:
    FORMS.append(kit.form("flow", "heat", "volume_vector", row["source_analysis"],
                          row["analysis"], row["coordinate"], "newton", "weak", "weak", 1, 1,
                          I + "Convection<{C}>"))

ESSENTIALS = []
FUNCTIONS = []
