# The type __Field__: construction, settings and the parameter dictionaries.

cdef extern from "codrel/pyfield.h":
    cdef cppclass PyField:
        PyField(string field_id) except +
        string fieldId() except +
        string getAnalysisType() except +
        void setAnalysisType(string analysis_type) except +
        string getLinearityType() except +
        void setSolver(string linearity_type) except +
        string getMatrixSolver() except +
        void setMatrixSolver(string matrix_solver) except +
        string getAdaptivityType() except +
        void setAdaptivityType(string adaptivity_type) except +
        string getNewtonDampingType() except +
        void setNewtonDampingType(string damping_type) except +
        string getMatrixSolverIterativeMethod() except +
        void setMatrixSolverIterativeMethod(string method) except +
        string getMatrixSolverIterativePreconditioner() except +
        void setMatrixSolverIterativePreconditioner(string preconditioner) except +
        string getAdaptivityStoppingCriterion() except +
        void setAdaptivityStoppingCriterion(string criterion) except +
        string getAdaptivityErrorCalculator() except +
        void setAdaptivityErrorCalculator(string calculator) except +
        int getNumberOfRefinements() except +
        void setNumberOfRefinements(int refinements) except +
        int getPolynomialOrder() except +
        void setPolynomialOrder(int order) except +
        double getTransientInitialCondition() except +
        void setTransientInitialCondition(double condition) except +
        double getTransientTimeSkip() except +
        void setTransientTimeSkip(double time_skip) except +
        cpp_bool getBoolParameter(string parameter) except +
        int getIntParameter(string parameter) except +
        double getDoubleParameter(string parameter) except +
        void setParameter(string parameter, cpp_bool value) except +
        void setParameter(string parameter, int value) except +
        void setParameter(string parameter, double value) except +


# The rows of the three parameter dictionaries, applied in this order: the key, its check
# (None, "positive" or the bounds of a range), how the value is read and written, and the
# field's setting (a keyed setting, or the setter that checks a key itself).
_solver_parameter_rows = (
    ("residual", "positive", "float", "NonlinearResidualNorm"),
    ("relative_change_of_solutions", "positive", "float", "NonlinearRelativeChangeOfSolutions"),
    ("damping", None, "key", "damping"),
    ("damping_factor", (0.0, 1.0), "float", "NonlinearDampingCoeff"),
    ("damping_factor_decrease_ratio", None, "float", "NonlinearDampingFactorDecreaseRatio"),
    ("damping_factor_increase_steps", (1, 5), "int", "NonlinearStepsToIncreaseDampingFactor"),
    ("jacobian_reuse", None, "bool", "NewtonReuseJacobian"),
    ("jacobian_reuse_ratio", None, "float", "NewtonJacobianReuseRatio"),
    ("jacobian_reuse_steps", (0, 100), "int", "NewtonMaxStepsReuseJacobian"),
    # Stored as an integer; any nonzero value reads back as True.
    ("anderson_acceleration", None, "int_as_bool", "PicardAndersonAcceleration"),
    ("anderson_last_vectors", (1, 100), "int", "PicardAndersonNumberOfLastVectors"),
    ("anderson_beta", (0.0, 1.0), "float", "PicardAndersonBeta"))

_matrix_solver_parameter_rows = (
    ("tolerance", "positive", "float", "LinearSolverIterToleranceAbsolute"),
    ("iterations", (1, 10000.0), "int", "LinearSolverIterIters"),
    ("method", None, "key", "method"),
    ("preconditioner", None, "key", "preconditioner"))

_adaptivity_parameter_rows = (
    ("tolerance", "positive", "float", "AdaptivityTolerance"),
    ("steps", (1, 100), "int", "AdaptivitySteps"),
    ("stopping_criterion", None, "key", "stopping_criterion"),
    ("error_calculator", None, "key", "error_calculator"),
    ("threshold", (0.01, 1.0), "float", "AdaptivityThreshold"),
    ("anisotropic_refinement", None, "bool", "AdaptivityUseAniso"),
    ("finer_reference_solution", None, "bool", "AdaptivityFinerReference"),
    ("space_refinement", None, "bool", "AdaptivitySpaceRefinement"),
    ("order_increase", (1, 10), "int", "AdaptivityOrderIncrease"),
    ("transient_back_steps", (0, 100), "int", "AdaptivityTransientBackSteps"),
    ("transient_redone_steps", (1, 100), "int", "AdaptivityTransientRedoneEach"))


