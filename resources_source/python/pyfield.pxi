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
        void addBoundary(string name, string type, map[string, double] parameters,
                         map[string, string] expressions) except +
        void modifyBoundary(string name, string type, map[string, double] parameters,
                            map[string, string] expressions) except +
        void removeBoundary(string name) except +
        void addMaterial(string name, map[string, double] parameters,
                         map[string, string] expressions, map[string, vector[double]] x,
                         map[string, vector[double]] y,
                         map[string, map[string, string]] settings) except +
        void modifyMaterial(string name, map[string, double] parameters,
                            map[string, string] expressions, map[string, vector[double]] x,
                            map[string, vector[double]] y,
                            map[string, map[string, string]] settings) except +
        void removeMaterial(string name) except +
        void solverInfo(int time_step, int adaptivity_step, string solution_type,
                        vector[double]& solutions_change, vector[double]& residual,
                        vector[double]& damping, int& jacobian_calculations) except +
        void adaptivityInfo(int time_step, string solution_type, vector[double]& error,
                            vector[int]& dofs, cpp_bool& converged) except +
        void initialMeshInfo(map[string, int]& info) except +
        void solutionMeshInfo(int time_step, int adaptivity_step, string solution_type,
                              map[string, int]& info) except +
        string filenameMatrix(int time_step, int adaptivity_step) except +
        string filenameRHS(int time_step, int adaptivity_step) except +
        void localValues(double x, double y, int time_step, int adaptivity_step,
                         string solution_type, map[string, double]& results) except +
        void surfaceIntegrals(vector[int] edges, int time_step, int adaptivity_step,
                              string solution_type, map[string, double]& results,
                              map[string, string]& failures,
                              map[string, string]& warnings) except +
        void volumeIntegrals(vector[int] labels, int time_step, int adaptivity_step,
                             string solution_type, map[string, double]& results,
                             map[string, string]& failures,
                             map[string, string]& warnings) except +


# The maps of a parameter dictionary: each quantity id gives a number, or a dict with "value",
# "expression", the table lists "x" and "y" and the table settings. Conversion errors propagate.
cdef map[string, double] get_parameters_map(object parameters) except *:
    cdef map[string, double] result
    cdef string key_text
    cdef double number
    _argument_mapping(parameters, "parameters", "quantity id to number or to dict")
    for key in parameters:
        entry = parameters[key]
        key_text = _argument_text(key, "a quantity id of parameters")
        if isinstance(entry, dict):
            number = _argument_number(entry["value"] if "value" in entry else 0.0,
                                      "parameters[{0!r}]['value']".format(key))
        else:
            number = _argument_number(entry, "parameters[{0!r}]".format(key))
        result.insert((key_text, number))
    return result


cdef map[string, string] get_expression_map(object parameters) except *:
    cdef map[string, string] result
    cdef string key_text
    cdef string expression
    for key in parameters:
        entry = parameters[key]
        if isinstance(entry, dict) and "expression" in entry:
            key_text = key
            expression = _argument_text(entry["expression"],
                                        "parameters[{0!r}]['expression']".format(key))
            result.insert((key_text, expression))
    return result


cdef map[string, vector[double]] _get_table_map(object parameters, name) except *:
    cdef map[string, vector[double]] result
    cdef string key_text
    cdef vector[double] items
    cdef double number
    for key in parameters:
        entry = parameters[key]
        if isinstance(entry, dict) and name in entry:
            key_text = key
            items.clear()
            for position, item in enumerate(entry[name]):
                number = _argument_number(item, "parameters[{0!r}][{1!r}][{2}]".format(
                    key, name, position))
                items.push_back(number)
            result.insert((key_text, items))
    return result


cdef map[string, vector[double]] get_nonlin_x_map(object parameters) except *:
    return _get_table_map(parameters, "x")


cdef map[string, vector[double]] get_nonlin_y_map(object parameters) except *:
    return _get_table_map(parameters, "y")


