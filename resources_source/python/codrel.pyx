# distutils: language = c++
# cython: language_level = 3
#
# The part of the built-in module codrel written in Python: it talks to the host program.

from libcpp.string cimport string

cdef extern from "codrelfunctions.h":
    string codrelVersion() except +
    void codrelQuit() except +
    string codrelInput(const string& prompt) except +
    void codrelMessage(const string& text) except +
    string codrelDatadir(const string& path) except +


cdef string _utf8(object text, str argument) except *:
    if isinstance(text, str):
        return (<str>text).encode("utf-8")
    if isinstance(text, (bytes, bytearray)):
        return bytes(text)
    raise TypeError("%s must be str, bytes or bytearray, not %s" % (argument, type(text).__name__))


def version():
    """version()"""
    return codrelVersion().decode("utf-8")


def quit():
    """quit()"""
    codrelQuit()


def input(prompt):
    """input(str)"""
    return codrelInput(_utf8(prompt, "prompt")).decode("utf-8")


def message(text):
    """message(str)"""
    codrelMessage(_utf8(text, "text"))


def datadir(str=""):
    """datadir(str = "")"""
    return codrelDatadir(_utf8(str, "str")).decode("utf-8")
