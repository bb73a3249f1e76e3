# The evaluator of values: the texts that users and files give as numbers (material properties,
# boundary conditions, coordinates, angles, time functions). A value is an expression, not a
# program: numbers, arithmetic and comparisons, the functions below, the variables the caller
# gives (the time and the coordinates) and the names of the problem's start-up script. Anything
# else (imports, names and attributes that begin with an underscore, calls of anything but these
# functions, text, containers, subscripts) is refused before it runs, and the start-up script's
# functions that a value calls run under a time limit.
#
# The engine runs this text in a namespace of its own, out of reach of scripts; it calls
# evaluate() and reads refusals as ValueRefused.

import ast
import math
import numbers
import types

# A value is a formula a user typed or a program wrote: longer texts are no formula, and deep
# nesting would exhaust the parser's stack.
MAXIMUM_LENGTH = 10000

# The longest a value may take is the engine's: it stops an evaluation that runs longer by
# raising ValueTimeout in it. Only the start-up script's functions can take long, since the
# expression itself has no loops.
TIME_LIMIT = 0.5  # seconds; the engine sets its own

# The compiled values kept; more are texts with changing numbers, dropped all together.
MAXIMUM_CACHED = 1024

FUNCTION_NAMES = ('abs', 'min', 'max', 'sqrt', 'exp', 'log', 'log10', 'log2', 'pow', 'sin', 'cos',
                  'tan', 'asin', 'acos', 'atan', 'atan2', 'sinh', 'cosh', 'tanh', 'asinh', 'acosh',
                  'atanh', 'hypot', 'floor', 'ceil', 'fabs', 'fmod', 'copysign', 'degrees',
                  'radians', 'erf', 'erfc')
CONSTANTS = {'pi': math.pi, 'e': math.e}

FUNCTIONS = {'abs': abs, 'min': min, 'max': max}
for _name in FUNCTION_NAMES:
    if _name not in FUNCTIONS:
        FUNCTIONS[_name] = getattr(math, _name)
del _name
_ALLOWED_CALLS = {id(function): function for function in FUNCTIONS.values()}
for _name in FUNCTION_NAMES:
    if hasattr(math, _name):
        _ALLOWED_CALLS[id(getattr(math, _name))] = getattr(math, _name)
del _name


class ValueRefused(Exception):
    """A value that is no expression of the allowed kind, or that took too long."""


class ValueTimeout(BaseException):
    """Raised by the engine in an evaluation that runs too long (not an Exception, so that the
    start-up script's function cannot catch it by accident)."""


# Shown as the built-in errors are (<class 'ValueRefused'>).
ValueRefused.__module__ = 'builtins'
ValueTimeout.__module__ = 'builtins'


_OPERATORS = {
    ast.Add: '+', ast.Sub: '-', ast.Mult: '*', ast.Div: '/', ast.FloorDiv: '//', ast.Mod: '%',
    ast.Pow: '**', ast.UAdd: '+', ast.USub: '-', ast.Not: 'not', ast.And: 'and', ast.Or: 'or',
    ast.Eq: '==', ast.NotEq: '!=', ast.Lt: '<', ast.LtE: '<=', ast.Gt: '>', ast.GtE: '>='}

_REFUSED_KINDS = {
    ast.Subscript: 'a subscript', ast.Tuple: 'a tuple', ast.List: 'a list', ast.Dict: 'a dict',
    ast.Set: 'a set', ast.ListComp: 'a comprehension', ast.SetComp: 'a comprehension',
    ast.DictComp: 'a comprehension', ast.GeneratorExp: 'a generator', ast.Lambda: 'a lambda',
    ast.NamedExpr: 'an assignment', ast.Await: 'await', ast.Yield: 'yield',
    ast.YieldFrom: 'yield', ast.JoinedStr: 'a text', ast.FormattedValue: 'a text',
    ast.Starred: 'a starred argument', ast.Slice: 'a slice'}


def _kind(node):
    return _REFUSED_KINDS.get(type(node), type(node).__name__)