cdef map[string, map[string, string]] get_settings_map(object parameters) except *:
    cdef map[string, map[string, string]] result
    cdef map[string, string] settings
    cdef string key_text
    cdef string setting_name
    cdef string setting_text
    for key in parameters:
        entry = parameters[key]
        if not isinstance(entry, dict):
            continue
        settings.clear()
        found = False
        for setting in ("interpolation", "derivative_at_endpoints", "extrapolation"):
            if setting in entry:
                setting_name = setting
                setting_text = _argument_text(entry[setting],
                                              "parameters[{0!r}][{1!r}]".format(key, setting))
                settings.insert((setting_name, setting_text))
                found = True
        if found:
            key_text = key
            result.insert((key_text, settings))
    return result


# Shared defaults of the marker and result methods.
_no_boundary_parameters = {}
_no_boundary_changes = {}
_no_material_parameters = {}
_no_material_changes = {}
_all_edges = []
_all_labels = []
_normal_solution = "normal"


# The integrals of a selection, a dict of their values by short name. One that cannot be computed
# for the selection (a force the field around it cannot give) is no key: asking for it raises
# RuntimeError with the reason. Reading a value that holds only in part (a stress over edges that
# do not close around a body) prints its warning, once.
class _Integrals(dict):
    def __init__(self, values, failures, warnings):
        dict.__init__(self, values)
        self._failures = failures
        self._warnings = warnings

    def __missing__(self, key):
        if key in self._failures:
            raise RuntimeError("{} cannot be computed. {}".format(key, self._failures[key]))
        raise KeyError(key)

    def __getitem__(self, key):
        value = dict.__getitem__(self, key)
        warning = self._warnings.pop(key, None)
        if warning:
            print("Warning: {}: {}".format(key, warning))
        return value


# A time or adaptivity step: None asks for the last one (-1), anything else must be an integer.
cdef int _step(object value, object name) except? -2:
    if value is None:
        return -1
    return _argument_integer(value, name)


# How a value of a parameter dictionary is read before its check, by the kind of its row.
cdef object _parameter_value(object kind, object value, object key):
    if kind == "float":
        return _argument_number(value, key)
    if kind == "int" or kind == "int_as_bool":
        return _argument_integer(value, key)
    if kind == "bool":
        return _argument_flag(value, key)
    return _argument_text(value, key)


