# The view types: which view is in front, what the mesh view and the post-processors show, the
# workspace look, zoom, images and VTK export. The module makes one object of each view type
# and hangs them on __View__ (see the end of zarvo2d.pyx).

cdef extern from "vosmek2d/problem_setting.h":
    ctypedef enum ProblemSettingType "ProblemSetting::Type":
        SETTING_SHOW_INITIAL_MESH "ProblemSetting::View_ShowInitialMeshView"
        SETTING_SHOW_SOLUTION_MESH "ProblemSetting::View_ShowSolutionMeshView"
        SETTING_SHOW_ORDER "ProblemSetting::View_ShowOrderView"
        SETTING_ORDER_COMPONENT "ProblemSetting::View_OrderComponent"
        SETTING_SHOW_SCALAR "ProblemSetting::View_ShowScalarView"
        SETTING_SHOW_CONTOURS "ProblemSetting::View_ShowContourView"
        SETTING_SHOW_VECTORS "ProblemSetting::View_ShowVectorView"

cdef extern from "util/conf.h":
    ctypedef enum ConfigType "Config::Type":
        CONFIG_POST_FONT_FAMILY "Config::Config_PostFontFamily"
        CONFIG_RULERS_FONT_FAMILY "Config::Config_RulersFontFamily"

cdef extern from "codrel/pyviewconfig.h":
    cdef cppclass PyViewConfig:
        cpp_bool getBoolParameter(string key) except +
        int getIntParameter(string key) except +
        double getDoubleParameter(string key) except +
        void setParameter(string key, cpp_bool value) except +
        void setParameter(string key, int value) except +
        void setParameter(string key, double value) except +
        string getPostFontFamily() except +
        string getRulersFontFamily() except +
        void setFont(ConfigType type, string font_name) except +

cdef extern from "codrel/pyviewmeshandpost.h":
    cdef cppclass PyViewMeshAndPost:
        int getTimeStep() except +
        int getAdaptivityStep() except +
        string getSolutionType() except +
        void setTimeStep(int time_step) except +
        void setAdaptivityStep(int adaptivity_step) except +
        void setSolutionType(string solution_type) except +

cdef extern from "codrel/pyviewmesh.h":
    cdef cppclass PyViewMesh:
        void activate() except +
        void refresh() except +
        void setProblemSetting(ProblemSettingType type, cpp_bool value) except +
        cpp_bool getBoolSetting(ProblemSettingType type) except +
        int getIntSetting(ProblemSettingType type) except +
        void setParameter(string key, cpp_bool value) except +
        cpp_bool getBoolParameter(string key) except +
        string getField() except +
        void setField(string field_id) except +
        string getOrderViewPalette() except +
        void setOrderViewPalette(string palette) except +
        void setComponent(int component) except +

cdef extern from "codrel/pyviewpost.h":
    cdef cppclass PyViewPost:
        void refresh() except +
        string getField() except +
        void setField(string field_id) except +
        string getScalarViewVariable() except +
        void setScalarViewVariable(string variable) except +
        string getScalarViewVariableComp() except +
        void setScalarViewVariableComp(string component) except +
        string getScalarViewPalette() except +
        void setScalarViewPalette(string palette) except +
        void setParameter(string key, cpp_bool value) except +
        void setParameter(string key, int value) except +
        void setParameter(string key, double value) except +
        cpp_bool getBoolParameter(string key) except +
        int getIntParameter(string key) except +
        double getDoubleParameter(string key) except +

cdef extern from "codrel/pyviewpost2d.h":
    cdef cppclass PyViewPost2D:
        void activate() except +
        void setProblemSetting(ProblemSettingType type, cpp_bool value) except +
        cpp_bool getBoolSetting(ProblemSettingType type) except +
        string getContourVariable() except +
        void setContourVariable(string variable) except +
        string getVectorVariable() except +
        void setVectorVariable(string variable) except +
        string getVectorType() except +
        void setVectorType(string type) except +
        string getVectorCenter() except +
        void setVectorCenter(string center) except +
        void setParameter(string key, cpp_bool value) except +
        void setParameter(string key, int value) except +
        void setParameter(string key, double value) except +
        cpp_bool getBoolParameter(string key) except +
        int getIntParameter(string key) except +
        double getDoubleParameter(string key) except +
        void exportScalarVTK(string file_name) except +
        void exportContourVTK(string file_name) except +

