# The type __Geometry__: nodes, edges and labels of the scene with their per-field settings.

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
        void modifyEdge(int index, double angle, int segments, int curvilinear,
                        map[string, int] refinements, map[string, string] boundaries) except +
        int addLabel(double x, double y, double area, map[string, int] refinements,
                     map[string, int] orders, map[string, string] materials) except +
        void modifyLabel(int index, double area, map[string, int] refinements,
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


cdef class __Geometry__:
    cdef PyGeometry* thisptr

    def __cinit__(self, *args, **kwargs):
        self.thisptr = new PyGeometry()

    def __dealloc__(self):
        del self.thisptr

    def activate(self):
        """Activate preprocessor mode."""
        self.thisptr.activate()

    def add_node(self, x, y):
        """Add a new node according to coordinates and return its index."""
        return self.thisptr.addNode(x, y)

    def remove_nodes(self, nodes=_no_indices):
        """Remove nodes according to their indexes."""
        cdef vector[int] indices = list_to_int_vector(nodes)
        if not _conversion_failed:
            self.thisptr.removeNodes(indices)

    def add_edge(self, x1, y1, x2, y2, angle=0.0, segments=3, curvilinear=True,
                 refinements=_no_numbers, boundaries=_no_names):
        """Add a new edge according to coordinates and return its index."""
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements)
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries)
        return self.thisptr.addEdge(x1, y1, x2, y2, angle, segments, curvilinear,
                                    refinement_map, boundary_map)

    def add_edge_by_nodes(self, start_node_index, end_node_index, angle=0.0, segments=3,
                          curvilinear=True, refinements=_no_numbers, boundaries=_no_names):
        """Add a new edge according to indexes of start and end node and return the index of edge."""
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements)
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries)
        cdef double angle_value = angle
        return self.thisptr.addEdgeByNodes(start_node_index, end_node_index, angle_value,
                                           segments, curvilinear, refinement_map, boundary_map)

    def modify_edge(self, index, angle=0.0, segments=3, curvilinear=True,
                    refinements=_no_numbers, boundaries=_no_names):
        """Modify parameters of existing edge."""
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements)
        cdef map[string, string] boundary_map = dictionary_to_string_map(boundaries)
        cdef double angle_value = angle
        self.thisptr.modifyEdge(index, angle_value, segments, curvilinear, refinement_map,
                                boundary_map)

    def remove_edges(self, edges=_no_indices):
        """Remove edges according to their indexes."""
        cdef vector[int] indices = list_to_int_vector(edges)
        if not _conversion_failed:
            self.thisptr.removeEdges(indices)

    def add_label(self, x, y, area=0.0, refinements=_no_numbers, orders=_no_numbers,
                  materials=_no_names):
        """Add a new label according to coordinates and return its index."""
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements)
        cdef map[string, int] order_map = dictionary_to_int_map(orders)
        cdef map[string, string] material_map = dictionary_to_string_map(materials)
        return self.thisptr.addLabel(x, y, area, refinement_map, order_map, material_map)

    def modify_label(self, index, area=0.0, refinements=_no_numbers, orders=_no_numbers,
                     materials=_no_names):
        """Modify parameters of existing label."""
        cdef map[string, int] refinement_map = dictionary_to_int_map(refinements)
        cdef map[string, int] order_map = dictionary_to_int_map(orders)
        cdef map[string, string] material_map = dictionary_to_string_map(materials)
        cdef double area_value = area
        self.thisptr.modifyLabel(index, area_value, refinement_map, order_map, material_map)

    def remove_labels(self, labels=_no_indices):
        """Remove labels according to their indexes."""
        cdef vector[int] indices = list_to_int_vector(labels)
        if not _conversion_failed:
            self.thisptr.removeLabels(indices)

    def add_rect(self, x0, y0, width, height, boundaries=_no_names, materials=None):
        """Add rect by start point (lower left node), width and height."""
        self.add_edge(x0, y0, x0 + width, y0, boundaries=boundaries)
        self.add_edge(x0 + width, y0, x0 + width, y0 + height, boundaries=boundaries)
        self.add_edge(x0 + width, y0 + height, x0, y0 + height, boundaries=boundaries)
        self.add_edge(x0, y0 + height, x0, y0, boundaries=boundaries)
        if materials != None:
            self.add_label(x0 + width / 2.0, y0 + height / 2.0, materials=materials)

    def add_circle(self, x0, y0, radius, boundaries=_no_names, materials=None):
        """Add circle by center point and radius."""
        self.add_edge(x0, y0 - radius, x0 + radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 + radius, y0, x0, y0 + radius, boundaries=boundaries, angle=90)
        self.add_edge(x0, y0 + radius, x0 - radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 - radius, y0, x0, y0 - radius, boundaries=boundaries, angle=90)
        if materials != None:
            geometry.add_label(x0, y0, materials=materials)

    def add_semicircle(self, x0, y0, radius, boundaries=_no_names, materials=None):
        """Add semicircle by center point of full circle and radius."""
        self.add_edge(x0, y0 - radius, x0 + radius, y0, boundaries=boundaries, angle=90)
        self.add_edge(x0 + radius, y0, x0, y0 + radius, boundaries=boundaries, angle=90)
        self.add_edge(x0, y0 + radius, x0, y0 - radius, boundaries=boundaries, angle=0)
        if materials != None:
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
        """Select nodes according to their indexes."""
        self.thisptr.selectNodes(list_to_int_vector(nodes))

    def select_edges(self, edges=_no_indices):
        """Select edges according to their indexes."""
        self.thisptr.selectEdges(list_to_int_vector(edges))

    def select_labels(self, labels=_no_indices):
        """Select labels according to their indexes."""
        self.thisptr.selectLabels(list_to_int_vector(labels))

    def select_node_by_point(self, x, y):
        """Select the closest node around the point."""
        self.thisptr.selectNodeByPoint(x, y)

    def select_edge_by_point(self, x, y):
        """Select the closest edge around the point."""
        self.thisptr.selectEdgeByPoint(x, y)

    def select_label_by_point(self, x, y):
        """Select the closest label around the point."""
        self.thisptr.selectLabelByPoint(x, y)

    def move_selection(self, dx, dy, copy=False, withMarkers=True):
        """Move selected object (nodes, edges or labels)."""
        cdef int copy_flag = copy
        cdef int markers_flag = withMarkers
        self.thisptr.moveSelection(dx, dy, copy_flag != 0, markers_flag != 0)

    def rotate_selection(self, x, y, angle, copy=False, withMarkers=True):
        """Rotate selected object (nodes, edges or labels) around the point."""
        cdef int copy_flag = copy
        cdef int markers_flag = withMarkers
        self.thisptr.rotateSelection(x, y, angle, copy_flag != 0, markers_flag != 0)

    def scale_selection(self, x, y, scale, copy=False, withMarkers=True):
        """Scale selected object (nodes, edges or labels)."""
        cdef int copy_flag = copy
        cdef int markers_flag = withMarkers
        self.thisptr.scaleSelection(x, y, scale, copy_flag != 0, markers_flag != 0)

    def remove_selection(self):
        """Remove selected objects (nodes, edges or labels)."""
        self.thisptr.removeSelection()

    def select_none(self):
        """Unselect all objects (nodes, edges or labels)."""
        self.thisptr.selectNone()

    def export_vtk(self, file):
        """Export geometry in VTK format."""
        self.thisptr.exportVTK(file)
