# The type __Geometry__: nodes, edges and labels of the scene with their per-field settings.

cdef extern from "<optional>" namespace "std" nogil:
    cdef cppclass optional[T]:
        optional()
        optional(T&)


cdef extern from "codrel/pygeometry.h":
    cdef cppclass PyGeometry:
        void activate() except +
        int addNode(double x, double y) except +
        int addEdge(double x1, double y1, double x2, double y2, double angle, int segments,
                    int curvilinear, map[string, int] refinements,
                    map[string, string] boundaries) except +
        int addEdgeByNodes(int start_index, int end_index, double angle, int segments,
                           int curvilinear, map[string, int] refinements,
                           map[string, string] boundaries) except +
        void modifyEdge(int index, optional[double] angle, optional[int] segments,
                        optional[cpp_bool] curvilinear, map[string, int] refinements,
                        map[string, string] boundaries) except +
        int addLabel(double x, double y, double area, map[string, int] refinements,
                     map[string, int] orders, map[string, string] materials) except +
        void modifyLabel(int index, optional[double] area, map[string, int] refinements,
                         map[string, int] orders, map[string, string] materials) except +
        void removeNodes(vector[int] nodes) except +
        void removeEdges(vector[int] edges) except +
        void removeLabels(vector[int] labels) except +
        void selectNodes(vector[int] nodes) except +
        void selectEdges(vector[int] edges) except +
        void selectLabels(vector[int] labels) except +
        void selectNodeByPoint(double x, double y) except +
        void selectEdgeByPoint(double x, double y) except +
        void selectLabelByPoint(double x, double y) except +
        void selectNone() except +
        void exportVTK(string fileName) except +
        void moveSelection(double dx, double dy, cpp_bool copy, cpp_bool with_markers) except +
        void rotateSelection(double x, double y, double angle, cpp_bool copy,
                             cpp_bool with_markers) except +
        void scaleSelection(double x, double y, double scale, cpp_bool copy,
                            cpp_bool with_markers) except +
        void removeSelection() except +
        int nodesCount() except +
        int edgesCount() except +
        int labelsCount() except +


# Shared defaults: created once, never changed by a method.
_no_numbers = {}
_no_names = {}
_no_indices = []


cdef object _positive_length(object value, object name):
    number = _argument_finite(value, name)
    if not number > 0.0:
        raise IndexError("{0} must be positive, not {1}".format(name, number))
    return number


# The flag of a transformation's markers, given as withMarkers or as with_markers.
cdef cpp_bool _with_markers(object with_markers_camel, object with_markers) except *:
    if with_markers_camel is not None and with_markers is not None:
        raise TypeError("give withMarkers or with_markers, not both")
    if with_markers is not None:
        return _argument_flag(with_markers, "with_markers")
    if with_markers_camel is not None:
        return _argument_flag(with_markers_camel, "withMarkers")
    return True


