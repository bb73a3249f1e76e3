# The type __ParticleTracing__: the particle-tracing settings of the problem and trajectories of
# charged particles traced through its solved fields.

cdef extern from "codrel/pyparticletracing.h":
    cdef cppclass PyParticleTracing:
        PyParticleTracing() except +
        int numberOfParticles() except +
        void setNumberOfParticles(int value) except +
        double particlesDispersion() except +
        void setParticlesDispersion(double value) except +
        double mass() except +
        void setMass(double value) except +
        double charge() except +
        void setCharge(double value) except +
        cpp_bool includeRelativisticCorrection() except +
        void setIncludeRelativisticCorrection(cpp_bool value) except +
        cpp_bool reflectOnDifferentMaterial() except +
        void setReflectOnDifferentMaterial(cpp_bool value) except +
        cpp_bool reflectOnBoundary() except +
        void setReflectOnBoundary(cpp_bool value) except +
        double coefficientOfRestitution() except +
        void setCoefficientOfRestitution(double value) except +
        double dragForceDensity() except +
        void setDragForceDensity(double value) except +
        double dragForceReferenceArea() except +
        void setDragForceReferenceArea(double value) except +
        double dragForceCoefficient() except +
        void setDragForceCoefficient(double value) except +
        cpp_bool electrostaticInteraction() except +
        void setElectrostaticInteraction(cpp_bool value) except +
        cpp_bool magneticInteraction() except +
        void setMagneticInteraction(cpp_bool value) except +
        string butcherTableType() except +
        void setButcherTableType(string value) except +
        int maximumNumberOfSteps() except +
        void setMaximumNumberOfSteps(int value) except +
        double maximumRelativeError() except +
        void setMaximumRelativeError(double value) except +
        double maximumStep() except +
        void setMaximumStep(double value) except +
        cpp_bool colorByVelocity() except +
        void setColorByVelocity(cpp_bool value) except +
        cpp_bool showPoints() except +
        void setShowPoints(cpp_bool value) except +
        cpp_bool blendedFaces() except +
        void setBlendedFaces(cpp_bool value) except +
        int multipleShowParticles() except +
        void setMultipleShowParticles(int value) except +
        void initialPosition(vector[double]& values) except +
        void setInitialPosition(vector[double]& values) except +
        void initialVelocity(vector[double]& values) except +
        void setInitialVelocity(vector[double]& values) except +
        void customForce(vector[double]& values) except +
        void setCustomForce(vector[double]& values) except +
        void solve(vector[vector[double]]& initial_positions,
                   vector[vector[double]]& initial_velocities,
                   vector[double]& particle_charges, vector[double]& particle_masses) except +
        void positions(vector[vector[double]]& x, vector[vector[double]]& y,
                       vector[vector[double]]& z) except +
        void velocities(vector[vector[double]]& x, vector[vector[double]]& y,
                        vector[vector[double]]& z) except +
        void times(vector[vector[double]]& times) except +
        vector[string] earlyStops() except +


# A list of numbers; length, when given, is the most it may hold (a shorter one is left to the
# library, which refuses it with its own message).
cdef vector[double] _double_vector(object values, object name, object length=None,
                                   object meaning="") except *:
    cdef vector[double] result
    if isinstance(values, (str, bytes, bytearray, collections.abc.Mapping)) or \
            not isinstance(values, collections.abc.Iterable):
        raise TypeError("{0} must be a list of numbers, not {1}".format(name, _described(values)))
    for position, value in enumerate(values):
        result.push_back(_argument_finite(value, "{0}[{1}]".format(name, position)))
    if length is not None and result.size() > length:
        raise ValueError("{0} must hold {1} numbers {2}, not {3}".format(
            name, length, meaning, result.size()))
    return result


cdef vector[vector[double]] _double_vectors(object values, object name, object length,
                                            object meaning) except *:
    cdef vector[vector[double]] result
    cdef vector[double] point
    if isinstance(values, (str, bytes, bytearray, collections.abc.Mapping)) or \
            not isinstance(values, collections.abc.Iterable):
        raise TypeError("{0} must be a list of points, not {1}".format(name, _described(values)))
    for position, value in enumerate(values):
        item = "{0}[{1}]".format(name, position)
        point = _double_vector(value, item)
        if point.size() != length:
            raise ValueError("{0} must hold {1} numbers {2}, not {3}".format(
                item, length, meaning, point.size()))
        result.push_back(point)
    return result


cdef object _components_to_lists(vector[vector[double]]& x, vector[vector[double]]& y,
                                 vector[vector[double]]& z):
    result = [[], [], []]
    for i in range(x.size()):
        result[0].append(double_vector_to_list(x[i]))
        result[1].append(double_vector_to_list(y[i]))
        result[2].append(double_vector_to_list(z[i]))
    return result


# The defaults of solve, made once: solve never changes the lists it is given.
_no_points = []
_no_values = []


