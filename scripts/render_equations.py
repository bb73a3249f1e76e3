#!/usr/bin/env python3
"""Renders the equation pictures of the field, material and boundary dialogs.

Every module file keeps the LaTeX text of its equations: the volume equation of each analysis
(attribute "equation" of its volume weak form) and the condition of each boundary type of each
analysis. Each becomes a PNG picture with a transparent background, drawn by matplotlib's
mathtext and cut to its ink with a small margin:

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
import numpy

matplotlib.use("Agg")
from matplotlib import figure, image, mathtext  # noqa: E402  (the back end is chosen first)
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402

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


# Transparent pixels kept around the ink of an equation.
MARGIN = 3


def draw_equation(source, file_name):
    """Draws the mathtext source into the PNG file, cropped to its ink and a margin.

    The glyphs' boxes that mathtext measures leave out what sticks out of them (the slant of an
    italic f, the arrow of a vector, a subscript's tail): the text is drawn with room around it
    and the picture is cut to the pixels drawn, so that nothing of it is cut off."""
    width, height, depth, _, _ = mathtext.MathTextParser("path").parse(source, dpi=72)
    room = 0.5  # inches on every side
    fig = figure.Figure(figsize=(width / 72.0 + 2 * room, height / 72.0 + 2 * room), dpi=DPI)
    fig.patch.set_alpha(0.0)
    size = fig.get_size_inches()
    fig.text(room / size[0], (room + depth / 72.0) / size[1], source)
    canvas = FigureCanvasAgg(fig)
    canvas.draw()
    pixels = numpy.asarray(canvas.buffer_rgba())
    ink = numpy.argwhere(pixels[:, :, 3] > 0)
    if len(ink) == 0:
        raise ValueError("it draws nothing")
    (top, left), (bottom, right) = ink.min(axis=0), ink.max(axis=0)
    top, left = max(top - MARGIN, 0), max(left - MARGIN, 0)
    bottom = min(bottom + MARGIN, pixels.shape[0] - 1)
    right = min(right + MARGIN, pixels.shape[1] - 1)
    image.imsave(file_name, numpy.ascontiguousarray(pixels[top:bottom + 1, left:right + 1]),
                 format="png")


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
                draw_equation(mathtext_source(latex), str(out / name))
            except ValueError as error:
                sys.exit(f"{module_file}: the equation of {name} is no valid mathtext: {error}")
            written.append(name)
    for old in out.glob("*.png"):
        if old.name not in written:
            old.unlink()
    stamp.write_text("".join(n + "\n" for n in sorted(written)))


if __name__ == "__main__":
    main()
