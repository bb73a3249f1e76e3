#!/usr/bin/env python3
"""The names a field's code takes from its module file (resources/modules/<id>.xml), so that the
module file is the one place an id is written.

    module_names.py <module.xml> <output header> [--constant-traits] <source>...

writes <output header> (when its text changes): in the field's namespace the source name of its
range checks (extfunction_source) and, under one naming rule with the field's prefix dropped,

    q_<id>          the id of each volume quantity ("heat_conductivity" -> q_conductivity),
    s_<short name>  the short name of its table, and of each volume function's ("he_lambda" ->
                    s_lambda: the short name without what stands before its first '_'),
    b_<id>          the id of each boundary value ("heat_heat_flux" -> b_heat_flux);

with --constant-traits also, for each volume quantity, the traits of a material function that
reads it as one number on a label: the quantity's id in CamelCase (q_conductivity ->
Conductivity<Line>), Kit::ConstantQuantity with the field's QuantityRule of the quantity as its
rule (empty unless the field's header specializes it: its physics, e.g. `nonZero`).

Before it writes, it reads the sources (the field's code) for the names of these forms they use,
and stops with a message naming the module file and the id where the module file does not define
one. The class tables read the same quantities through volume_quantities().
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

MODULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                       "modules")


def _local(tag):
    return tag.rsplit("}", 1)[-1]


def _children(element, name):
    return [child for child in element if _local(child.tag) == name]


def _section(root, name):
    return next(element for element in root.iter() if _local(element.tag) == name)


def _without_prefix(field, text):
    """An id without the field's prefix ("heat_conductivity" -> "conductivity")."""
    prefix = field + "_"
    if not text.startswith(prefix):
        raise ValueError("the id %s does not start with %s" % (text, prefix))
    return text[len(prefix):]


def _short(text):
    """A short name without its prefix ("he_lambda" -> "lambda")."""
    return text.split("_", 1)[1]


def _camel(text):
    return "".join(word[:1].upper() + word[1:] for word in text.split("_"))


class Quantity:
    """A volume quantity: `id`, `short_name`, the constants' names `q` and `s`, the trait's name
    `traits`, `nonlinear` (a weak form reads it at the solution: nonlinearity_planar or
    nonlinearity_axi) and `analyses` (the analysis types whose weak forms list it, in file order).
    """

    def __init__(self, field, element):
        self.id = element.get("id")
        self.short_name = element.get("shortname")
        if not self.id or not self.short_name or "_" not in self.short_name:
            raise ValueError("a volume quantity without an id or a short name <prefix>_<name>: %s"
                             % ElementTree.tostring(element, encoding="unicode").strip())
        self.q = "q_" + _without_prefix(field, self.id)
        self.s = "s_" + _short(self.short_name)
        self.traits = _camel(_without_prefix(field, self.id))
        self.nonlinear = False
        self.analyses = []


class Module:
    """What a module file defines: the field's `id`, its volume `quantities` (Quantity, in file
    order), the ids (`function_ids`) and short names (`functions`) of its volume functions and the
    ids of its `boundary_values` (the surface quantities), all in file order."""

    def __init__(self, path):
        root = ElementTree.parse(path).getroot()
        self.path = path
        self.id = _section(root, "general_field").get("id")
        volume = _section(root, "volume")
        self.quantities = [Quantity(self.id, element)
                           for element in _children(volume, "quantity")]
        by_id = {quantity.id: quantity for quantity in self.quantities}
        for weakforms in _children(volume, "weakforms_volume"):
            for weakform in _children(weakforms, "weakform_volume"):
                for used in _children(weakform, "quantity"):
                    if used.get("id") not in by_id:
                        raise ValueError("the weak form of %s lists %s, which is no volume quantity"
                                         % (weakform.get("analysistype"), used.get("id")))
                    quantity = by_id[used.get("id")]
                    if "nonlinearity_planar" in used.attrib or "nonlinearity_axi" in used.attrib:
                        quantity.nonlinear = True
                    if weakform.get("analysistype") not in quantity.analyses:
                        quantity.analyses.append(weakform.get("analysistype"))
        self.function_ids = [element.get("id") for element in _children(volume, "function")]
        self.functions = [element.get("shortname") for element in _children(volume, "function")]
        if not all(short_name and "_" in short_name for short_name in self.functions):
            raise ValueError("a volume function without a short name <prefix>_<name>")
        self.boundary_values = []
        for element in _children(_section(root, "surface"), "quantity"):
            if element.get("id") not in self.boundary_values:
                self.boundary_values.append(element.get("id"))

    def constants(self):
        """(name, text, what the module file names it) of every constant, in file order."""
        rows = []
        for quantity in self.quantities:
            rows.append((quantity.q, quantity.id, "the volume quantity " + quantity.id))
            rows.append((quantity.s, quantity.short_name,
                         "a volume quantity with the short name " + quantity.short_name))
        for short_name in self.functions:
            rows.append(("s_" + _short(short_name), short_name,
                         "a volume function with the short name " + short_name))
        for value in self.boundary_values:
            rows.append(("b_" + _without_prefix(self.id, value), value,
                         "the boundary value " + value))
        return rows