cdef extern from "codrel/pyviewpost3d.h":
    cdef cppclass PyViewPost3D:
        void activate() except +
        string getPost3DMode() except +
        void setPost3DMode(string mode) except +

cdef extern from "codrel/pyviewparticletracing.h":
    cdef cppclass PyViewParticleTracing:
        void activate() except +
        void refresh() except +

cdef extern from "Python.h":
    ctypedef struct _ViewTypeObject "PyTypeObject":
        PyObject* tp_dict
    void PyType_Modified(_ViewTypeObject* type)

cdef extern from "codrel/pyview.h":
    cdef cppclass PyView:
        void saveImage(string file_name, int width, int height) except +
        void zoomBestFit() except +
        void zoomIn() except +
        void zoomOut() except +
        void zoomRegion(double x1, double y1, double x2, double y2) except +


# The rows of the dictionaries: key, kind, setting name and check. The kinds say how a value
# is read and stored: "bool" by truth value, "int" and "float" by the module's conversions
# after the check, "deform" read as a flag and stored as a float, "font" a font family; other
# kinds are keys that the view object's own setter checks. A check is (minimum, maximum) for
# value_in_range, "positive" for positive_value or "log_base".
_workspace_rows = (
    ("grid", "bool", "View_ShowGrid", None),
    ("grid_step", "float", "View_GridStep", "positive"),
    ("axes", "bool", "View_ShowAxes", None),
    ("rulers", "bool", "View_ShowRulers", None),
    ("post_font_family", "font", CONFIG_POST_FONT_FAMILY, None),
    ("rulers_font_family", "font", CONFIG_RULERS_FONT_FAMILY, None),
    ("post_font_size", "int", "View_PostFontPointSize", (6, 40)),
    ("rulers_font_size", "int", "View_RulersFontPointSize", (6, 40)),
    ("node_size", "int", "View_NodeSize", (1, 20)),
    ("edge_width", "int", "View_EdgeWidth", (1, 20)),
    ("label_size", "int", "View_LabelSize", (1, 20)),
    ("3d_angle", "float", "View_ScalarView3DAngle", (30.0, 360.0)),
    ("3d_height", "float", "View_ScalarView3DHeight", (0.2, 10.0)),
    ("3d_lighting", "bool", "View_ScalarView3DLighting", None),
    ("3d_gradient_background", "bool", "View_ScalarView3DBackground", None),
    ("3d_bounding_box", "bool", "View_ScalarView3DBoundingBox", None),
    ("3d_edges", "bool", "View_ScalarView3DSolidGeometry", None),
    ("scalar_view_deform", "deform", "View_DeformScalar", None),
    ("contour_view_deform", "deform", "View_DeformContour", None),
    ("vector_view_deform", "deform", "View_DeformVector", None),
)

_order_view_rows = (
    ("palette", "order_palette", None, None),
    ("color_bar", "bool", "View_ShowOrderColorBar", None),
    ("label", "bool", "View_ShowOrderLabel", None),
)

_scalar_view_rows = (
    ("variable", "scalar_variable", None, None),
    ("component", "component", None, None),
    ("palette", "palette", None, None),
    ("steps", "steps", "View_PaletteSteps", (3, 256)),
    ("filter", "bool", "View_PaletteFilter", None),
    ("color_bar", "bool", "View_ShowScalarColorBar", None),
    ("decimal_place", "int", "View_ScalarDecimalPlace", (0, 10)),
    ("auto_range", "bool", "View_ScalarRangeAuto", None),
    ("range_min", "float", "View_ScalarRangeMin", None),
    ("range_max", "float", "View_ScalarRangeMax", None),
    ("log_scale", "bool", "View_ScalarRangeLog", None),
    ("log_scale_base", "float", "View_ScalarRangeBase", "log_base"),
)

_contour_view_rows = (
    ("variable", "contour_variable", None, None),
    ("count", "int", "View_ContoursCount", (1, 100)),
    ("width", "float", "View_ContoursWidth", (0.1, 5.0)),
)

