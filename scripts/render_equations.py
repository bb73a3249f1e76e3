#!/usr/bin/env python3
"""Renders the equation pictures of the field, material and boundary dialogs.

Every module file keeps the LaTeX text of its equations: the volume equation of each analysis
(attribute "equation" of its volume weak form) and the condition of each boundary type of each
analysis. Each becomes a PNG picture with a transparent background, drawn by matplotlib's
mathtext:

    <module id>_equation_<analysis>.png              the field's equation
    <module id>_equation_<analysis>_<boundary>.png   a boundary condition

    render_equations.py <output folder> <stamp file> <module file>...

Pictures of earlier runs that no module file asks for any more are removed. The stamp file lists
the pictures written, one per line.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

import matplotlib

matplotlib.use("Agg")
from matplotlib import mathtext  # noqa: E402  (the back end is chosen first)

NAMESPACE = "{XMLModule}"
# Resolution of the pictures: at 110 dpi the text matches a dialog's 9-10 pt font.
DPI = 110
# Vector operators the module files write as macros (mathtext knows only the nabla forms), and
# bold symbols, which mathtext sets upright.
MACROS = [
    (r"\\boldsymbol(?![A-Za-z])", r"\\mathbf"),
    (r"\\curl(?![A-Za-z])", r"\\nabla \\times "),
    (r"\\div(?![A-Za-z])", r"\\nabla \\cdot "),
    (r"\\grad(?![A-Za-z])", r"\\nabla "),
]


def mathtext_source(latex):
    for pattern, replacement in MACROS:
        latex = re.sub(pattern, replacement, latex)
    return "$" + latex.strip() + "$"


def pictures_of(module_file):
    """(file name, LaTeX text) of every equation the module file gives."""
    root = ET.parse(module_file).getroot()
    general = root.find(f"{NAMESPACE}field/{NAMESPACE}general_field")
    if general is None:
        return []
    module_id = general.get("id")
    found = []
    for volume in root.iter(f"{NAMESPACE}weakform_volume"):
        equation = volume.get("equation")
        if equation:
            found.append((f"{module_id}_equation_{volume.get('analysistype')}.png", equation))
    for surface in root.iter(f"{NAMESPACE}weakform_surface"):
        analysis = surface.get("analysistype")
        for boundary in surface.findall(f"{NAMESPACE}boundary"):
            equation = boundary.get("equation")
            if equation:
                found.append(
                    (f"{module_id}_equation_{analysis}_{boundary.get('id')}.png", equation))
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    stamp = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    written = []
    for module_file in sys.argv[3:]:
        for name, latex in pictures_of(module_file):
            try:
                mathtext.math_to_image(mathtext_source(latex), str(out / name), dpi=DPI,
                                       format="png")
            except ValueError as error:
                sys.exit(f"{module_file}: the equation of {name} is no valid mathtext: {error}")
            written.append(name)
    for old in out.glob("*.png"):
        if old.name not in written:
            old.unlink()
    stamp.write_text("".join(n + "\n" for n in sorted(written)))


if __name__ == "__main__":
    main()
