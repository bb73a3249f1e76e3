# Finders and the result class of the test suite, for the unit-test runner of the application.

import importlib
import inspect
import pkgutil
import time
import traceback
import unittest


def find_all_tests(package, tests):
    """Appends [class name, module name, [test method names]] for every test case class defined
    in the modules below the package; the classes of one module follow each other."""
    loader = unittest.TestLoader()
    modules = sorted(name for _, name, is_package in
                     pkgutil.walk_packages(package.__path__, package.__name__ + ".")
                     if not is_package and name != __name__)
    for name in modules:
        module = importlib.import_module(name)
        for cls_name, cls in inspect.getmembers(module, inspect.isclass):
            if issubclass(cls, unittest.TestCase) and cls.__module__ == name:
                tests.append([cls_name, name, list(loader.getTestCaseNames(cls))])


def find_all_scenarios(package, scenarios):
    """Appends the names of the package's scenarios: its lists of test case classes whose names
    begin with "test_"."""
    for name in sorted(dir(package)):
        value = getattr(package, name)
        if name.startswith("test_") and isinstance(value, list):
            scenarios.append(name)


class Zarvo2DTestResult(unittest.TestResult):
    """Collects one row per test: module, class, test name, elapsed milliseconds, status ("OK",
    "FAILURE", "ERROR" or "SKIPPED") and the error text."""

    def __init__(self):
        super().__init__()
        self._rows = []
        self._started = 0.0

    def startTest(self, test):
        super().startTest(test)
        self._started = time.perf_counter()

    def _add(self, test, status, error=""):
        elapsed = (time.perf_counter() - self._started) * 1000.0
        cls = type(test)
        self._rows.append([cls.__module__, cls.__name__, test._testMethodName, elapsed, status,
                           error])

    def addSuccess(self, test):
        super().addSuccess(test)
        self._add(test, "OK")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._add(test, "FAILURE", self._text(err))

    def addError(self, test, err):
        super().addError(test, err)
        self._add(test, "ERROR", self._text(err))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._add(test, "SKIPPED", reason)

    def report(self):
        return self._rows

    @staticmethod
    def _text(err):
        return "".join(traceback.format_exception(*err)).strip()
