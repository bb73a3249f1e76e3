#!/usr/bin/python3
"""Opens a legacy VTK unstructured grid with VTK's own reader and checks what it holds.

Usage: read_vtk_counts.py FILE SCALARS_NAME POINTS TRIANGLES
Exit status 0 when the reader finds that many points, that many triangle cells and one point
value per point under that name.
"""
import sys

import vtk


def main():
    path, name, points, triangles = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    reader = vtk.vtkUnstructuredGridReader()
    reader.SetFileName(path)
    reader.ReadAllScalarsOn()
    reader.Update()
    if not reader.IsFileUnstructuredGrid():
        print("not an unstructured grid")
        return 1
    grid = reader.GetOutput()
    problems = []
    if grid.GetNumberOfPoints() != points:
        problems.append("points %d, expected %d" % (grid.GetNumberOfPoints(), points))
    if grid.GetNumberOfCells() != triangles:
        problems.append("cells %d, expected %d" % (grid.GetNumberOfCells(), triangles))
    for i in range(grid.GetNumberOfCells()):
        if grid.GetCellType(i) != vtk.VTK_TRIANGLE:
            problems.append("cell %d has type %d" % (i, grid.GetCellType(i)))
            break
    values = grid.GetPointData().GetArray(name)
    if values is None:
        problems.append("no point data named %s" % name)
    elif values.GetNumberOfTuples() != points:
        problems.append("%d values" % values.GetNumberOfTuples())
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