_vector_view_rows = (
    ("variable", "vector_variable", None, None),
    ("count", "int", "View_VectorCount", (1, 500)),
    ("scale", "float", "View_VectorScale", (0.1, 20.0)),
    ("proportional", "bool", "View_VectorProportional", None),
    ("color", "bool", "View_VectorColor", None),
    ("type", "vector_type", None, None),
    ("center", "vector_center", None, None),
)


# A value of a view dictionary as its kind reads it, refused with its key when it is not one.
def _view_value(value, key, kind):
    if kind == "bool":
        return _argument_flag(value, key)
    if kind == "int":
        return _argument_integer(value, key)
    if kind in ("float", "steps", "deform"):
        return _argument_number(value, key)
    return _argument_text(value, key)


def _check_view_value(value, key, check):
    if check is None:
        return
    if check == "positive":
        positive_value(value, key)
    elif check == "log_base":
        if not value > 0.0 or value == 1:
            raise IndexError(
                "Value of 'log_scale_base' must be positive and can not be equal to 1.")
    else:
        value_in_range(value, check[0], check[1], key)


def _read_view_rows(view, rows):
    parameters = {}
    for key, kind, name, check in rows:
        if kind in ("bool", "deform"):
            parameters[key] = view._bool(name)
        elif kind in ("int", "steps"):
            parameters[key] = view._int(name)
        elif kind == "float":
            parameters[key] = view._double(name)
        else:
            parameters[key] = view._key(kind)
    return parameters


# changed_only: rows whose value equals the stored one are skipped unchecked, so that one value
# out of its range in the settings never blocks changing the others.
def _write_view_rows(view, rows, parameters, changed_only=False):
    current = _read_view_rows(view, rows) if changed_only else None
    for key, kind, name, check in rows:
        value = _view_value(parameters[key], key, kind)
        if changed_only and value == current[key]:
            continue
        _check_view_value(value, key, check)
        if kind == "bool":
            view._set_bool(name, value)
        elif kind == "int":
            view._set_int(name, value)
        elif kind in ("float", "steps", "deform"):
            view._set_double(name, value)
        else:
            view._set_key(kind, value)


cdef class __ViewConfig__:
    """The look of every view (zarvo2d.view.config): workspace_parameters."""
    cdef PyViewConfig* thisptr
    cdef object _workspace_parameters

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyViewConfig()
        self._workspace_parameters = __Parameters__(self.__get_workspace_parameters__,
                                                    self.__set_workspace_parameters__)

    def __dealloc__(self):
        del self.thisptr

    def _bool(self, name):
        return self.thisptr.getBoolParameter(name)

    def _int(self, name):
        return self.thisptr.getIntParameter(name)

    def _double(self, name):
        return self.thisptr.getDoubleParameter(name)

    def _set_bool(self, name, value):
        self.thisptr.setParameter(<string>name, <cpp_bool>bool(value))

    def _set_int(self, name, value):
        cdef int number = value
        self.thisptr.setParameter(<string>name, number)

    def _set_double(self, name, value):
        cdef double number = value
        self.thisptr.setParameter(<string>name, number)

    def __get_workspace_parameters__(self):
        parameters = {}
        for key, kind, name, check in _workspace_rows:
            if kind == "font":
                if name == CONFIG_POST_FONT_FAMILY:
                    parameters[key] = self.thisptr.getPostFontFamily()
                else:
                    parameters[key] = self.thisptr.getRulersFontFamily()
            elif kind in ("bool", "deform"):
                parameters[key] = self.thisptr.getBoolParameter(name)
            elif kind == "int":
                parameters[key] = self.thisptr.getIntParameter(name)
            else:
                parameters[key] = self.thisptr.getDoubleParameter(name)
        return parameters

    def __set_workspace_parameters__(self, parameters):
        current = self.__get_workspace_parameters__()
        cdef string font
        for key, kind, name, check in _workspace_rows:
            value = _view_value(parameters[key], key, kind)
            if value == current[key]:
                continue
            _check_view_value(value, key, check)
            if kind == "font":
                font = value
                self.thisptr.setFont(<ConfigType>name, font)
            elif kind == "bool":
                self._set_bool(name, value)
            elif kind == "int":
                self._set_int(name, value)
            else:
                self._set_double(name, value)

    property workspace_parameters:
        """The look of the views as a dictionary: grid, grid_step, axes, rulers, the fonts and
        their sizes, node_size, edge_width, label_size, the 3-D settings and the
        deformations. A refused item raises and changes nothing.
        """
        def __get__(self):
            return self._workspace_parameters.get_parameters()


