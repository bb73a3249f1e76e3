#!/usr/bin/env python3
"""Lists every icon name the sources ask icon() for, one per line, sorted.

A call with a literal name gives that name; a call whose argument chooses between literals (a
conditional) gives each of them; a call with a prefix and a field id ("fields/" + id) gives the
prefix with every module id of resources/modules and "empty". A call with a bare parameter
(a helper that takes the icon's name) gives the literal first argument of every call of that
helper in the same file.

    icon_names.py <output file> <modules folder> <source folder>...

Test programs (folders named tests) are left out: they ask for missing names on purpose.
"""
import pathlib
import re
import sys

CALL = re.compile(r'(?<![\w.>])icon\(')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
IDENT = re.compile(r'^[A-Za-z_]\w*$')
SUFFIXES = {".cpp", ".h"}


def argument(text, start):
    """The text between the parenthesis at start - 1 and its match."""
    depth = 1
    i = start
    while i < len(text) and depth:
        if text[i] == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
        i += 1
    return text[start:i - 1].strip()


def split_top(text, separators):
    """Splits text at the separators that stand outside parentheses and string literals."""
    parts, depth, i, last = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c in separators:
            parts.append(text[last:i].strip())
            last = i + 1
        i += 1
    parts.append(text[last:].strip())
    return parts


def helper_values(text, position, parameter):
    """The literal arguments given for the parameter to the function or lambda that takes it.

    The helper is the last definition before position whose parameter list names the parameter;
    every call of it in the file contributes its argument at the parameter's place."""
    pattern = re.compile(r'(\w+)\s*(?:=\s*\[[^\]]*\]\s*)?\(([^()]*\b' + re.escape(parameter) +
                         r'\b[^()]*)\)')
    helper, index = None, None
    for match in pattern.finditer(text[:position]):
        if match.group(1) in {"if", "for", "while", "switch", "icon", "return"}:
            continue
        params = split_top(match.group(2), ",")
        for k, declared in enumerate(params):
            if re.search(r'\b' + re.escape(parameter) + r'\s*(=.*)?$', declared):
                helper, index = match.group(1), k
    values = set()
    if helper is None:
        return values
    for call in re.finditer(r'(?<![\w.>:])' + helper + r'\(', text):
        args = split_top(argument(text, call.end()), ",")
        if index < len(args):
            literal = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', args[index])
            if literal:
                values.add(literal.group(1))
    return values


def alternative_names(text, position, alternative, module_ids):
    """The names one alternative of an icon() argument can give."""
    terms = split_top(alternative, "+")
    if len(terms) == 1:
        literal = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', terms[0])
        if literal:
            return {literal.group(1)}
        if IDENT.match(terms[0]):
            return helper_values(text, position, terms[0])
        return set()
    first, rest = terms[0], terms[1:]
    literal = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', first)
    if literal:
        # A prefix and a field id.
        return {literal.group(1) + i for i in module_ids + ["empty"]}
    suffix = "".join(LITERAL.findall("".join(rest)))
    if IDENT.match(first):
        return {v + suffix for v in helper_values(text, position, first)}
    return set()


def names_in(path, module_ids):
    text = path.read_text(encoding="utf-8", errors="replace")
    names = set()
    for match in CALL.finditer(text):
        arg = argument(text, match.end())
        alternatives = split_top(arg, "?:")
        if len(alternatives) > 1:
            alternatives = alternatives[1:]
        for alternative in alternatives:
            names |= alternative_names(text, match.start(), alternative, module_ids)
    return names


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    module_ids = sorted(p.stem for p in pathlib.Path(sys.argv[2]).glob("*.xml"))
    names = set()
    for root in map(pathlib.Path, sys.argv[3:]):
        for path in sorted(root.rglob("*")):
            if path.suffix in SUFFIXES and "tests" not in path.relative_to(root).parts:
                names |= names_in(path, module_ids)
    names.discard("")
    text = "".join(n + "\n" for n in sorted(names))
    # Written only when it changes, so that the test is not rebuilt for nothing.
    if not out.exists() or out.read_text() != text:
        out.write_text(text)


if __name__ == "__main__":
    main()
