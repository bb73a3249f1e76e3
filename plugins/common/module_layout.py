#!/usr/bin/env python3
"""Prints the coefficient layout a field's forms are built for, from its module file:

    module_layout.py <module.xml>

The volume quantities in file order (a nonlinear one, which takes a second slot for its
derivative, marked with a trailing '), then ';' and the volume functions in file order, all
separated by ','. The plug-in compares it with the module file it reads at run time.
"""
import sys

from module_names import Module


def main(path):
    module = Module(path)
    quantities = [quantity.id + ("'" if quantity.nonlinear else "")
                  for quantity in module.quantities]
    print(",".join(quantities) + ";" + ",".join(module.function_ids))


if __name__ == "__main__":
    main(sys.argv[1])