def volume_quantities(field, weak_forms_only=True):
    """The volume quantities (Quantity) of the field's module file, in file order: those its weak
    forms list (whose material functions the class table names), or every one."""
    module = Module(os.path.join(MODULES, field + ".xml"))
    return [quantity for quantity in module.quantities
            if quantity.analyses or not weak_forms_only]


def namespace_of(field):
    """The C++ namespace of a field ("rf_te" -> Rf_te)."""
    return field[:1].upper() + field[1:]


# A use of a constant in the code: q_, s_ or b_ and a name, not part of a longer name nor a
# format ("%s_linear").
_USE = re.compile(r"(?<![\w%])([qsb]_[A-Za-z]\w*)")
_COMMENT = re.compile(r"//.*$|#.*$", re.MULTILINE)


def _what(name, module):
    """What the module file would have to define for a constant the code uses."""
    kind, rest = name.split("_", 1)
    if kind == "q":
        return "the volume quantity %s_%s" % (module.id, rest)
    if kind == "b":
        return "the boundary value %s_%s" % (module.id, rest)
    prefixes = [_short_prefix(quantity.short_name) for quantity in module.quantities]
    prefix = max(set(prefixes), key=prefixes.count) if prefixes else module.id
    return "a volume quantity or function with the short name %s_%s" % (prefix, rest)


def _short_prefix(short_name):
    return short_name.split("_", 1)[0]


def missing(module, sources):
    """The messages for the constants the sources use that the module file does not define."""
    defined = {name for name, _, _ in module.constants()}
    messages = []
    for source in sources:
        with open(source, encoding="utf-8") as file:
            text = _COMMENT.sub("", file.read())
        for name in sorted(set(_USE.findall(text)) - defined):
            if re.search(r"\b%s\s*\[\]\s*=" % name, text):
                continue  # a constant the source defines itself
            messages.append("%s does not define %s, which %s names as %s"
                            % (module.path, _what(name, module), source, name))
            defined.add(name)
    return messages


def header(module, constant_traits):
    namespace = namespace_of(module.id)
    lines = ["// Generated from %s.xml by plugins/common/module_names.py; do not edit."
             % module.id, "#pragma once", ""]
    if constant_traits:
        lines += ["#include \"common/coefficient_functions.h\"", ""]
    lines += ["/// The names the %s field takes from its module file: the ids of its volume quantities"
              % module.id,
              "/// (q_), the short names of their tables and of its volume functions (s_) and the "
              "ids of its",
              "/// boundary values (b_)%s." % (
                  "; the traits of a material function that reads a volume quantity as one\n"
                  "/// number on a label" if constant_traits else ""),
              "namespace %s" % namespace, "{", "",
              "/// The source name in the range checks of the field's functions.",
              "inline constexpr char extfunction_source[] = \"%s_extfunction\";" % module.id, ""]
    for name, text, _ in module.constants():
        lines.append("inline constexpr char %s[] = \"%s\";" % (name, text))
    if constant_traits:
        lines += ["", "/// What is one quantity's own (e.g. `nonZero`, the name of a quantity "
                  "that may not be 0):", "/// the field's header specializes it for the "
                  "quantity after it includes this header.",
                  "template <const char* Quantity> struct QuantityRule {};", ""]
        for quantity in module.quantities:
            lines += ["template <int Line>",
                      "using %s = Kit::ConstantQuantity<%s, %s, extfunction_source, Line, "
                      "QuantityRule<%s>>;" % (quantity.traits, quantity.q, quantity.s,
                                              quantity.q)]
    lines += ["", "} // namespace %s" % namespace, ""]
    return "\n".join(lines)


def main(arguments):
    constant_traits = "--constant-traits" in arguments
    arguments = [argument for argument in arguments if argument != "--constant-traits"]
    path, output, sources = arguments[0], arguments[1], arguments[2:]
    try:
        module = Module(path)
    except (OSError, ElementTree.ParseError, StopIteration, ValueError) as error:
        sys.exit("Cannot read the names of %s: %s" % (path, error or "a section is missing"))
    messages = missing(module, sources)
    if messages:
        sys.exit("\n".join(messages))
    text = header(module, constant_traits)
    if not os.path.exists(output) or open(output, encoding="utf-8").read() != text:
        os.makedirs(os.path.dirname(output), exist_ok=True)
        with open(output, "w", encoding="utf-8") as file:
            file.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
