# The application's own test suite, run by the unit-test runner. A scenario is a list of test
# case classes whose name begins with "test_".

from . import scenario
from .scripting import geometry

test_fast = [geometry.Geometry]
