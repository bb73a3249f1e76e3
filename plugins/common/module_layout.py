#!/usr/bin/env python3
"""Prints the coefficient layout a field's forms are built for, from its module file:

    module_layout.py <module.xml>

The volume quantities in file order (a nonlinear one, which takes a second slot for its
derivative, marked with a trailing '), then ';' and the volume functions in file order, all
separated by ','. The plug-in compares it with the module file it reads at run time.
"""
import sys
import xml.etree.ElementTree as ElementTree


def local(tag):
    return tag.rsplit("}", 1)[-1]


def children(element, name):
    return [child for child in element if local(child.tag) == name]


def main(path):
    root = ElementTree.parse(path).getroot()
    volume = next(element for element in root.iter() if local(element.tag) == "volume")
    nonlinear = set()
    for weakforms in children(volume, "weakforms_volume"):
        for weakform in children(weakforms, "weakform_volume"):
            for used in children(weakform, "quantity"):
                if "nonlinearity_planar" in used.attrib or "nonlinearity_axi" in used.attrib:
                    nonlinear.add(used.get("id"))
    quantities = [q.get("id") + ("'" if q.get("id") in nonlinear else "")
                  for q in children(volume, "quantity")]
    functions = [f.get("id") for f in children(volume, "function")]
    print(",".join(quantities) + ";" + ",".join(functions))


if __name__ == "__main__":
    main(sys.argv[1])