# The rows of the three parameter dictionaries, applied in this order: the key, its check
# (None, "positive" or the bounds of a range), how the value is read and written, and the
# field's setting (a keyed setting, or the setter that checks a key itself).
_solver_parameter_rows = (
    ("residual", "positive", "float", "NonlinearResidualNorm"),
    ("relative_change_of_solutions", "positive", "float", "NonlinearRelativeChangeOfSolutions"),
    ("maximum_iterations", (1, 10000), "int", "NonlinearMaxIterations"),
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
    """A physical field of the problem (its id, such as "magnetic" or "heat"): analysis, solver and
    adaptivity settings, boundary conditions, materials, and the results of a solved problem.
    zarvo2d.field(id) gives the instance of a field.
    """
    cdef PyField* thisptr
    cdef object _solver_parameters
    cdef object _matrix_solver_parameters
    cdef object _adaptivity_parameters
    cdef object _adaptivity_callback

    def __cinit__(self, field_id):
        self.thisptr = new PyField(_argument_text(field_id, "field_id"))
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
            value = _parameter_value(kind, parameters[key], key)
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
        """The id of the field (read only)."""
        def __get__(self):
            return self.thisptr.fieldId()

    property analysis_type:
        """The analysis: "steadystate", "transient" or "harmonic", among those the field's
        module offers (ValueError for any other).
        """
        def __get__(self):
            return self.thisptr.getAnalysisType()
        def __set__(self, analysis_type):
            self.thisptr.setAnalysisType(_argument_text(analysis_type, "analysis_type"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property solver:
        """How the field's equations are solved: "linear", "picard" or "newton", among those its
        analysis offers (ValueError for one it cannot use).
        """
        def __get__(self):
            return self.thisptr.getLinearityType()
        def __set__(self, solver):
            self.thisptr.setSolver(_argument_text(solver, "solver"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property solver_parameters:
        """The nonlinear solver as a dictionary: residual, relative_change_of_solutions (0 or
        more), maximum_iterations (1 - 10000), damping, damping_factor (0 - 1),
        damping_factor_decrease_ratio, damping_factor_increase_steps (1 - 5), jacobian_reuse,
        jacobian_reuse_ratio, jacobian_reuse_steps (0 - 100), anderson_acceleration,
        anderson_last_vectors (1 - 100), anderson_beta (0 - 1). A refused item raises and
        changes nothing.
        """
        def __get__(self):
            return self._solver_parameters.get_parameters()

    property adaptivity_callback:
        """A function called after every adaptivity step with the step's index (0, 1, ...); a
        false result stops the adaptivity. None (the default) for none. Raises TypeError for
        anything else.
        """
        def __get__(self):
            return self._adaptivity_callback
        def __set__(self, callback):
            self._adaptivity_callback = _callback(callback, "adaptivity_callback")
        def __del__(self):
            raise NotImplementedError("__del__")

    property matrix_solver:
        """The solver of the linear systems: "umfpack", "mumps", "external",
        "paralution_iterative", "paralution_amg" or "empty".
        """
        def __get__(self):
            return self.thisptr.getMatrixSolver()
        def __set__(self, matrix_solver):
            self.thisptr.setMatrixSolver(_argument_text(matrix_solver, "matrix_solver"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property matrix_solver_parameters:
        """The iterative matrix solver as a dictionary: tolerance (0 or more), iterations (1 -
        10000), method, preconditioner. An item assigned is checked and stored at once; a
        refused one raises and changes nothing.
        """
        def __get__(self):
            return self._matrix_solver_parameters.get_parameters()

    property number_of_refinements:
        """How many times the initial mesh of the field is refined, an integer 0 - 5."""
        def __get__(self):
            return self.thisptr.getNumberOfRefinements()
        def __set__(self, number_of_refinements):
            self.thisptr.setNumberOfRefinements(
                _argument_integer(number_of_refinements, "number_of_refinements"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property polynomial_order:
        """The polynomial order of the field's elements, an integer 1 - 10 (TypeError for a
        float).
        """
        def __get__(self):
            return self.thisptr.getPolynomialOrder()
        def __set__(self, polynomial_order):
            self.thisptr.setPolynomialOrder(
                _argument_integer(polynomial_order, "polynomial_order"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property adaptivity_type:
        """The adaptivity: "disabled", "h", "p" or "hp" (ValueError for any other key)."""
        def __get__(self):
            return self.thisptr.getAdaptivityType()
        def __set__(self, adaptivity_type):
            self.thisptr.setAdaptivityType(_argument_text(adaptivity_type, "adaptivity_type"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property adaptivity_parameters:
        """The adaptivity settings as a dictionary: tolerance (relative error in percent, 0 or
        more), steps (1 - 100), stopping_criterion, error_calculator, threshold (0.01 - 1),
        anisotropic_refinement, finer_reference_solution, space_refinement, order_increase (1
        - 10), transient_back_steps (0 - 100), transient_redone_steps (1 - 100). An item
        assigned is checked and stored at once; a refused one raises and changes nothing.
        """
        def __get__(self):
            return self._adaptivity_parameters.get_parameters()

    property transient_initial_condition:
        """The value of the field's solution at the start of a transient solve."""
        def __get__(self):
            return self.thisptr.getTransientInitialCondition()
        def __set__(self, transient_initial_condition):
            self.thisptr.setTransientInitialCondition(
                _argument_number(transient_initial_condition, "transient_initial_condition"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property transient_time_skip:
        """How long a steady field of a transient problem waits before it is solved again, in s
        (0 or more).
        """
        def __get__(self):
            return self.thisptr.getTransientTimeSkip()
        def __set__(self, transient_time_skip):
            self.thisptr.setTransientTimeSkip(
                _argument_number(transient_time_skip, "transient_time_skip"))
        def __del__(self):
            raise NotImplementedError("__del__")

    def add_boundary(self, name, type, parameters=_no_boundary_parameters):
        """Add new boundary condition.

        add_boundary(name, type, parameters={})

        Keyword arguments:
        name -- boundary condition name
        type -- boundary contition type
        parameters -- dict of boundary condition parameters (default is {})
        """
        cdef map[string, double] values = get_parameters_map(parameters)
        cdef map[string, string] expressions = get_expression_map(parameters)
        self.thisptr.addBoundary(_argument_text(name, "name"), _argument_text(type, "type"),
                                 values, expressions)

    def modify_boundary(self, name, type="", parameters=_no_boundary_changes):
        """Modify existing boundary condition.

        modify_boundary(name, type="", parameters={})

        Keyword arguments:
        name -- boundary condition name
        type -- boundary contition type (default is "")
        parameters -- dict of boundary condition parameters (default is {})
        """
        cdef map[string, double] values = get_parameters_map(parameters)
        cdef map[string, string] expressions = get_expression_map(parameters)
        self.thisptr.modifyBoundary(_argument_text(name, "name"), _argument_text(type, "type"),
                                    values, expressions)

    def remove_boundary(self, name):
        """Remove existing boundary condition.

        remove_boundary(name)

        Keyword arguments:
        name -- boundary condition name
        """
        self.thisptr.removeBoundary(_argument_text(name, "name"))

    def add_material(self, name, parameters=_no_material_parameters):
        """Add new material.

        add_material(name, parameters={})

        Keyword arguments:
        name -- material name
        parameters -- dict of material parameters (default is {})
        """
        cdef map[string, double] values = get_parameters_map(parameters)
        cdef map[string, string] expressions = get_expression_map(parameters)
        cdef map[string, vector[double]] x = get_nonlin_x_map(parameters)
        cdef map[string, vector[double]] y = get_nonlin_y_map(parameters)
        cdef map[string, map[string, string]] settings = get_settings_map(parameters)
        self.thisptr.addMaterial(_argument_text(name, "name"), values, expressions, x, y, settings)

    def modify_material(self, name, parameters=_no_material_changes):
        """Modify existing material.

        modify_material(name, parameters={})

        Keyword arguments:
        name -- material name
        parameters -- dict of material parameters (default is {})
        """
        cdef map[string, double] values = get_parameters_map(parameters)
        cdef map[string, string] expressions = get_expression_map(parameters)
        cdef map[string, vector[double]] x = get_nonlin_x_map(parameters)
        cdef map[string, vector[double]] y = get_nonlin_y_map(parameters)
        cdef map[string, map[string, string]] settings = get_settings_map(parameters)
        self.thisptr.modifyMaterial(_argument_text(name, "name"), values, expressions, x, y,
                                    settings)

    def remove_material(self, name):
        """Remove existing material.

        remove_material(name)

        Keyword arguments:
        name -- material name
        """
        self.thisptr.removeMaterial(_argument_text(name, "name"))

    def initial_mesh_info(self):
        """Return dictionary with initial mesh info."""
        cdef map[string, int] info
        self.thisptr.initialMeshInfo(info)
        return info

    def solution_mesh_info(self, time_step=None, adaptivity_step=None,
                           solution_type=_normal_solution):
        """Return dictionary with solution mesh info.

        solution_mesh_info(time_step = None, adaptivity_step = None, solution_type = "normal")

        Keyword arguments:
        time_step -- time step (default is None - use last time step)
        adaptivity_step -- adaptivity step (default is None - use adaptive step)
        solution_type -- solution type (default is "normal")
        """
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef map[string, int] info
        self.thisptr.solutionMeshInfo(step, adaptive_step, solution, info)
        return info

    def solver_info(self, time_step=None, adaptivity_step=None, solution_type=_normal_solution):
        """Return dictionary with solver info.

        solver_info(time_step = None, adaptivity_step = None, solution_type = "normal")

        Keyword arguments:
        time_step -- time step (default is None - use last time step)
        adaptivity_step -- adaptivity step (default is None - use adaptive step)
        solution_type -- solution type (default is "normal")
        """
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef vector[double] solutions_change
        cdef vector[double] residual
        cdef vector[double] damping
        cdef int jacobian_calculations = 0
        self.thisptr.solverInfo(step, adaptive_step, solution, solutions_change, residual,
                                damping, jacobian_calculations)
        return {"solution_change": double_vector_to_list(solutions_change),
                "residual": double_vector_to_list(residual),
                "damping": double_vector_to_list(damping),
                "jacobian_calculations": jacobian_calculations}

    def adaptivity_info(self, time_step=None, solution_type=_normal_solution):
        """Return dictionary with adaptivity process info: per adaptivity step the estimated
        relative error of its solution in percent ("error", 100 |u_ref - u| / |u_ref|, the
        number compared with the tolerance) and its DOFs ("dofs"), and whether the last error is
        below the tolerance ("converged"; False where adaptivity stopped above it, at its step
        limit or where no element could be refined further).

        adaptivity_info(time_step = None, solution_type = "normal")

        Keyword arguments:
        time_step -- time step (default is None - use last time step)
        solution_type -- solution type (default is "normal")
        """
        cdef int step = _step(time_step, "time_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef vector[double] error
        cdef vector[int] dofs
        cdef cpp_bool converged = False
        self.thisptr.adaptivityInfo(step, solution, error, dofs, converged)
        return {"error": double_vector_to_list(error), "dofs": [count for count in dofs],
                "converged": converged}

    def filename_matrix(self, time_step=None, adaptivity_step=None):
        """Return the file of the matrix saved at a step (with options.save_matrix_and_rhs).

        filename_matrix(time_step = None, adaptivity_step = None)

        Raises RuntimeError when the file does not exist.
        """
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        return self.thisptr.filenameMatrix(step, adaptive_step)

    def filename_rhs(self, time_step=None, adaptivity_step=None):
        """Return the file of the right-hand side saved at a step (with options.save_matrix_and_rhs).

        filename_rhs(time_step = None, adaptivity_step = None)

        Raises RuntimeError when the file does not exist.
        """
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        return self.thisptr.filenameRHS(step, adaptive_step)

    def local_values(self, x, y, time_step=None, adaptivity_step=None,
                     solution_type=_normal_solution):
        cdef double point_x = _argument_finite(x, "x")
        cdef double point_y = _argument_finite(y, "y")
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef map[string, double] results
        self.thisptr.localValues(point_x, point_y, step, adaptive_step, solution, results)
        return results

    def surface_integrals(self, edges=_all_edges, time_step=None, adaptivity_step=None,
                          solution_type=_normal_solution):
        cdef vector[int] indices = list_to_int_vector(edges, "edges")
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef map[string, double] results
        cdef map[string, string] failures, warnings
        self.thisptr.surfaceIntegrals(indices, step, adaptive_step, solution, results, failures,
                                      warnings)
        return _Integrals(results, failures, warnings)

    def volume_integrals(self, labels=_all_labels, time_step=None, adaptivity_step=None,
                         solution_type=_normal_solution):
        cdef vector[int] indices = list_to_int_vector(labels, "labels")
        cdef int step = _step(time_step, "time_step")
        cdef int adaptive_step = _step(adaptivity_step, "adaptivity_step")
        cdef string solution = _argument_text(solution_type, "solution_type")
        cdef map[string, double] results
        cdef map[string, string] failures, warnings
        self.thisptr.volumeIntegrals(indices, step, adaptive_step, solution, results, failures,
                                     warnings)
        return _Integrals(results, failures, warnings)
