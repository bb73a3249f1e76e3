# distutils: language = c++
# cython: language_level = 3, c_string_type = unicode, c_string_encoding = utf8
#
# The built-in module zarvo2d: the application's problem, fields, geometry, views, particle
# tracing and options for scripts. Every type holds an object of the main library that does the
# work; what the library refuses reaches the script as a Python exception (declared "except +"
# below: std::invalid_argument gives ValueError, std::out_of_range IndexError, other standard
# exceptions RuntimeError).

from libcpp cimport bool as cpp_bool
from libcpp.string cimport string
from libcpp.vector cimport vector
from libcpp.map cimport map
from cpython.ref cimport PyObject

import collections.abc
import math
import operator

cdef extern from "codrel/zarvo2d_functions.h":
    void openFile(string file, cpp_bool withSolution) except +
    void saveFile(string file, cpp_bool withSolution) except +
    int appTime() except +
    void memoryUsage(vector[int]& time, vector[int]& usage) except +
    void throwNativeException(string kind) except +

cdef extern from "codrel/script_generator.h":
    string getScriptFromModel() except +

cdef extern from "codrel/pyoptions.h":
    cdef cppclass PyOptions:
        int getNumberOfThreads() except +
        void setNumberOfThreads(int threads) except +
        int getCacheSize() except +
        void setCacheSize(int size) except +
        cpp_bool getSaveMatrixRHS() except +
        void setSaveMatrixRHS(cpp_bool save) except +
        string getDumpFormat() except +
        void setDumpFormat(string format) except +


cdef object double_vector_to_list(vector[double] values):
    return [value for value in values]


# Checks and conversions of the arguments that scripts give. Each refuses what it cannot take
# as it stands, naming the argument and what it needs: a float where an integer is needed is
# refused rather than cut (2.7 is no order), a text where a flag is needed is refused rather than
# read by its truth ('no' would be True), and a list or a dictionary that does not convert raises
# before anything changes.

cdef object _described(object value):
    return "{0!r} ({1})".format(value, type(value).__name__)


cdef object _argument_integer(object value, object name):
    if isinstance(value, float):
        raise TypeError("{0} must be an integer, not {1}".format(name, _described(value)))
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError("{0} must be an integer, not {1}".format(name,
                                                                _described(value))) from None
    if number < -2147483648 or number > 2147483647:
        raise OverflowError("{0} is too large: {1} (it must lie between -2147483648 and "
                            "2147483647)".format(name, number))
    return number


cdef object _argument_number(object value, object name):
    if isinstance(value, (str, bytes, bytearray)):
        raise TypeError("{0} must be a number, not {1}".format(name, _described(value)))
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError("{0} must be a number, not {1}".format(name, _described(value))) from None
    except OverflowError:
        raise OverflowError("{0} is too large: {1}".format(name, value)) from None


cdef object _argument_finite(object value, object name):
    number = _argument_number(value, name)
    if not math.isfinite(number):
        raise ValueError("{0} must be a finite number, not {1}".format(name, number))
    return number


cdef object _argument_flag(object value, object name):
    if isinstance(value, (bool, int)):
        return bool(value)
    raise TypeError("{0} must be True or False, not {1}".format(name, _described(value)))


cdef object _argument_text(object value, object name):
    if isinstance(value, str):
        return value
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).decode("utf-8")
    raise TypeError("{0} must be a text (str), not {1}".format(name, _described(value)))


# A callback is called by the solve: it must be something to call, or None for none.
cdef object _callback(object value, object name):
    if value is not None and not callable(value):
        raise TypeError("{0} must be a function or None, not {1}".format(name, _described(value)))
    return value


cdef object _argument_mapping(object value, object name, object needs):
    if not isinstance(value, collections.abc.Mapping):
        raise TypeError("{0} must be a dict of {1}, not {2}".format(name, needs,
                                                                   _described(value)))
    return value


cdef vector[int] list_to_int_vector(object values, object name) except *:
    cdef vector[int] result
    if isinstance(values, (str, bytes, bytearray, collections.abc.Mapping)) or \
            not isinstance(values, collections.abc.Iterable):
        raise TypeError("{0} must be a list of integers, not {1}".format(name,
                                                                        _described(values)))
    for position, value in enumerate(values):
        result.push_back(_argument_integer(value, "{0}[{1}]".format(name, position)))
    return result


