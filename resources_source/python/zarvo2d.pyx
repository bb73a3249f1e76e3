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


# Conversions of lists and dictionaries for the library. They raise nothing: an object that does
# not convert is reported as an ignored error naming the conversion and gives an empty container.
# _conversion_failed tells the caller that the last conversion failed.
cdef bint _conversion_failed = False


cdef vector[int] list_to_int_vector(object values):
    global _conversion_failed
    _conversion_failed = True
    cdef vector[int] result
    for value in values:
        result.push_back(value)
    _conversion_failed = False
    return result


cdef map[string, int] dictionary_to_int_map(object values):
    global _conversion_failed
    _conversion_failed = True
    cdef map[string, int] result
    for key in values:
        result[key] = values[key]
    _conversion_failed = False
    return result


cdef map[string, string] dictionary_to_string_map(object values):
    global _conversion_failed
    _conversion_failed = True
    cdef map[string, string] result
    for key in values:
        result[key] = values[key]
    _conversion_failed = False
    return result


include "pyproblem.pxi"
include "pyfield.pxi"
include "pygeometry.pxi"
include "pyview.pxi"
include "pyparticletracing.pxi"


cdef class __Options__:
    cdef PyOptions* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyOptions()

    def __dealloc__(self):
        del self.thisptr

    property number_of_threads:
        def __get__(self):
            return self.thisptr.getNumberOfThreads()
        def __set__(self, number_of_threads):
            self.thisptr.setNumberOfThreads(number_of_threads)
        def __del__(self):
            raise NotImplementedError("__del__")

    property cache_size:
        def __get__(self):
            return self.thisptr.getCacheSize()
        def __set__(self, cache_size):
            self.thisptr.setCacheSize(cache_size)
        def __del__(self):
            raise NotImplementedError("__del__")

    property save_matrix_and_rhs:
        def __get__(self):
            return self.thisptr.getSaveMatrixRHS()
        def __set__(self, save_matrix_and_rhs):
            self.thisptr.setSaveMatrixRHS(save_matrix_and_rhs)
        def __del__(self):
            raise NotImplementedError("__del__")

    property dump_format:
        def __get__(self):
            return self.thisptr.getDumpFormat()
        def __set__(self, dump_format):
            self.thisptr.setDumpFormat(dump_format)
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

    def __setitem__(self, key, value):
        if not dict.__contains__(self, key):
            raise KeyError("Invalid key. Valid keys: {0}".format(list(dict.keys(self))))
        dict.__setitem__(self, key, value)
        self.set(dict(self))

    def get_parameters(self):
        self.__update__()
        return self


def value_in_range(value, min, max, key):
    if value < min or value > max:
        raise IndexError("Value of '{0}' is out of range ({1} - {2})".format(key, min, max))


def value_in_list(value, list, key):
    for item in list:
        if item == value:
            return
    raise KeyError("Key '{0}' is invalid. Valid keys: {1}".format(value, list))


def positive_value(value, key):
    if value < 0:
        raise IndexError("Value of {0} must be possitive.".format(key))


__problem__ = __Problem__()


def problem(clear=False):
    if clear:
        __problem__.clear()
        __problem__.time_callback = None
    return __problem__


__fields__ = {}


def field(*args):
    if len(args) != 1:
        raise TypeError("field() takes exactly one argument ({0} given)".format(len(args)))
    field_id = args[0]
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
    openFile(file, open_with_solution)


def save_file(file, save_with_solution=False):
    saveFile(file, save_with_solution)


def get_script_from_model():
    return getScriptFromModel()


def app_time():
    return appTime()


def memory_usage():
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