cdef class __ViewMeshAndPost__:
    """What the mesh and the post-processor views have in common: the time step, adaptivity step and
    solution type they show.
    """
    cdef PyViewMeshAndPost* thisptr_mesh_and_post

    def __cinit__(self, *args, **kwargs):
        self.thisptr_mesh_and_post = new PyViewMeshAndPost()

    def __dealloc__(self):
        del self.thisptr_mesh_and_post

    property time_step:
        """The time step of the solution shown (an integer; IndexError out of range)."""
        def __get__(self):
            return self.thisptr_mesh_and_post.getTimeStep()
        def __set__(self, time_step):
            self.thisptr_mesh_and_post.setTimeStep(_argument_integer(time_step, "time_step"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property adaptivity_step:
        """The adaptivity step of the solution shown (an integer; IndexError out of range)."""
        def __get__(self):
            return self.thisptr_mesh_and_post.getAdaptivityStep()
        def __set__(self, adaptivity_step):
            self.thisptr_mesh_and_post.setAdaptivityStep(
                _argument_integer(adaptivity_step, "adaptivity_step"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property solution_type:
        """The kind of solution shown: "normal" or "reference"."""
        def __get__(self):
            return self.thisptr_mesh_and_post.getSolutionType()
        def __set__(self, solution_type):
            self.thisptr_mesh_and_post.setSolutionType(
                _argument_text(solution_type, "solution_type"))
        def __del__(self):
            raise NotImplementedError("__del__")


cdef class __ViewMesh__(__ViewMeshAndPost__):
    """The mesh view (zarvo2d.view.mesh): initial and solution mesh, polynomial orders."""
    cdef PyViewMesh* thisptr_mesh
    cdef object _order_view_parameters

    def __cinit__(self, *args, **kwargs):
        self.thisptr_mesh = new PyViewMesh()
        self._order_view_parameters = __Parameters__(self.__get_order_view_parameters__,
                                                     self.__set_order_view_parameters__)

    def __dealloc__(self):
        del self.thisptr_mesh

    def activate(self):
        """Bring this view to the front."""
        self.thisptr_mesh.activate()

    def refresh(self):
        """Redraw this view."""
        self.thisptr_mesh.refresh()

    def disable(self):
        """Switch off everything this view shows."""
        self.initial_mesh = False
        self.solution_mesh = False
        self.order = False

    def _bool(self, name):
        return self.thisptr_mesh.getBoolParameter(name)

    def _set_bool(self, name, value):
        self.thisptr_mesh.setParameter(<string>name, <cpp_bool>bool(value))

    def _key(self, kind):
        return self.thisptr_mesh.getOrderViewPalette()

    def _set_key(self, kind, value):
        self.thisptr_mesh.setOrderViewPalette(value)

    def __get_order_view_parameters__(self):
        return _read_view_rows(self, _order_view_rows)

    def __set_order_view_parameters__(self, parameters):
        _write_view_rows(self, _order_view_rows, parameters)

    property order_view_parameters:
        """The order view as a dictionary: palette, color_bar, label. Needs a meshed problem."""
        def __get__(self):
            return self._order_view_parameters.get_parameters()

    property field:
        """The id of the field the view shows (ValueError for a field the problem has not)."""
        def __get__(self):
            return self.thisptr_mesh.getField()
        def __set__(self, field_id):
            self.thisptr_mesh.setField(_argument_text(field_id, "field"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property initial_mesh:
        """Whether the mesh view shows the initial mesh (True or False)."""
        def __get__(self):
            return self.thisptr_mesh.getBoolSetting(SETTING_SHOW_INITIAL_MESH)
        def __set__(self, show):
            self.thisptr_mesh.setProblemSetting(SETTING_SHOW_INITIAL_MESH,
                                                _argument_flag(show, "initial_mesh"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property solution_mesh:
        """Whether the mesh view shows the mesh of the solution (True or False)."""
        def __get__(self):
            return self.thisptr_mesh.getBoolSetting(SETTING_SHOW_SOLUTION_MESH)
        def __set__(self, show):
            self.thisptr_mesh.setProblemSetting(SETTING_SHOW_SOLUTION_MESH,
                                                _argument_flag(show, "solution_mesh"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property order:
        """Whether the mesh view shows the polynomial orders (True or False)."""
        def __get__(self):
            return self.thisptr_mesh.getBoolSetting(SETTING_SHOW_ORDER)
        def __set__(self, show):
            self.thisptr_mesh.setProblemSetting(SETTING_SHOW_ORDER, _argument_flag(show, "order"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property component:
        """The component of the solution whose polynomial orders the order view shows (an
        integer from 0).
        """
        def __get__(self):
            return self.thisptr_mesh.getIntSetting(SETTING_ORDER_COMPONENT)
        def __set__(self, component):
            self.thisptr_mesh.setComponent(_argument_integer(component, "component"))
        def __del__(self):
            raise NotImplementedError("__del__")


cdef class __ViewPost__(__ViewMeshAndPost__):
    """What the 2-D and 3-D post-processors have in common: the field shown and
    scalar_view_parameters.
    """
    cdef PyViewPost* thisptr_post
    cdef object _scalar_view_parameters

    def __cinit__(self, *args, **kwargs):
        self.thisptr_post = new PyViewPost()
        self._scalar_view_parameters = __Parameters__(self.__get_scalar_view_parameters__,
                                                      self.__set_scalar_view_parameters__)

    def __dealloc__(self):
        del self.thisptr_post

    def _bool(self, name):
        return self.thisptr_post.getBoolParameter(name)

    def _int(self, name):
        return self.thisptr_post.getIntParameter(name)

    def _double(self, name):
        return self.thisptr_post.getDoubleParameter(name)

    def _set_bool(self, name, value):
        self.thisptr_post.setParameter(<string>name, <cpp_bool>bool(value))

    def _set_int(self, name, value):
        cdef int number = value
        self.thisptr_post.setParameter(<string>name, number)

    def _set_double(self, name, value):
        cdef double number = value
        self.thisptr_post.setParameter(<string>name, number)

    def _key(self, kind):
        if kind == "scalar_variable":
            return self.thisptr_post.getScalarViewVariable()
        if kind == "component":
            return self.thisptr_post.getScalarViewVariableComp()
        return self.thisptr_post.getScalarViewPalette()

    def _set_key(self, kind, value):
        if kind == "scalar_variable":
            self.thisptr_post.setScalarViewVariable(value)
        elif kind == "component":
            self.thisptr_post.setScalarViewVariableComp(value)
        else:
            self.thisptr_post.setScalarViewPalette(value)

    def __get_scalar_view_parameters__(self):
        return _read_view_rows(self, _scalar_view_rows)

    def __set_scalar_view_parameters__(self, parameters):
        _write_view_rows(self, _scalar_view_rows, parameters)

    property scalar_view_parameters:
        """The scalar view as a dictionary: variable, component, palette, steps (3 - 256),
        filter, color_bar, decimal_place (0 - 10), auto_range, range_min, range_max,
        log_scale, log_scale_base (positive, not 1). Needs a solved problem; a refused item
        raises and changes nothing.
        """
        def __get__(self):
            return self._scalar_view_parameters.get_parameters()

    property field:
        """The id of the field the view shows (ValueError for a field the problem has not)."""
        def __get__(self):
            return self.thisptr_post.getField()
        def __set__(self, field_id):
            self.thisptr_post.setField(_argument_text(field_id, "field"))
        def __del__(self):
            raise NotImplementedError("__del__")


# The contour and vector rows go through the 2-D post-processor's object.
class _Post2DRows:
    def __init__(self, view):
        self.view = view

    def _bool(self, name):
        return self.view._bool_2d(name)

    def _int(self, name):
        return self.view._int_2d(name)

    def _double(self, name):
        return self.view._double_2d(name)

    def _set_bool(self, name, value):
        self.view._set_bool_2d(name, value)

    def _set_int(self, name, value):
        self.view._set_int_2d(name, value)

    def _set_double(self, name, value):
        self.view._set_double_2d(name, value)

    def _key(self, kind):
        return self.view._key_2d(kind)

    def _set_key(self, kind, value):
        self.view._set_key_2d(kind, value)


cdef class __ViewPost2D__(__ViewPost__):
    """The 2-D post-processor (zarvo2d.view.post2d): scalar view, contours and vectors, VTK export.
    """
    cdef PyViewPost2D* thisptr_post2d
    cdef object _contour_view_parameters
    cdef object _vector_view_parameters

    def __cinit__(self, *args, **kwargs):
        self.thisptr_post2d = new PyViewPost2D()
        self._contour_view_parameters = __Parameters__(self.__get_contour_view_parameters__,
                                                       self.__set_contour_view_parameters__)
        self._vector_view_parameters = __Parameters__(self.__get_vector_view_parameters__,
                                                      self.__set_vector_view_parameters__)

    def __dealloc__(self):
        del self.thisptr_post2d

    def activate(self):
        """Bring this view to the front."""
        self.thisptr_post2d.activate()

    def refresh(self):
        """Redraw this view."""
        self.thisptr_post.refresh()

    def disable(self):
        """Switch off everything this view shows."""
        self.scalar = False
        self.contours = False
        self.vectors = False

    def export_scalar_vtk(self, filename):
        """Export scalar view in VTK format."""
        self.thisptr_post2d.exportScalarVTK(filename)

    def export_contour_vtk(self, filename):
        """Export contour view in VTK format."""
        self.thisptr_post2d.exportContourVTK(filename)

    def _bool_2d(self, name):
        return self.thisptr_post2d.getBoolParameter(name)

    def _int_2d(self, name):
        return self.thisptr_post2d.getIntParameter(name)

    def _double_2d(self, name):
        return self.thisptr_post2d.getDoubleParameter(name)

    def _set_bool_2d(self, name, value):
        self.thisptr_post2d.setParameter(<string>name, <cpp_bool>bool(value))

    def _set_int_2d(self, name, value):
        cdef int number = value
        self.thisptr_post2d.setParameter(<string>name, number)

    def _set_double_2d(self, name, value):
        cdef double number = value
        self.thisptr_post2d.setParameter(<string>name, number)

    def _key_2d(self, kind):
        if kind == "contour_variable":
            return self.thisptr_post2d.getContourVariable()
        if kind == "vector_variable":
            return self.thisptr_post2d.getVectorVariable()
        if kind == "vector_type":
            return self.thisptr_post2d.getVectorType()
        return self.thisptr_post2d.getVectorCenter()

    def _set_key_2d(self, kind, value):
        if kind == "contour_variable":
            self.thisptr_post2d.setContourVariable(value)
        elif kind == "vector_variable":
            self.thisptr_post2d.setVectorVariable(value)
        elif kind == "vector_type":
            self.thisptr_post2d.setVectorType(value)
        else:
            self.thisptr_post2d.setVectorCenter(value)

    def __get_contour_view_parameters__(self):
        return _read_view_rows(_Post2DRows(self), _contour_view_rows)

    def __set_contour_view_parameters__(self, parameters):
        _write_view_rows(_Post2DRows(self), _contour_view_rows, parameters)

    def __get_vector_view_parameters__(self):
        return _read_view_rows(_Post2DRows(self), _vector_view_rows)

    def __set_vector_view_parameters__(self, parameters):
        _write_view_rows(_Post2DRows(self), _vector_view_rows, parameters)

    property contour_view_parameters:
        """The contour view as a dictionary: variable, count (1 - 100), width (0.1 - 5.0). Needs
        a solved problem.
        """
        def __get__(self):
            return self._contour_view_parameters.get_parameters()

    property vector_view_parameters:
        """The vector view as a dictionary: variable, count (1 - 500), scale (0.1 - 20.0),
        proportional, color, type, center. Needs a solved problem.
        """
        def __get__(self):
            return self._vector_view_parameters.get_parameters()

    property scalar:
        """Whether the 2-D post-processor shows the scalar view (True or False)."""
        def __get__(self):
            return self.thisptr_post2d.getBoolSetting(SETTING_SHOW_SCALAR)
        def __set__(self, show):
            self.thisptr_post2d.setProblemSetting(SETTING_SHOW_SCALAR,
                                                  _argument_flag(show, "scalar"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property contours:
        """Whether the 2-D post-processor shows contours (True or False)."""
        def __get__(self):
            return self.thisptr_post2d.getBoolSetting(SETTING_SHOW_CONTOURS)
        def __set__(self, show):
            self.thisptr_post2d.setProblemSetting(SETTING_SHOW_CONTOURS,
                                                  _argument_flag(show, "contours"))
        def __del__(self):
            raise NotImplementedError("__del__")

    property vectors:
        """Whether the 2-D post-processor shows vectors (True or False)."""
        def __get__(self):
            return self.thisptr_post2d.getBoolSetting(SETTING_SHOW_VECTORS)
        def __set__(self, show):
            self.thisptr_post2d.setProblemSetting(SETTING_SHOW_VECTORS,
                                                  _argument_flag(show, "vectors"))
        def __del__(self):
            raise NotImplementedError("__del__")


cdef class __ViewPost3D__(__ViewPost__):
    """The 3-D post-processor (zarvo2d.view.post3d)."""
    cdef PyViewPost3D* thisptr_post3d

    def __cinit__(self, *args, **kwargs):
        self.thisptr_post3d = new PyViewPost3D()

    def __dealloc__(self):
        del self.thisptr_post3d

    def activate(self):
        """Bring this view to the front."""
        self.thisptr_post3d.activate()

    def refresh(self):
        """Redraw this view."""
        self.thisptr_post.refresh()

    property mode:
        """What the 3-D post-processor shows: "none", "scalar", "scalarsolid" or "model"."""
        def __get__(self):
            return self.thisptr_post3d.getPost3DMode()
        def __set__(self, mode):
            self.thisptr_post3d.setPost3DMode(_argument_text(mode, "mode"))
        def __del__(self):
            raise NotImplementedError("__del__")


cdef class __ViewParticleTracing__:
    """The particle tracing view (zarvo2d.view.particle_tracing)."""
    cdef PyViewParticleTracing* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyViewParticleTracing()

    def __dealloc__(self):
        del self.thisptr

    def activate(self):
        """Bring this view to the front."""
        self.thisptr.activate()

    def refresh(self):
        """Redraw this view."""
        self.thisptr.refresh()


cdef class __View__:
    """The views of the main window (zarvo2d.view): config, mesh, post2d, post3d, particle_tracing,
    images and zoom. Without a window the view calls change settings only.
    """
    cdef PyView* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyView()

    def __dealloc__(self):
        del self.thisptr

    def save_image(self, file, width=0, height=0):
        """Save the view in front as a PNG image.

        save_image(file, width = 0, height = 0)

        Keyword arguments:
        file -- the file name
        width, height -- the size in pixels (default is 0 - the size of the view)
        """
        self.thisptr.saveImage(_argument_text(file, "file"), _argument_integer(width, "width"),
                               _argument_integer(height, "height"))

    def zoom_best_fit(self):
        """Zoom the view so that the whole geometry shows."""
        self.thisptr.zoomBestFit()

    def zoom_in(self):
        """Zoom the view in."""
        self.thisptr.zoomIn()

    def zoom_out(self):
        """Zoom the view out."""
        self.thisptr.zoomOut()

    def zoom_region(self, x1, y1, x2, y2):
        """Zoom the view to a rectangle.

        zoom_region(x1, y1, x2, y2)

        Keyword arguments:
        x1, y1, x2, y2 -- two opposite corners in m
        """
        self.thisptr.zoomRegion(_argument_finite(x1, "x1"), _argument_finite(y1, "y1"),
                                _argument_finite(x2, "x2"), _argument_finite(y2, "y2"))


# A class attribute of __View__, which an extension type does not take by assignment.
cdef _set_view_attribute(name, value):
    cdef _ViewTypeObject* view_type = <_ViewTypeObject*>__View__
    (<dict>view_type.tp_dict)[name] = value
    PyType_Modified(view_type)
