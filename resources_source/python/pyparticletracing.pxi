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


cdef vector[double] _double_vector(object values) except *:
    cdef vector[double] result
    for value in values:
        result.push_back(value)
    return result


cdef vector[vector[double]] _double_vectors(object values) except *:
    cdef vector[vector[double]] result
    for value in values:
        result.push_back(_double_vector(value))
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
        """
        cdef vector[vector[double]] positions = _double_vectors(initial_positions)
        cdef vector[vector[double]] velocities = _double_vectors(initial_velocities)
        cdef vector[double] masses = _double_vector(particle_masses)
        cdef vector[double] charges = _double_vector(particle_charges)
        self.thisptr.solve(positions, velocities, charges, masses)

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
        def __get__(self):
            return self.thisptr.numberOfParticles()
        def __set__(self, value):
            self.thisptr.setNumberOfParticles(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property particles_dispersion:
        def __get__(self):
            return self.thisptr.particlesDispersion()
        def __set__(self, value):
            self.thisptr.setParticlesDispersion(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property mass:
        def __get__(self):
            return self.thisptr.mass()
        def __set__(self, value):
            self.thisptr.setMass(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property charge:
        def __get__(self):
            return self.thisptr.charge()
        def __set__(self, value):
            self.thisptr.setCharge(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property include_relativistic_correction:
        def __get__(self):
            return self.thisptr.includeRelativisticCorrection()
        def __set__(self, value):
            self.thisptr.setIncludeRelativisticCorrection(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property reflect_on_different_material:
        def __get__(self):
            return self.thisptr.reflectOnDifferentMaterial()
        def __set__(self, value):
            self.thisptr.setReflectOnDifferentMaterial(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property reflect_on_boundary:
        def __get__(self):
            return self.thisptr.reflectOnBoundary()
        def __set__(self, value):
            self.thisptr.setReflectOnBoundary(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property coefficient_of_restitution:
        def __get__(self):
            return self.thisptr.coefficientOfRestitution()
        def __set__(self, value):
            self.thisptr.setCoefficientOfRestitution(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_density:
        def __get__(self):
            return self.thisptr.dragForceDensity()
        def __set__(self, value):
            self.thisptr.setDragForceDensity(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_reference_area:
        def __get__(self):
            return self.thisptr.dragForceReferenceArea()
        def __set__(self, value):
            self.thisptr.setDragForceReferenceArea(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property drag_force_coefficient:
        def __get__(self):
            return self.thisptr.dragForceCoefficient()
        def __set__(self, value):
            self.thisptr.setDragForceCoefficient(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property electrostatic_interaction:
        def __get__(self):
            return self.thisptr.electrostaticInteraction()
        def __set__(self, value):
            self.thisptr.setElectrostaticInteraction(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property magnetic_interaction:
        def __get__(self):
            return self.thisptr.magneticInteraction()
        def __set__(self, value):
            self.thisptr.setMagneticInteraction(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property butcher_table_type:
        def __get__(self):
            return self.thisptr.butcherTableType()
        def __set__(self, value):
            self.thisptr.setButcherTableType(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_number_of_steps:
        def __get__(self):
            return self.thisptr.maximumNumberOfSteps()
        def __set__(self, value):
            self.thisptr.setMaximumNumberOfSteps(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_relative_error:
        def __get__(self):
            return self.thisptr.maximumRelativeError()
        def __set__(self, value):
            self.thisptr.setMaximumRelativeError(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property maximum_step:
        def __get__(self):
            return self.thisptr.maximumStep()
        def __set__(self, value):
            self.thisptr.setMaximumStep(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property collor_by_velocity:
        def __get__(self):
            return self.thisptr.colorByVelocity()
        def __set__(self, value):
            self.thisptr.setColorByVelocity(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property show_points:
        def __get__(self):
            return self.thisptr.showPoints()
        def __set__(self, value):
            self.thisptr.setShowPoints(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property blended_faces:
        def __get__(self):
            return self.thisptr.blendedFaces()
        def __set__(self, value):
            self.thisptr.setBlendedFaces(bool(value))
        def __del__(self):
            raise NotImplementedError("__del__")

    property multiple_show_particles:
        def __get__(self):
            return self.thisptr.multipleShowParticles()
        def __set__(self, value):
            self.thisptr.setMultipleShowParticles(value)
        def __del__(self):
            raise NotImplementedError("__del__")

    property initial_position:
        def __get__(self):
            cdef vector[double] values
            self.thisptr.initialPosition(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value)
            self.thisptr.setInitialPosition(values)
        def __del__(self):
            raise NotImplementedError("__del__")

    property initial_velocity:
        def __get__(self):
            cdef vector[double] values
            self.thisptr.initialVelocity(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value)
            self.thisptr.setInitialVelocity(values)
        def __del__(self):
            raise NotImplementedError("__del__")

    property custom_force:
        def __get__(self):
            cdef vector[double] values
            self.thisptr.customForce(values)
            return double_vector_to_list(values)
        def __set__(self, value):
            cdef vector[double] values = _double_vector(value)
            self.thisptr.setCustomForce(values)
        def __del__(self):
            raise NotImplementedError("__del__")