cdef class __ParticleTracing__:
    """Trajectories of charged particles through the solved fields, and the particle settings of the
    problem. zarvo2d.particle_tracing is the instance.
    """
    cdef PyParticleTracing* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyParticleTracing()

    def __dealloc__(self):
        del self.thisptr

    def solve(self, initial_positions=_no_points, initial_velocities=_no_points,
              particle_charges=_no_values, particle_masses=_no_values):
        """Solve trajectories of particles.

        solve(initial_positions=[], initial_velocities=[], particle_charges=[], particle_masses=[])

        Keyword arguments:
        initial_positions -- a point (x, y) per particle; empty for the settings' start point
        initial_velocities -- a velocity (x, y) per particle; empty for the settings' velocity
        particle_charges -- a charge per particle; empty for the settings' charge
        particle_masses -- a mass per particle; empty for the settings' mass

        A particle that stops before its last step without reaching an edge (at rest with no
        force on it, or no step of the error bound could be taken) is named with the reason in
        a printed warning.
        """
        cdef vector[vector[double]] positions = _double_vectors(initial_positions,
                                                                "initial_positions", 2, "(x, y)")
        cdef vector[vector[double]] velocities = _double_vectors(initial_velocities,
                                                                 "initial_velocities", 2,
                                                                 "(vx, vy)")
        cdef vector[double] masses = _double_vector(particle_masses, "particle_masses")
        cdef vector[double] charges = _double_vector(particle_charges, "particle_charges")
        self.thisptr.solve(positions, velocities, charges, masses)
        for text in self.thisptr.earlyStops():
            print("Warning: " + text)

    def positions(self):
        """Return the trajectories' points as [x, y, z], each a list per particle."""
        cdef vector[vector[double]] x, y, z
        self.thisptr.positions(x, y, z)
        return _components_to_lists(x, y, z)

    def velocities(self):
        """Return the trajectories' velocities as [x, y, z], each a list per particle."""
        cdef vector[vector[double]] x, y, z
        self.thisptr.velocities(x, y, z)
        return _components_to_lists(x, y, z)

    def times(self):
        """Return the times of the trajectories' points, a list per particle."""
        cdef vector[vector[double]] times
        self.thisptr.times(times)
        return [double_vector_to_list(particle_times) for particle_times in times]

    property number_of_particles:
        """How many particles are traced, an integer 1 - 200 (IndexError out of range)."""
        def __get__(self):
            return self.thisptr.numberOfParticles()
        def __set__(self, value):
            self.thisptr.setNumberOfParticles(_argument_integer(value, "number_of_particles"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property particles_dispersion:
        """The radius around the start point in m within which the particles start (0 or more)."""
        def __get__(self):
            return self.thisptr.particlesDispersion()
        def __set__(self, value):
            self.thisptr.setParticlesDispersion(_argument_finite(value, "particles_dispersion"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property mass:
        """The mass of a particle in kg, not negative (IndexError)."""
        def __get__(self):
            return self.thisptr.mass()
        def __set__(self, value):
            self.thisptr.setMass(_argument_finite(value, "mass"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property charge:
        """The charge of a particle in C, a finite number."""
        def __get__(self):
            return self.thisptr.charge()
        def __set__(self, value):
            self.thisptr.setCharge(_argument_finite(value, "charge"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property include_relativistic_correction:
        """Whether the particles' mass grows with their speed (True or False)."""
        def __get__(self):
            return self.thisptr.includeRelativisticCorrection()
        def __set__(self, value):
            self.thisptr.setIncludeRelativisticCorrection(_argument_flag(
                value, "include_relativistic_correction"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property reflect_on_different_material:
        """Whether a particle is reflected where the material changes (True or False)."""
        def __get__(self):
            return self.thisptr.reflectOnDifferentMaterial()
        def __set__(self, value):
            self.thisptr.setReflectOnDifferentMaterial(
                _argument_flag(value, "reflect_on_different_material"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property reflect_on_boundary:
        """Whether a particle is reflected by an edge with a boundary condition (True or False)."""
        def __get__(self):
            return self.thisptr.reflectOnBoundary()
        def __set__(self, value):
            self.thisptr.setReflectOnBoundary(_argument_flag(value, "reflect_on_boundary"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property coefficient_of_restitution:
        """The share of the speed a particle keeps when it is reflected, 0 - 1."""
        def __get__(self):
            return self.thisptr.coefficientOfRestitution()
        def __set__(self, value):
            self.thisptr.setCoefficientOfRestitution(
                _argument_finite(value, "coefficient_of_restitution"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_density:
        """The density of the medium that drags the particles in kg/m^3 (0 or more)."""
        def __get__(self):
            return self.thisptr.dragForceDensity()
        def __set__(self, value):
            self.thisptr.setDragForceDensity(_argument_finite(value, "drag_force_density"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_reference_area:
        """The reference area of a particle for its drag in m^2 (0 or more)."""
        def __get__(self):
            return self.thisptr.dragForceReferenceArea()
        def __set__(self, value):
            self.thisptr.setDragForceReferenceArea(
                _argument_finite(value, "drag_force_reference_area"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_coefficient:
        """The drag coefficient of a particle (dimensionless, 0 or more)."""
        def __get__(self):
            return self.thisptr.dragForceCoefficient()
        def __set__(self, value):
            self.thisptr.setDragForceCoefficient(_argument_finite(value, "drag_force_coefficient"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property electrostatic_interaction:
        """Whether the particles repel or attract each other by their charges (True or False)."""
        def __get__(self):
            return self.thisptr.electrostaticInteraction()
        def __set__(self, value):
            self.thisptr.setElectrostaticInteraction(
                _argument_flag(value, "electrostatic_interaction"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property magnetic_interaction:
        """Whether the moving particles act on each other magnetically (True or False)."""
        def __get__(self):
            return self.thisptr.magneticInteraction()
        def __set__(self, value):
            self.thisptr.setMagneticInteraction(_argument_flag(value, "magnetic_interaction"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property butcher_table_type:
        """The Runge-Kutta table of the particle tracing, a key such as "fehlberg" (ValueError
        for an unknown key).
        """
        def __get__(self):
            return self.thisptr.butcherTableType()
        def __set__(self, value):
            self.thisptr.setButcherTableType(_argument_text(value, "butcher_table_type"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_number_of_steps:
        """The most steps a trajectory takes, an integer 10 - 100000."""
        def __get__(self):
            return self.thisptr.maximumNumberOfSteps()
        def __set__(self, value):
            self.thisptr.setMaximumNumberOfSteps(
                _argument_integer(value, "maximum_number_of_steps"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_relative_error:
        """The relative error of one integration step of a trajectory (a positive number)."""
        def __get__(self):
            return self.thisptr.maximumRelativeError()
        def __set__(self, value):
            self.thisptr.setMaximumRelativeError(_argument_finite(value, "maximum_relative_error"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_step:
        """The longest step of a trajectory in m (0 or more; 0 for no bound)."""
        def __get__(self):
            return self.thisptr.maximumStep()
        def __set__(self, value):
            self.thisptr.setMaximumStep(_argument_finite(value, "maximum_step"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property color_by_velocity:
        """Whether the trajectories are coloured by the particles' speed (True or False)."""
        def __get__(self):
            return self.thisptr.colorByVelocity()
        def __set__(self, value):
            self.thisptr.setColorByVelocity(_argument_flag(value, "color_by_velocity"))
        def __del__(self):
            raise NotImplementedError("__del__")

    # The first spelling of the name, kept for the scripts that use it.
    property collor_by_velocity:
        """The first spelling of color_by_velocity, kept for old scripts."""
        def __get__(self):
            return self.thisptr.colorByVelocity()
        def __set__(self, value):
            self.thisptr.setColorByVelocity(_argument_flag(value, "collor_by_velocity"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property show_points:
        """Whether the trajectories show their points (True or False)."""
        def __get__(self):
            return self.thisptr.showPoints()
        def __set__(self, value):
            self.thisptr.setShowPoints(_argument_flag(value, "show_points"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property blended_faces:
        """Whether the particle view blends its faces (True or False)."""
        def __get__(self):
            return self.thisptr.blendedFaces()
        def __set__(self, value):
            self.thisptr.setBlendedFaces(_argument_flag(value, "blended_faces"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property multiple_show_particles:
        """How many copies of the trajectories an axisymmetric view shows around the axis, 1 -
        500.
        """
        def __get__(self):
            return self.thisptr.multipleShowParticles()
        def __set__(self, value):
            self.thisptr.setMultipleShowParticles(
                _argument_integer(value, "multiple_show_particles"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property initial_position:
        """The start point of the particles in m, two finite numbers (x, y) inside the
        geometry's bounding box.
        """
        def __get__(self):
            cdef vector[double] values
            self.thisptr.initialPosition(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value, "initial_position", 2, "(x, y)")
            self.thisptr.setInitialPosition(values)
        def __del__(self):
            raise NotImplementedError("__del__")

    property initial_velocity:
        """The start velocity of the particles in m/s, two finite numbers (vx, vy)."""
        def __get__(self):
            cdef vector[double] values
            self.thisptr.initialVelocity(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value, "initial_velocity", 2, "(vx, vy)")
            self.thisptr.setInitialVelocity(values)
        def __del__(self):
            raise NotImplementedError("__del__")

    property custom_force:
        """A constant force on every particle in N, three finite numbers (Fx, Fy, Fz);
        ValueError for another count.
        """
        def __get__(self):
            cdef vector[double] values
            self.thisptr.customForce(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value, "custom_force", 3, "(Fx, Fy, Fz)")
            self.thisptr.setCustomForce(values)
        def __del__(self):
            raise NotImplementedError("__del__")