cdef class __Field__:
    cdef PyField* thisptr
    cdef object _solver_parameters
    cdef object _matrix_solver_parameters
    cdef object _adaptivity_parameters
    cdef object _adaptivity_callback

    def __cinit__(self, field_id):
        self.thisptr = new PyField(field_id)
        self._matrix_solver_parameters = __Parameters__(self.__get_matrix_solver_parameters__,
                                                        self.__set_matrix_solver_parameters__)
        self._solver_parameters = __Parameters__(self.__get_solver_parameters__,
                                                 self.__set_solver_parameters__)
        self._adaptivity_parameters = __Parameters__(self.__get_adaptivity_parameters__,
                                                     self.__set_adaptivity_parameters__)
        self._adaptivity_callback = None

    def __dealloc__(self):
        del self.thisptr

    cdef object _read(self, kind, setting):
        cdef string key = setting
        if kind == "float":
            return self.thisptr.getDoubleParameter(key)
        if kind == "int":
            return self.thisptr.getIntParameter(key)
        if kind == "bool" or kind == "int_as_bool":
            return self.thisptr.getBoolParameter(key)
        if setting == "damping":
            return self.thisptr.getNewtonDampingType()
        if setting == "method":
            return self.thisptr.getMatrixSolverIterativeMethod()
        if setting == "preconditioner":
            return self.thisptr.getMatrixSolverIterativePreconditioner()
        if setting == "stopping_criterion":
            return self.thisptr.getAdaptivityStoppingCriterion()
        return self.thisptr.getAdaptivityErrorCalculator()

    cdef _write(self, kind, setting, value):
        cdef string key = setting
        if kind == "float":
            self.thisptr.setParameter(key, <double>value)
        elif kind == "int" or kind == "int_as_bool":
            self.thisptr.setParameter(key, <int>value)
        elif kind == "bool":
            self.thisptr.setParameter(key, <cpp_bool>value)
        elif setting == "damping":
            self.thisptr.setNewtonDampingType(value)
        elif setting == "method":
            self.thisptr.setMatrixSolverIterativeMethod(value)
        elif setting == "preconditioner":
            self.thisptr.setMatrixSolverIterativePreconditioner(value)
        elif setting == "stopping_criterion":
            self.thisptr.setAdaptivityStoppingCriterion(value)
        else:
            self.thisptr.setAdaptivityErrorCalculator(value)

    cdef dict _read_rows(self, rows):
        parameters = {}
        for key, check, kind, setting in rows:
            parameters[key] = self._read(kind, setting)
        return parameters

    cdef _write_rows(self, rows, parameters):
        for key, check, kind, setting in rows:
            value = parameters[key]
            if check == "positive":
                positive_value(value, key)
            elif check is not None:
                value_in_range(value, check[0], check[1], key)
            self._write(kind, setting, value)

    def __get_solver_parameters__(self):
        return self._read_rows(_solver_parameter_rows)

    def __set_solver_parameters__(self, parameters):
        self._write_rows(_solver_parameter_rows, parameters)

    def __get_matrix_solver_parameters__(self):
        return self._read_rows(_matrix_solver_parameter_rows)

    def __set_matrix_solver_parameters__(self, parameters):
        self._write_rows(_matrix_solver_parameter_rows, parameters)

    def __get_adaptivity_parameters__(self):
        return self._read_rows(_adaptivity_parameter_rows)

    def __set_adaptivity_parameters__(self, parameters):
        self._write_rows(_adaptivity_parameter_rows, parameters)

    property field_id:
        def __get__(self):
            return self.thisptr.fieldId()

    property analysis_type:
        def __get__(self):
            return self.thisptr.getAnalysisType()
        def __set__(self, analysis_type):
            self.thisptr.setAnalysisType(analysis_type)
        def __del__(self):
            raise NotImplementedError("__del__")

    property solver:
        def __get__(self):
            return self.thisptr.getLinearityType()
        def __set__(self, solver):
            self.thisptr.setSolver(solver)
        def __del__(self):
            raise NotImplementedError("__del__")

    property solver_parameters:
        def __get__(self):
            return self._solver_parameters.get_parameters()

    property adaptivity_callback:
        def __get__(self):
            return self._adaptivity_callback
        def __set__(self, callback):
            self._adaptivity_callback = callback
        def __del__(self):
            raise NotImplementedError("__del__")

    property matrix_solver:
        def __get__(self):
            return self.thisptr.getMatrixSolver()
        def __set__(self, matrix_solver):
            self.thisptr.setMatrixSolver(matrix_solver)
        def __del__(self):
            raise NotImplementedError("__del__")

    property matrix_solver_parameters:
        def __get__(self):
            return self._matrix_solver_parameters.get_parameters()

    property number_of_refinements:
        def __get__(self):
            return self.thisptr.getNumberOfRefinements()
        def __set__(self, number_of_refinements):
            self.thisptr.setNumberOfRefinements(number_of_refinements)
        def __del__(self):
            raise NotImplementedError("__del__")

    property polynomial_order:
        def __get__(self):
            return self.thisptr.getPolynomialOrder()
        def __set__(self, polynomial_order):
            self.thisptr.setPolynomialOrder(polynomial_order)
        def __del__(self):
            raise NotImplementedError("__del__")

    property adaptivity_type:
        def __get__(self):
            return self.thisptr.getAdaptivityType()
        def __set__(self, adaptivity_type):
            self.thisptr.setAdaptivityType(adaptivity_type)
        def __del__(self):
            raise NotImplementedError("__del__")

    property adaptivity_parameters:
        def __get__(self):
            return self._adaptivity_parameters.get_parameters()

    property transient_initial_condition:
        def __get__(self):
            return self.thisptr.getTransientInitialCondition()
        def __set__(self, transient_initial_condition):
            self.thisptr.setTransientInitialCondition(transient_initial_condition)
        def __del__(self):
            raise NotImplementedError("__del__")

    property transient_time_skip:
        def __get__(self):
            return self.thisptr.getTransientTimeSkip()
        def __set__(self, transient_time_skip):
            self.thisptr.setTransientTimeSkip(transient_time_skip)
        def __del__(self):
            raise NotImplementedError("__del__")