cdef map[string, int] dictionary_to_int_map(object values, object name) except *:
    cdef map[string, int] result
    cdef string key_text
    _argument_mapping(values, name, "field id to integer")
    for key in values:
        key_text = _argument_text(key, "a field id of " + name)
        result[key_text] = _argument_integer(values[key], "{0}[{1!r}]".format(name, key))
    return result


cdef map[string, string] dictionary_to_string_map(object values, object name,
                                                  object needs) except *:
    cdef map[string, string] result
    cdef string key_text
    _argument_mapping(values, name, "field id to " + needs)
    for key in values:
        key_text = _argument_text(key, "a field id of " + name)
        result[key_text] = _argument_text(values[key], "{0}[{1!r}]".format(name, key))
    return result


include "pyproblem.pxi"
include "pyfield.pxi"
include "pygeometry.pxi"
include "pyview.pxi"
include "pyparticletracing.pxi"


cdef class __Options__:
    """The computer-wide solver options: number_of_threads, cache_size, save_matrix_and_rhs,
    dump_format. zarvo2d.options is the instance; every instance shows the same settings.
    """
    cdef PyOptions* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyOptions()

    def __dealloc__(self):
        del self.thisptr

    property number_of_threads:
        """How many threads assembly and solvers use, an integer from 1 to the number of
        processors.
        """
        def __get__(self):
            return self.thisptr.getNumberOfThreads()
        def __set__(self, number_of_threads):
            self.thisptr.setNumberOfThreads(_argument_integer(number_of_threads,
                                                                 "number_of_threads"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property cache_size:
        """How many solutions the solution cache keeps in memory, an integer 2 - 50 (IndexError
        out of range, TypeError for a float).
        """
        def __get__(self):
            return self.thisptr.getCacheSize()
        def __set__(self, cache_size):
            self.thisptr.setCacheSize(_argument_integer(cache_size, "cache_size"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property save_matrix_and_rhs:
        """Whether every linear system is saved to files (True or False; TypeError for a text)."""
        def __get__(self):
            return self.thisptr.getSaveMatrixRHS()
        def __set__(self, save_matrix_and_rhs):
            self.thisptr.setSaveMatrixRHS(_argument_flag(save_matrix_and_rhs,
                                                        "save_matrix_and_rhs"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property dump_format:
        """The file format of a saved matrix and right-hand side: "plain_ascii", "matrix_market"
        or "matlab_mat".
        """
        def __get__(self):
            return self.thisptr.getDumpFormat()
        def __set__(self, dump_format):
            self.thisptr.setDumpFormat(_argument_text(dump_format, "dump_format"))
        def __del__(self):
            raise NotImplementedError("__del__")


class __Parameters__(dict):
    """A group of settings of an object shown as a dictionary: every read refreshes it through
    the getter, every item assignment sends all items to the setter."""

    def __init__(self, get_method, set_method):
        self.get = get_method
        self.set = set_method
        self.__update__()

    def __update__(self):
        for key, value in self.get().items():
            dict.__setitem__(self, key, value)

    def __getitem__(self, key):
        self.__update__()
        return dict.__getitem__(self, key)

    # The setter gets the settings as they are now with the one value changed; the dictionary
    # takes the value only once the setter has taken it, so a refused value leaves it as it was.
    def __setitem__(self, key, value):
        if not dict.__contains__(self, key):
            raise KeyError("Invalid key. Valid keys: {0}".format(list(dict.keys(self))))
        self.__update__()
        values = dict(self)
        values[key] = value
        self.set(values)
        self.__update__()

    def get_parameters(self):
        self.__update__()
        return self


def value_in_range(value, min, max, key):
    """value_in_range(value, min, max, key)

    Raises IndexError "Value of 'key' is out of range (min - max)" unless min <= value <= max.
    """
    if value < min or value > max:
        raise IndexError("Value of '{0}' is out of range ({1} - {2})".format(key, min, max))


def value_in_list(value, list, key):
    """value_in_list(value, list, key)

    Raises KeyError unless value is an item of list.
    """
    for item in list:
        if item == value:
            return
    raise KeyError("Key '{0}' is invalid. Valid keys: {1}".format(value, list))


def positive_value(value, key):
    """positive_value(value, key)

    Raises IndexError when value is negative (zero passes).
    """
    if value < 0:
        raise IndexError("Value of {0} must be positive.".format(key))


__problem__ = __Problem__()


def problem(clear=False):
    """Return the problem.

    problem(clear = False)

    Keyword arguments:
    clear -- True empties the problem first (geometry, fields, solution) and sets time_callback to
        None; RuntimeError when the problem cannot be replaced
    """
    if _argument_flag(clear, "clear"):
        __problem__.clear()
        __problem__.time_callback = None
    return __problem__


__fields__ = {}


def field(*args):
    """Return the field of that id, creating it when the problem has none.

    field(field_id)

    So a call for a field the problem lacks adds that field (a problem of a magnetic field asked
    for zarvo2d.field("heat") then has a heat field without materials, which its solve refuses);
    the module has no call that looks a field up without adding it: ask only for the fields the
    problem has (those of its file, or those the script made). The object stays the same for the
    life of the field; after the field is removed (zarvo2d.problem(clear = True)) its old object
    raises RuntimeError "Field '...' is no longer part of the problem." for every call.

    Keyword arguments:
    field_id -- the id of a field module, such as "magnetic", "heat" or "electrostatic"
        (ValueError for an unknown one)
    """
    if len(args) != 1:
        raise TypeError("field() takes exactly one argument ({0} given)".format(len(args)))
    field_id = _argument_text(args[0], "field_id")
    if field_id not in __fields__:
        __fields__[field_id] = __Field__(field_id)
    return __fields__[field_id]


def __remove_field__(*args):
    if len(args) != 1:
        raise TypeError("__remove_field__() takes exactly one argument ({0} given)".format(
            len(args)))
    __fields__.pop(args[0], None)


geometry = __Geometry__()

# The views: one object of each type that a script steers, shared by every __View__.
_set_view_attribute("config", __ViewConfig__())
_set_view_attribute("mesh", __ViewMesh__())
_set_view_attribute("post2d", __ViewPost2D__())
_set_view_attribute("post3d", __ViewPost3D__())
_set_view_attribute("particle_tracing", __ViewParticleTracing__())
view = __View__()

particle_tracing = __ParticleTracing__()


def open_file(file, open_with_solution=False):
    """Open a problem file (.z2d).

    open_file(file, open_with_solution = False)

    Keyword arguments:
    file -- the file name
    open_with_solution -- read the stored solution too

    Raises RuntimeError with the reader's message when the file cannot be read; the problem is then
    empty.
    """
    openFile(_argument_text(file, "file"),
             _argument_flag(open_with_solution, "open_with_solution"))


def save_file(file, save_with_solution=False):
    """Save the problem to a file (.z2d).

    save_file(file, save_with_solution = False)

    Keyword arguments:
    file -- the file name
    save_with_solution -- store the solution beside it

    Raises RuntimeError when the file cannot be written; an existing file then stays as it was.
    """
    saveFile(_argument_text(file, "file"),
             _argument_flag(save_with_solution, "save_with_solution"))


def get_script_from_model():
    """Return a Python script that rebuilds the problem: its settings, fields, boundaries, materials,
    couplings, nodes, edges and labels.

    The problem's start-up script is copied into the script as its first lines (it runs with the
    script, and is not set as the start-up script of the problem the script builds); coordinates
    typed as expressions are written as written. Raises RuntimeError naming the fault when the
    model cannot be written.
    """
    return getScriptFromModel()


def app_time():
    """Return the seconds since the program started, as its memory monitor counts them."""
    return appTime()


def memory_usage():
    """Return the memory monitor's samples as a tuple of two lists: the times in s and the memory used
    in MiB. The call takes a sample of its own, so a running script (which keeps the monitor's
    timer from ticking) sees one of the moment.
    """
    cdef vector[int] time
    cdef vector[int] usage
    memoryUsage(time, usage)
    times = []
    usages = []
    for i in range(min(time.size(), usage.size())):
        times.append(time[i])
        usages.append(usage[i])
    return (times, usages)


def __native_exception__(kind):
    throwNativeException(kind)


options = __Options__()
