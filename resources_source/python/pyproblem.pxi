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
    cdef PyProblem* thisptr
    cdef object _time_callback

    def __cinit__(self, clear=False):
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
        return self.thisptr.getCouplingType(source_field, target_field)

    def set_coupling_type(self, source_field, target_field, type):
        """Set type of coupling.

        set_coupling_type(source_field, target_field, type)

        Keyword arguments:
        source_field -- source field id
        target_field -- target field id
        type -- coupling type
        """
        cdef object warning = self.thisptr.setCouplingType(source_field, target_field, type)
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
        def __get__(self):
            return self.thisptr.getCoordinateType()
        def __set__(self, coordinate_type):
            self.thisptr.setCoordinateType(coordinate_type)
        def __del__(self):
            raise NotImplementedError("__del__")

    property mesh_type:
        def __get__(self):
            return self.thisptr.getMeshType()
        def __set__(self, mesh_type):
            self.thisptr.setMeshType(mesh_type)
        def __del__(self):
            raise NotImplementedError("__del__")

    property frequency:
        def __get__(self):
            return self.thisptr.getFrequency()
        def __set__(self, frequency):
            self.thisptr.setFrequency(frequency)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_step_method:
        def __get__(self):
            return self.thisptr.getTimeStepMethod()
        def __set__(self, time_step_method):
            self.thisptr.setTimeStepMethod(time_step_method)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_method_order:
        def __get__(self):
            return self.thisptr.getTimeMethodOrder()
        def __set__(self, time_method_order):
            self.thisptr.setTimeMethodOrder(time_method_order)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_method_tolerance:
        def __get__(self):
            return self.thisptr.getTimeMethodTolerance()
        def __set__(self, time_method_tolerance):
            self.thisptr.setTimeMethodTolerance(time_method_tolerance)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_total:
        def __get__(self):
            return self.thisptr.getTimeTotal()
        def __set__(self, time_total):
            self.thisptr.setTimeTotal(time_total)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_steps:
        def __get__(self):
            return self.thisptr.getTimeSteps()
        def __set__(self, time_steps):
            self.thisptr.setTimeSteps(time_steps)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_initial_time_step:
        def __get__(self):
            return self.thisptr.getTimeInitialTimeStep()
        def __set__(self, time_initial_time_step):
            self.thisptr.setTimeInitialTimeStep(time_initial_time_step)
        def __del__(self):
            raise NotImplementedError("__del__")

    property time_callback:
        def __get__(self):
            return self._time_callback
        def __set__(self, callback):
            self._time_callback = callback
        def __del__(self):
            raise NotImplementedError("__del__")
