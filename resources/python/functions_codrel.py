# Support code of the embedded interpreter, run once when the engine starts.
# Printed text goes to the host through codrel.__stdout__; completion and the static check are
# answered here. Names defined here are hidden from the host's variable list.

import sys
import codrel


class StdoutCatcher:
    """Routes the interpreter's standard output to the host."""

    def write(self, text):
        codrel.__stdout__(text)

    def flush(self):
        pass


python_engine_stdout = StdoutCatcher()
sys.stdout = python_engine_stdout


def python_engine_get_completion_interpreter(code):
    """Completions for the end of a console line, as "name (scope, kind)" entries."""
    try:
        import jedi
        import __main__
        completions = jedi.Interpreter(code, [__main__.__dict__]).complete()
        kinds = {"statement": "variable", "instance": "variable", "param": "variable"}
        return ["%s (%s, %s)" % (c.name, "keyword" if c.type == "keyword" else "global",
                                 kinds.get(c.type, c.type)) for c in completions]
    except Exception:
        return []


def python_engine_get_completion_script(code, row, column, filename):
    """Completions at (row, column) of a script text; row counts from 1, column from 0."""
    try:
        import jedi
        script = jedi.Script(code, path=filename if filename else None)
        completions = script.complete(row, column)
        kinds = {"statement": "variable", "instance": "variable", "param": "variable"}
        return ["%s (%s, %s)" % (c.name, "keyword" if c.type == "keyword" else "global",
                                 kinds.get(c.type, c.type)) for c in completions]
    except Exception:
        return []


def python_engine_pyflakes_check(filename):
    """Findings of the static check of a file, as "file:line: message" entries (the editor reads
    the line from between the first two colons)."""
    import os.path
    import pyflakes.api
    import pyflakes.reporter

    name = os.path.basename(filename)

    class Collector(pyflakes.reporter.Reporter):
        def __init__(self):
            self.findings = []

        def unexpectedError(self, filename, message):
            self.findings.append("%s:0: %s" % (name, message))

        def syntaxError(self, filename, message, lineno, offset, text):
            self.findings.append("%s:%s: %s" % (name, lineno, message))

        def flake(self, message):
            self.findings.append("%s:%s: %s" % (name, message.lineno,
                                                message.message % message.message_args))

    collector = Collector()
    pyflakes.api.checkPath(filename, collector)
    return collector.findings
