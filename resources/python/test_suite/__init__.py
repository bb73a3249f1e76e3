# The application's own test suite, run by the unit-test runner. A scenario is a list of test
# case classes whose name begins with "test_".

from . import scenario
from .scripting import geometry, particle_tracing, view

test_fast = [geometry.Geometry]
test_scripting = [geometry.Geometry, particle_tracing.ParticleTracing, view.View]