def _check(tree):
    """Refuses what a value may not hold, underscores first (the road to everything else)."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Name) and node.id.startswith('_'):
            raise ValueRefused("it names '%s': names that begin with an underscore are not "
                               "allowed" % node.id)
        if isinstance(node, ast.Attribute) and node.attr.startswith('_'):
            raise ValueRefused("it reads the attribute '%s': attributes that begin with an "
                               "underscore are not allowed" % node.attr)
    for node in ast.walk(tree):
        if isinstance(node, (ast.Expression, ast.Load)) or type(node) in _OPERATORS:
            continue
        if isinstance(node, (ast.BinOp, ast.UnaryOp, ast.BoolOp, ast.Compare)):
            operators = node.ops if isinstance(node, ast.Compare) else [node.op]
            for operator in operators:
                if type(operator) not in _OPERATORS:
                    raise ValueRefused("the operator %s is not allowed (a value may use + - * / "
                                       "// %% **, comparisons, and, or, not)"
                                       % type(operator).__name__)
            continue
        if isinstance(node, (ast.IfExp, ast.Name, ast.Attribute)):
            continue
        if isinstance(node, ast.Constant):
            if isinstance(node.value, bool) or type(node.value) in (int, float):
                continue
            raise ValueRefused("it holds %r, which is no number" % (node.value,))
        if isinstance(node, ast.Call):
            if node.keywords:
                raise ValueRefused("a call with keyword arguments is not allowed")
            continue
        raise ValueRefused("%s is not allowed in a value" % _kind(node))


class _Rewriter(ast.NodeTransformer):
    """Integers become floats (no huge integer power can be asked for), every call goes through
    _call and every number read from an attribute through _number."""

    def visit_Constant(self, node):
        if type(node.value) is int:
            return ast.copy_location(ast.Constant(float(node.value)), node)
        return node

    def visit_Call(self, node):
        function = node.func
        if isinstance(function, ast.Attribute):
            function.value = self._inner(function.value)
        else:
            function = self.visit(function)
        arguments = [self.visit(argument) for argument in node.args]
        name = ast.Constant(ast.unparse(node.func))
        call = ast.Call(ast.Name('_call', ast.Load()), [name, function] + arguments, [])
        return ast.copy_location(call, node)

    def visit_Attribute(self, node):
        node.value = self._inner(node.value)
        return ast.copy_location(
            ast.Call(ast.Name('_number', ast.Load()),
                     [ast.Constant(ast.unparse(node)), node], []), node)

    def _inner(self, node):
        # The attribute of an attribute (math.pi, module.sub.value) is read as it is.
        if isinstance(node, ast.Attribute):
            node.value = self._inner(node.value)
            return node
        return self.visit(node)


class _Compiled:
    def __init__(self, text):
        self.refusal = None
        self.code = None
        self.names = ()
        if len(text) > MAXIMUM_LENGTH:
            self.refusal = "it is longer than %d characters" % MAXIMUM_LENGTH
            return
        try:
            tree = ast.parse(text.strip(), mode='eval')
        except SyntaxError as error:
            self.refusal = "it is no expression (%s)" % error.msg
            return
        except (RecursionError, MemoryError, ValueError):
            self.refusal = "it is nested too deeply"
            return
        try:
            _check(tree)
            self.names = tuple(sorted({node.id for node in ast.walk(tree)
                                       if isinstance(node, ast.Name)}))
            tree = ast.fix_missing_locations(_Rewriter().visit(tree))
            self.code = compile(tree, '<value>', 'eval')
        except ValueRefused as refusal:
            self.refusal = str(refusal)
        except (RecursionError, MemoryError):
            self.refusal = "it is nested too deeply"


_cache = {}
_startup_names = {}
_base = None


def _number(text, number):
    if isinstance(number, numbers.Real):
        return float(number)
    raise ValueRefused("'%s' is %s, not a number" % (text, type(number).__name__))


def _call(text, function, *arguments):
    if _ALLOWED_CALLS.get(id(function)) is function:
        return _number(text, function(*arguments))
    if isinstance(function, types.FunctionType) and function.__globals__ is _startup_names:
        return _number(text, function(*arguments))
    raise ValueRefused("it calls '%s': a value may call only %s and the functions of the "
                       "problem's start-up script" % (text, ', '.join(FUNCTION_NAMES)))


def set_startup_names(names):
    """The namespace in which the problem's start-up script ran (an empty one where it did not);
    its names that do not begin with an underscore are known to every value after it."""
    global _startup_names, _base
    _startup_names = names
    _base = None
    _cache.clear()


def _base_names():
    global _base
    if _base is None:
        base = dict(FUNCTIONS)
        base.update(CONSTANTS)
        for name, item in _startup_names.items():
            if name.startswith('_'):
                continue
            # A start-up script's integer is read as a float, as the value's own numbers are.
            base[name] = float(item) if type(item) is int else item
        base['__builtins__'] = {}
        base['_call'] = _call
        base['_number'] = _number
        _base = base
    return _base


def _unknown(name, variables):
    names = sorted(variables)
    coordinates = [name for name in names if name != 'time']
    told = 'time' if 'time' in variables else ''
    if coordinates:
        told += (' and ' if told else '') + ', '.join(coordinates)
    return NameError("name '%s' is not defined: a value may use the variables %s, the functions "
                     "%s, the constants %s, the names of the problem's start-up script and the "
                     "numbers a script defined"
                     % (name, told, ', '.join(FUNCTION_NAMES), ', '.join(CONSTANTS)))


def _refused(text, reason):
    shown = text if len(text) <= 80 else text[:77] + '...'
    return "The value '%s' is refused: %s." % (shown, reason)


def evaluate(text, variables, script_names=None):
    """The number of the value's text with the variables (a dict of names and numbers).
    A name that is none of the variables, the functions, the constants and the start-up script's
    names may be a number of script_names (the dictionary of the scripts, read and never changed:
    a script that defines a = 0.01 and then a value 2 * a); nothing else of it is read.
    Raises ValueRefused for a text that is no value, NameError naming the variables for an unknown
    name, and what the arithmetic raises (ZeroDivisionError, OverflowError, ValueError)."""
    compiled = _cache.get(text)
    if compiled is None:
        if len(_cache) >= MAXIMUM_CACHED:
            _cache.clear()
        compiled = _Compiled(text)
        _cache[text] = compiled
    if compiled.refusal is not None:
        raise ValueRefused(_refused(text, compiled.refusal))
    base = _base_names()
    names = dict(base)
    for name in compiled.names:
        if name not in variables and name not in base:
            number = script_names.get(name) if script_names is not None else None
            if isinstance(number, numbers.Real):
                names[name] = float(number)
            else:
                raise _unknown(name, variables)
    names.update(variables)
    try:
        result = eval(compiled.code, names)
    except ValueRefused as refusal:
        raise ValueRefused(_refused(text, str(refusal))) from None
    except ValueTimeout:
        # A value that took too long takes as long at every point: it is refused at once after.
        compiled.refusal = "it took longer than %g s" % TIME_LIMIT
        raise ValueRefused(_refused(text, compiled.refusal)) from None
    if isinstance(result, numbers.Real):
        return float(result)
    raise ValueRefused(_refused(text, "it gives %s, not a number" % type(result).__name__))