cdef class __Geometry__:
    """The geometry of the problem: nodes, edges (straight or arcs) and labels, with the
    boundary of every edge and the material, refinement and polynomial order of every area, for
    each field. Coordinates are in metres (r and z in an axisymmetric problem), angles in degrees;
    indices count from 0 in the order the items were added. A refused call raises and changes
    nothing."""
    cdef PyGeometry* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyGeometry()

    def __dealloc__(self):
        del self.thisptr

    def activate(self):
        """Activate preprocessor mode."""
        self.thisptr.activate()

    def add_node(self, x, y):
        """Add a new node according to coordinates and return its index.

        add_node(x, y)

        Keyword arguments:
        x, y -- coordinates of the node in m (finite numbers)

        Raises RuntimeError when a node lies there already, ValueError for a coordinate that is
        not finite, IndexError for a negative r of an axisymmetric problem.
        """
        return self.thisptr.addNode(_argument_finite(x, "x"), _argument_finite(y, "y"))

    def remove_nodes(self, nodes=_no_indices):
        """Remove nodes according to their indexes.

        remove_nodes(nodes = [])

        Keyword arguments:
        nodes -- list of node indices (default is [] - remove every node); edges that end in a
                 removed node go too
        """
        cdef vector[int] indices = list_to_int_vector(nodes, "nodes")
        self.thisptr.removeNodes(indices)

    def add_edge(self, x1, y1, x2, y2, angle=0.0, segments=3, curvilinear=True,
                 refinements=_no_numbers, boundaries=_no_names):
        """Add a new edge according to coordinates and return its index.

        add_edge(x1, y1, x2, y2, angle = 0.0, segments = 3, curvilinear = True,
                 refinements = {}, boundaries = {})

        Keyword arguments:
        x1, y1, x2, y2 -- start and end point in m; they must differ
        angle -- angle of the arc in degrees, 0 to 90 (default is 0.0 - a straight edge)
        segments -- segments of an arc for the mesh, 3 to 20 (default is 3)
        curvilinear -- whether the mesh follows the arc (default is True)
        refinements -- dict of field id to number of refinements towards the edge, 0 to 10
        boundaries -- dict of field id to boundary name

        Raises TypeError for an argument of the wrong type, ValueError for a coordinate that is
        not finite, an unknown field or boundary, IndexError for a value out of range,
        RuntimeError when the edge exists already.
        """
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements, "refinements")
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries, "boundaries",
                                                                         "boundary name")
        return self.thisptr.addEdge(_argument_finite(x1, "x1"), _argument_finite(y1, "y1"),
                                    _argument_finite(x2, "x2"), _argument_finite(y2, "y2"),
                                    _argument_finite(angle, "angle"),
                                    _argument_integer(segments, "segments"),
                                    _argument_flag(curvilinear, "curvilinear"),
                                    refinement_map, boundary_map)

    def add_edge_by_nodes(self, start_node_index, end_node_index, angle=0.0, segments=3,
                          curvilinear=True, refinements=_no_numbers, boundaries=_no_names):
        """Add a new edge according to indexes of start and end node and return the index of edge.

        add_edge_by_nodes(start_node_index, end_node_index, angle = 0.0, segments = 3,
                          curvilinear = True, refinements = {}, boundaries = {})

        The other arguments are those of add_edge.
        """
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements, "refinements")
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries, "boundaries",
                                                                         "boundary name")
        return self.thisptr.addEdgeByNodes(_argument_integer(start_node_index, "start_node_index"),
                                           _argument_integer(end_node_index, "end_node_index"),
                                           _argument_finite(angle, "angle"),
                                           _argument_integer(segments, "segments"),
                                           _argument_flag(curvilinear, "curvilinear"),
                                           refinement_map, boundary_map)

    def modify_edge(self, index, angle=None, segments=None, curvilinear=None,
                    refinements=_no_numbers, boundaries=_no_names):
        """Modify parameters of existing edge.

        modify_edge(index, angle = None, segments = None, curvilinear = None, refinements = {},
                    boundaries = {})

        An argument left out (None, or an empty dict) keeps what the edge has; the others are
        those of add_edge.
        """
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements, "refinements")
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries, "boundaries",
                                                                         "boundary name")
        cdef optional[double] angle_value
        cdef optional[int] segments_value
        cdef optional[cpp_bool] curvilinear_value
        cdef double number
        cdef int count
        cdef cpp_bool curved
        if angle is not None:
            number = _argument_finite(angle, "angle")
            angle_value = optional[double](number)
        if segments is not None:
            count = _argument_integer(segments, "segments")
            segments_value = optional[int](count)
        if curvilinear is not None:
            curved = _argument_flag(curvilinear, "curvilinear")
            curvilinear_value = optional[cpp_bool](curved)
        self.thisptr.modifyEdge(_argument_integer(index, "index"), angle_value, segments_value,
                                curvilinear_value, refinement_map, boundary_map)

    def remove_edges(self, edges=_no_indices):
        """Remove edges according to their indexes.

        remove_edges(edges = [])

        Keyword arguments:
        edges -- list of edge indices (default is [] - remove every edge)
        """
        cdef vector[int] indices = list_to_int_vector(edges, "edges")
        self.thisptr.removeEdges(indices)

    def add_label(self, x, y, area=0.0, refinements=_no_numbers, orders=_no_numbers,
                  materials=_no_names):
        """Add a new label according to coordinates and return its index.

        add_label(x, y, area = 0.0, refinements = {}, orders = {}, materials = {})

        Keyword arguments:
        x, y -- a point inside the area, in m
        area -- largest area of a mesh element in m^2 (default is 0.0 - no bound)
        refinements -- dict of field id to number of refinements of the area, 0 to 10
        orders -- dict of field id to polynomial order of the area, 1 to 10
        materials -- dict of field id to material name ("none" for no material)

        Raises TypeError for an argument of the wrong type, ValueError for a number that is not
        finite, an unknown field or material, IndexError for a value out of range, RuntimeError
        when a label lies there already.
        """
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements, "refinements")
        cdef map[string, int] order_map = dictionary_to_int_map(orders, "orders")
        cdef map[string, string] material_map = dictionary_to_string_map(materials, "materials",
                                                                         "material name")
        return self.thisptr.addLabel(_argument_finite(x, "x"), _argument_finite(y, "y"),
                                     _argument_finite(area, "area"), refinement_map, order_map,
                                     material_map)

    def modify_label(self, index, area=None, refinements=_no_numbers, orders=_no_numbers,
                     materials=_no_names):
        """Modify parameters of existing label.

        modify_label(index, area = None, refinements = {}, orders = {}, materials = {})

        An argument left out (None, or an empty dict) keeps what the label has; the others are
        those of add_label.
        """
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements, "refinements")
        cdef map[string, int] order_map = dictionary_to_int_map(orders, "orders")
        cdef map[string, string] material_map = dictionary_to_string_map(materials, "materials",
                                                                         "material name")
        cdef optional[double] area_value
        cdef double number
        if area is not None:
            number = _argument_finite(area, "area")
            area_value = optional[double](number)
        self.thisptr.modifyLabel(_argument_integer(index, "index"), area_value, refinement_map,
                                 order_map, material_map)

    def remove_labels(self, labels=_no_indices):
        """Remove labels according to their indexes.

        remove_labels(labels = [])

        Keyword arguments:
        labels -- list of label indices (default is [] - remove every label)
        """
        cdef vector[int] indices = list_to_int_vector(labels, "labels")
        self.thisptr.removeLabels(indices)

    # The arguments of the composed methods are checked before the first edge is made.
    def add_rect(self, x0, y0, width, height, boundaries=_no_names, materials=None):
        """Add rect by start point (lower left node), width and height.

        add_rect(x0, y0, width, height, boundaries = {}, materials = None)

        Keyword arguments:
        x0, y0 -- lower left corner in m
        width, height -- sides in m, positive
        boundaries -- dict of field id to boundary name, for all four edges
        materials -- dict of field id to material name for a label in the middle (default is
                     None - no label)
        """
        x0 = _argument_finite(x0, "x0")
        y0 = _argument_finite(y0, "y0")
        width = _positive_length(width, "width")
        height = _positive_length(height, "height")
        dictionary_to_string_map(boundaries, "boundaries", "boundary name")
        if materials is not None:
            dictionary_to_string_map(materials, "materials", "material name")
        self.add_edge(x0, y0, x0 + width, y0, boundaries=boundaries)
        self.add_edge(x0 + width, y0, x0 + width, y0 + height, boundaries=boundaries)
        self.add_edge(x0 + width, y0 + height, x0, y0 + height, boundaries=boundaries)
        self.add_edge(x0, y0 + height, x0, y0, boundaries=boundaries)
        if materials is not None:
            self.add_label(x0 + width / 2.0, y0 + height / 2.0, materials=materials)

    def add_circle(self, x0, y0, radius, boundaries=_no_names, materials=None):
        """Add circle by center point and radius.

        add_circle(x0, y0, radius, boundaries = {}, materials = None)

        Keyword arguments:
        x0, y0 -- centre in m
        radius -- radius in m, positive
        boundaries -- dict of field id to boundary name, for all four arcs
        materials -- dict of field id to material name for a label at the centre (default is
                     None - no label)
        """
        x0 = _argument_finite(x0, "x0")
        y0 = _argument_finite(y0, "y0")
        radius = _positive_length(radius, "radius")
        dictionary_to_string_map(boundaries, "boundaries", "boundary name")
        if materials is not None:
            dictionary_to_string_map(materials, "materials", "material name")
        self.add_edge(x0, y0 - radius, x0 + radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 + radius, y0, x0, y0 + radius, boundaries=boundaries, angle=90)
        self.add_edge(x0, y0 + radius, x0 - radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 - radius, y0, x0, y0 - radius, boundaries=boundaries, angle=90)
        if materials is not None:
            geometry.add_label(x0, y0, materials=materials)

    def add_semicircle(self, x0, y0, radius, boundaries=_no_names, materials=None):
        """Add semicircle by center point of full circle and radius.

        add_semicircle(x0, y0, radius, boundaries = {}, materials = None)

        The right half of the circle of add_circle, closed by its chord on the line x = x0.
        """
        x0 = _argument_finite(x0, "x0")
        y0 = _argument_finite(y0, "y0")
        radius = _positive_length(radius, "radius")
        dictionary_to_string_map(boundaries, "boundaries", "boundary name")
        if materials is not None:
            dictionary_to_string_map(materials, "materials", "material name")
        self.add_edge(x0, y0 - radius, x0 + radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 + radius, y0, x0, y0 + radius, boundaries=boundaries, angle=90)
        self.add_edge(x0, y0 + radius, x0, y0 - radius, boundaries=boundaries, angle=0)
        if materials is not None:
            self.add_label(x0 + radius / 2.0, y0, materials=materials)

    def nodes_count(self):
        """Return count of existing nodes."""
        return self.thisptr.nodesCount()

    def edges_count(self):
        """Return count of existing edges."""
        return self.thisptr.edgesCount()

    def labels_count(self):
        """Return count of existing labels."""
        return self.thisptr.labelsCount()

    def select_nodes(self, nodes=_no_indices):
        """Select nodes according to their indexes.

        select_nodes(nodes = [])

        Keyword arguments:
        nodes -- list of node indices (default is [] - select every node)
        """
        self.thisptr.selectNodes(list_to_int_vector(nodes, "nodes"))

    def select_edges(self, edges=_no_indices):
        """Select edges according to their indexes.

        select_edges(edges = [])

        Keyword arguments:
        edges -- list of edge indices (default is [] - select every edge)
        """
        self.thisptr.selectEdges(list_to_int_vector(edges, "edges"))

    def select_labels(self, labels=_no_indices):
        """Select labels according to their indexes.

        select_labels(labels = [])

        Keyword arguments:
        labels -- list of label indices (default is [] - select every label)
        """
        self.thisptr.selectLabels(list_to_int_vector(labels, "labels"))

    def select_node_by_point(self, x, y):
        """Select the closest node around the point.

        select_node_by_point(x, y)

        Raises RuntimeError when no node lies near the point (x, y) in m.
        """
        self.thisptr.selectNodeByPoint(_argument_finite(x, "x"), _argument_finite(y, "y"))

    def select_edge_by_point(self, x, y):
        """Select the closest edge around the point.

        select_edge_by_point(x, y)

        Raises RuntimeError when no edge passes near the point (x, y) in m.
        """
        self.thisptr.selectEdgeByPoint(_argument_finite(x, "x"), _argument_finite(y, "y"))

    def select_label_by_point(self, x, y):
        """Select the closest label around the point.

        select_label_by_point(x, y)

        Raises RuntimeError when no label lies near the point (x, y) in m.
        """
        self.thisptr.selectLabelByPoint(_argument_finite(x, "x"), _argument_finite(y, "y"))

    def move_selection(self, dx, dy, copy=False, withMarkers=None, with_markers=None):
        """Move selected object (nodes, edges or labels).

        move_selection(dx, dy, copy = False, withMarkers = True)

        Keyword arguments:
        dx, dy -- shift in m
        copy -- move a copy and keep the selection where it is (default is False)
        withMarkers (or with_markers) -- a copy keeps the boundaries and materials (default is
                                         True)
        """
        cdef double x = _argument_finite(dx, "dx")
        cdef double y = _argument_finite(dy, "dy")
        cdef cpp_bool copy_flag = _argument_flag(copy, "copy")
        cdef cpp_bool markers_flag = _with_markers(withMarkers, with_markers)
        self.thisptr.moveSelection(x, y, copy_flag, markers_flag)

    def rotate_selection(self, x, y, angle, copy=False, withMarkers=None, with_markers=None):
        """Rotate selected object (nodes, edges or labels) around the point.

        rotate_selection(x, y, angle, copy = False, withMarkers = True)

        Keyword arguments:
        x, y -- centre of the rotation in m
        angle -- angle in degrees, counter-clockwise
        copy, withMarkers (or with_markers) -- as for move_selection
        """
        cdef double center_x = _argument_finite(x, "x")
        cdef double center_y = _argument_finite(y, "y")
        cdef double degrees = _argument_finite(angle, "angle")
        cdef cpp_bool copy_flag = _argument_flag(copy, "copy")
        cdef cpp_bool markers_flag = _with_markers(withMarkers, with_markers)
        self.thisptr.rotateSelection(center_x, center_y, degrees, copy_flag, markers_flag)

    def scale_selection(self, x, y, scale, copy=False, withMarkers=None, with_markers=None):
        """Scale selected object (nodes, edges or labels).

        scale_selection(x, y, scale, copy = False, withMarkers = True)

        Keyword arguments:
        x, y -- fixed point of the scaling in m
        scale -- scale factor, positive
        copy, withMarkers (or with_markers) -- as for move_selection
        """
        cdef double center_x = _argument_finite(x, "x")
        cdef double center_y = _argument_finite(y, "y")
        cdef double factor = _positive_length(scale, "scale")
        cdef cpp_bool copy_flag = _argument_flag(copy, "copy")
        cdef cpp_bool markers_flag = _with_markers(withMarkers, with_markers)
        self.thisptr.scaleSelection(center_x, center_y, factor, copy_flag, markers_flag)

    def remove_selection(self):
        """Remove selected objects (nodes, edges or labels)."""
        self.thisptr.removeSelection()

    def select_none(self):
        """Unselect all objects (nodes, edges or labels)."""
        self.thisptr.selectNone()

    def export_vtk(self, file):
        """Export geometry in VTK format.

        export_vtk(file)

        Raises RuntimeError when the file cannot be written.
        """
        self.thisptr.exportVTK(_argument_text(file, "file"))
