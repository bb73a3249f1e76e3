# The type __Problem__: the problem as a whole.

cdef extern from "codrel/pyproblem.h":
    cdef cppclass PyProblem:
        PyProblem(bint clear) except +
        void clear() except +
        void clearSolution() except +
        void refresh() except +
        string getCoordinateType() except +
        void setCoordinateType(string coordinate_type) except +
        string getMeshType() except +
        void setMeshType(string mesh_type) except +
        double getFrequency() except +
        void setFrequency(double frequency) except +
        string getTimeStepMethod() except +
        void setTimeStepMethod(string time_step_method) except +
        int getTimeMethodOrder() except +
        void setTimeMethodOrder(int order) except +
        double getTimeMethodTolerance() except +
        void setTimeMethodTolerance(double tolerance) except +
        double getTimeInitialTimeStep() except +
        void setTimeInitialTimeStep(double time_step) except +
        int getTimeSteps() except +
        void setTimeSteps(int time_steps) except +
        double getTimeTotal() except +
        void setTimeTotal(double time_total) except +
        string getCouplingType(string source_field, string target_field) except +
        string setCouplingType(string source_field, string target_field, string type) except +
        void mesh() except +
        void solve() except +
        double elapsedTime() except +
        void timeStepsLength(vector[double]& lengths) except +


cdef class __Problem__:
    """The problem as a whole: its coordinates, mesh generator, frequency and time stepping, its
    couplings, and meshing and solving. zarvo2d.problem() gives the one instance.
    """
    cdef PyProblem* thisptr
    cdef object _time_callback

    def __cinit__(self, clear=False):
        clear = _argument_flag(clear, "clear")
        self.thisptr = new PyProblem(clear)
        if clear:
            __fields__.clear()
        self._time_callback = None

    def __dealloc__(self):
        del self.thisptr

    def clear(self):
        """Clear problem."""
        self.thisptr.clear()
        # The fields are gone: their objects must not be handed out again.
        __fields__.clear()

    def clear_solution(self):
        """Clear solution."""
        self.thisptr.clearSolution()

    def refresh(self):
        """Refresh preprocessor and postprocessor."""
        self.thisptr.refresh()

    def get_coupling_type(self, source_field, target_field):
        """Return type of coupling.

        get_coupling_type(source_field, target_field)

        Keyword arguments:
        source_field -- source field id
        target_field -- target field id
        """
        return self.thisptr.getCouplingType(_argument_text(source_field, "source_field"),
                                            _argument_text(target_field, "target_field"))

    def set_coupling_type(self, source_field, target_field, type):
        """Set type of coupling.

        set_coupling_type(source_field, target_field, type)

        Keyword arguments:
        source_field -- source field id
        target_field -- target field id
        type -- coupling type
        """
        cdef object warning = self.thisptr.setCouplingType(
            _argument_text(source_field, "source_field"),
            _argument_text(target_field, "target_field"), _argument_text(type, "type"))
        if warning:
            print("Warning: " + warning)

    def mesh(self):
        """Area discretization."""
        self.thisptr.mesh()

    def solve(self):
        """Solve problem."""
        self.thisptr.solve()

    def elapsed_time(self):
        """Return elapsed time in seconds."""
        return self.thisptr.elapsedTime()

    def time_steps_length(self):
        """Return a list of time steps length."""
        cdef vector[double] lengths
        self.thisptr.timeStepsLength(lengths)
        return double_vector_to_list(lengths)

    def time_steps_total(self):
        """Return a list of time steps."""
        total = [0.0]
        for length in self.time_steps_length():
            total.append(total[-1] + length)
        return total

    property coordinate_type:
        """The coordinates: "planar" (x, y) or "axisymmetric" (r, z)."""
        def __get__(self):
            return self.thisptr.getCoordinateType()
        def __set__(self, coordinate_type):
            self.thisptr.setCoordinateType(_argument_text(coordinate_type, "coordinate_type"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property mesh_type:
        """The mesh generator and its elements: "triangle", "triangle_quad_fine_division",
        "gmsh_triangle", "gmsh_quad", ...
        """
        def __get__(self):
            return self.thisptr.getMeshType()
        def __set__(self, mesh_type):
            self.thisptr.setMeshType(_argument_text(mesh_type, "mesh_type"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property frequency:
        """The frequency of harmonic analyses in Hz (a number; refused out of its range)."""
        def __get__(self):
            return self.thisptr.getFrequency()
        def __set__(self, frequency):
            self.thisptr.setFrequency(_argument_number(frequency, "frequency"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_step_method:
        """The time stepping: "fixed", "adaptive" or "adaptive_numsteps"."""
        def __get__(self):
            return self.thisptr.getTimeStepMethod()
        def __set__(self, time_step_method):
            self.thisptr.setTimeStepMethod(_argument_text(time_step_method, "time_step_method"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_method_order:
        """The order of the time stepping (BDF), an integer 1 - 3."""
        def __get__(self):
            return self.thisptr.getTimeMethodOrder()
        def __set__(self, time_method_order):
            self.thisptr.setTimeMethodOrder(
                _argument_integer(time_method_order, "time_method_order"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_method_tolerance:
        """The tolerance of the adaptive time stepping in percent: by tolerance, the relative
        error that all steps together may add; by number of steps, at most five times it is the
        error one step may add, as the mean error over the domain relative to the range of the
        solution."""
        def __get__(self):
            return self.thisptr.getTimeMethodTolerance()
        def __set__(self, time_method_tolerance):
            self.thisptr.setTimeMethodTolerance(
                _argument_number(time_method_tolerance, "time_method_tolerance"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_total:
        """The end time of a transient solve in s."""
        def __get__(self):
            return self.thisptr.getTimeTotal()
        def __set__(self, time_total):
            self.thisptr.setTimeTotal(_argument_number(time_total, "time_total"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_steps:
        """The number of time steps of a transient solve (an integer; TypeError for a float)."""
        def __get__(self):
            return self.thisptr.getTimeSteps()
        def __set__(self, time_steps):
            self.thisptr.setTimeSteps(_argument_integer(time_steps, "time_steps"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_initial_time_step:
        """The first time step of an adaptive transient solve in s."""
        def __get__(self):
            return self.thisptr.getTimeInitialTimeStep()
        def __set__(self, time_initial_time_step):
            self.thisptr.setTimeInitialTimeStep(
                _argument_number(time_initial_time_step, "time_initial_time_step"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_callback:
        """A function called after every accepted time step with the number of steps computed; a
        false result stops the transient solve. None (the default) for none; TypeError for
        anything else.
        """
        def __get__(self):
            return self._time_callback
        def __set__(self, callback):
            self._time_callback = _callback(callback, "time_callback")
        def __del__(self):
            raise NotImplementedError("__del__")
