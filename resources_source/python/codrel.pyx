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
    """Return the version of the program.

    version()
    """
    return codrelVersion().decode("utf-8")


def quit():
    """End the program at once, with exit code 0.

    quit()

    A script run from the program's window does not end it: quit() then only prints why.
    """
    codrelQuit()


def input(prompt):
    """Ask the user for one line of text and return it ('' when the dialog is cancelled).

    input(prompt)

    Keyword arguments:
    prompt -- the question (str, bytes or bytearray)

    Without a display (a batch run) the prompt goes to standard output and the answer is a line
    of standard input; RuntimeError when standard input has no line left.
    """
    return codrelInput(_utf8(prompt, "prompt")).decode("utf-8")


def message(text):
    """Show a message to the user and wait until it is closed.

    message(text)

    Keyword arguments:
    text -- the message (str, bytes or bytearray)

    Without a display (a batch run) the text and a new line go to standard output and the call
    returns at once.
    """
    codrelMessage(_utf8(text, "text"))


def datadir(str=""):
    """Return the program's data folder followed by "/" and path.

    datadir(str = "")

    Keyword arguments:
    str -- a path below the data folder (default is "")
    """
    return codrelDatadir(_utf8(str, "str")).decode("utf-8")
