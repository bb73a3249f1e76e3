// The file forms of computed solutions: a BSON document, written and read back, and an XML
// document, written only. Both carry the monomial form (coefficients, element orders and the
// offsets of every element's block per component), so a stored solution evaluates again without
// its space.

#include "bson_builder.h"
#include "bson_document_view.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "function/constant_solution.h"
#include "function/constant_solution_vector.h"
#include "function/solution.h"
#include "mesh/mesh.h"
#include "shapeset/shapeset.h"
#include "solution_v2d_xml.h"
#include "solver/ogprojection.h"
#include "space/space.h"

#include <algorithm>
#include <bson/bson.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Owns a BSON document being built, also when building fails half-way.
struct OwnedBson {
    // The pair ties the document's storage to scope: an exception between two appends still
    // reaches bson_destroy.
    OwnedBson() { bson_init(&doc); }
    ~OwnedBson() { bson_destroy(&doc); }
    // A member-wise copy would hold the same buffer pointer, and both destructors would then
    // release it.
    OwnedBson(const OwnedBson&) = delete;
    OwnedBson& operator=(const OwnedBson&) = delete;
    bson_t doc;
};

/// Coefficients of a monomial block of `order` on an element of `mode` (0 triangle, 1 quad).
int block_size(int order, int mode)
{
    // This is the sum of the row lengths of the monomial block. At order 2 a triangle has rows of
    // 1, 2 and 3 coefficients, 3 * 4 / 2 = 6, while a quad has three rows of 3, so 9. The result
    // must match the layout the evaluation walks through, because check_blocks uses it to decide
    // whether a block fits.
    return mode == 0 ? (order + 1) * (order + 2) / 2 : (order + 1) * (order + 1);
}

/// The space keys a file may name; any other text is accepted whatever the space.
bool is_known_space_key(const std::string& key)
{
    return key == "h1" || key == "l2" || key == "hcurl" || key == "hdiv" || key == "l2-markerwise";
}

/// Writes text to a file, replacing it; the whole text is made before the file is touched.
void write_text_file(const char* filename, const std::string& text)
{
    // Opening truncates, so the old content is lost from here on even if the write fails later.
    // Binary mode keeps the bytes as they were serialised, with no line-end translation.
    std::ofstream out(filename, std::ios::binary | std::ios::trunc);
    if (!out)
        throw Exceptions::SolutionSaveFailureException("Cannot open '%s' for writing.", filename);
    out << text;
    // Output is buffered, so a full disk may show only when the buffer is flushed. Closing
    // explicitly brings that failure into the stream state tested next; the destructor would drop
    // it silently.
    out.close();
    if (!out)
        throw Exceptions::SolutionSaveFailureException("Cannot write '%s'.", filename);
}

/// Checks the element blocks a solution file gives for the active elements of `mesh`.
void check_blocks(const Mesh& mesh, const std::vector<int32_t>& orders,
                  const std::vector<std::vector<int32_t>>& offsets, int coeffs_count)
{
    // Only the active elements of the mesh are ever evaluated; each of their blocks must lie
    // inside the coefficients, with an order the monomial tables have.
    const int checked = std::min(mesh.get_max_element_id(), static_cast<int>(orders.size()));
    for (int id = 0; id < checked; ++id) {
        const Element* e = mesh.get_element_fast(id);
        // The entries of unused or inactive ids are not examined, so they may hold any number
        // without the load being refused.
        if (!e->used || !e->active)
            continue;
        const int order = orders[id];
        // The order is bounded before block_size uses it, which also keeps the products there
        // small: at most 12 * 12 = 144 for a quad of order 11.
        if (order < 0 || order > V2D_MAX_MONO_ORDER)
            throw Exceptions::SolutionLoadFailureException(
                "Element #%d has the order %d; orders run from 0 to %d.", id, order,
                V2D_MAX_MONO_ORDER);
        const int size = block_size(order, e->get_mode());
        for (size_t k = 0; k < offsets.size(); ++k) {
            const int offset = offsets[k][id];
            // The size is subtracted from the count instead of added to the offset, so a huge
            // offset from the file cannot overflow the sum. With 20 coefficients and a block of 9,
            // offset 11 is the last one accepted (entries 11 to 19). If the block is larger than
            // the whole array, the right side is negative and no offset passes.
            if (offset < 0 || offset > coeffs_count - size)
                throw Exceptions::SolutionLoadFailureException(
                    "The coefficients of element #%d (component %d) lie outside the %d "
                    "coefficients of the file.",
                    id, static_cast<int>(k), coeffs_count);
        }
    }
}

} // namespace

template <typename Scalar> void Solution<Scalar>::save(const char* filename) const
{
    // The state is checked before the argument, so an unusable solution reports its own error even
    // when the file name is null.
    this->check();
    if (filename == nullptr)
        throw Exceptions::NullException(1);
    try {
        XMLSolution::solution document(this->num_components, num_elems, num_coeffs,
                                       /* exact = */ 0, /* exactC = */ 0);
        document.space(space_type_name(space_type));
        // Each coefficient is stored with its index, and the orders and offsets below follow the
        // same pattern with the element id.
        for (int i = 0; i < num_coeffs; ++i)
            document.mono_coeffs().push_back(XMLSolution::mono_coeffs(i, mono_coeffs[i]));
        for (int e = 0; e < num_elems; ++e)
            document.elem_orders().push_back(XMLSolution::elem_orders(e, elem_orders[e]));
        for (int k = 0; k < this->num_components; ++k) {
            XMLSolution::component component;
            component.component_number(k);
            for (int e = 0; e < num_elems; ++e)
                component.elem_coeffs().push_back(XMLSolution::elem_coeffs(e, elem_coeffs[k][e]));
            document.component().push_back(component);
        }

        // No prefix map and no schema location: the library names the namespace's prefix.
        std::ostringstream text;
        // Serialising into memory first means that an error raised by the XML library leaves an
        // existing file untouched.
        XMLSolution::solution_(text, document, xml_schema::namespace_infomap(), "UTF-8",
                               xml_schema::flags::dont_pretty_print);
        write_text_file(filename, text.str());
    } catch (const xml_schema::exception& e) {
        // The library's text goes through "%s" because it may contain percent signs, which must
        // not be read as format directives.
        throw Exceptions::SolutionSaveFailureException("%s", e.what());
    }
}

// Builds the document in memory from the three arrays. The keys and the nesting written here are
// the ones load_bson asks for, so the two must change together.
template <typename Scalar> std::vector<std::uint8_t> Solution<Scalar>::bson_document() const
{
    this->check();
    OwnedBson owned;
    bson_t* doc = &owned.doc;
    BsonBuilder::append_string(doc, "space", space_type_name(space_type));
    // False sends load_bson down the branch that reads coefficient arrays; true would make it look
    // for "values" instead.
    BsonBuilder::append_bool(doc, "exact", false);
    BsonBuilder::append_bool(doc, "complex", false);
    // The counts repeat the array lengths on purpose: load_bson compares each with its array and
    // refuses the file when they differ.
    BsonBuilder::append_int(doc, "coeffs_count", num_coeffs);
    BsonBuilder::append_int(doc, "orders_count", num_elems);
    BsonBuilder::append_int(doc, "components_count", this->num_components);

    BsonBuilder::append_double_array(doc, "coeffs", "c", mono_coeffs.get(),
                                     static_cast<std::size_t>(num_coeffs));
    BsonBuilder::append_int_array(doc, "orders", "o", elem_orders.get(),
                                  static_cast<std::size_t>(num_elems));
    bson_t array;
    // The offsets form an array of arrays, one inner array per component in component order. The
    // outer one must be closed before the document's bytes are taken.
    BsonBuilder::begin_array(doc, "components", &array);
    for (int k = 0; k < this->num_components; ++k)
        BsonBuilder::append_int_array(&array, "component", "c", elem_coeffs[k].get(),
                                      static_cast<std::size_t>(num_elems));
    BsonBuilder::end_array(doc, &array);

    const std::uint8_t* data = bson_get_data(doc);
    // The data pointer belongs to the document, which is destroyed on return, so the bytes are
    // copied into the vector here.
    return std::vector<std::uint8_t>(data, data + doc->len);
}

template <typename Scalar> void Solution<Scalar>::save_bson(const char* filename) const
{
    this->check();
    if (filename == nullptr)
        throw Exceptions::NullException(1);
    // The whole document exists before the file is opened, so a failure while building it does not
    // touch the disk.
    const std::vector<std::uint8_t> bytes = bson_document();
    try {
        BsonFile::write(filename, bytes);
    } catch (const Exceptions::IOException&) {
        throw Exceptions::SolutionSaveFailureException("Cannot write '%s'.", filename);
    }
}

template <typename Scalar>
void Solution<Scalar>::load_exact(const std::vector<double>& values, SpaceSharedPtr<Scalar> space)
{
    // The values are indexed below without further checks, so there must be at least one per
    // component. Surplus values are ignored.
    if (values.size() < static_cast<std::size_t>(this->num_components))
        throw Exceptions::SolutionLoadFailureException(
            "The constant solution's file holds %d values for %d components.",
            static_cast<int>(values.size()), this->num_components);

    // The constant becomes a computed solution: its projection onto the given space.
    MeshFunctionSharedPtr<Scalar> constant;
    if (this->num_components == 1)
        constant = std::make_shared<ConstantSolution<Scalar>>(this->mesh, values[0]);
    else
        constant =
            std::make_shared<ConstantSolutionVector<Scalar>>(this->mesh, values[0], values[1]);

    // The projection writes through a bare pointer, so the buffer needs one entry per DOF of the
    // space beforehand.
    std::vector<Scalar> coeffs(static_cast<std::size_t>(space->get_num_dofs()));
    OGProjection<Scalar>::project_global(space, constant, coeffs.data());
    // The buffer holds this space's DOFs alone, hence start index 0: if the first DOF were 50, DOF
    // 57 would be read from entry 7. The flag adds the values fixed by the Dirichlet lift.
    set_coeff_vector(space, coeffs.data(), true, 0);
    // load_bson has marked the object EXACT by now, but it holds no formula. The mark must become
    // COMPUTED so that evaluation uses the monomials just built.
    type = COMPUTED;
}

template <typename Scalar>
void Solution<Scalar>::load_bson(const char* filename, SpaceSharedPtr<Scalar> space)
{
    // A missing space and a space without a mesh are both reported as argument 2, before this
    // solution is altered.
    if (!space)
        throw Exceptions::NullException(2);
    if (!space->get_mesh())
        throw Exceptions::NullException(2);
    // The previous coefficients are released here, so a load that fails later does not bring the
    // old solution back.
    free();
    // The mesh must be set before the file is read: check_blocks walks its elements, and
    // load_exact builds the constant on it.
    this->mesh = space->get_mesh();
    space_type = space->get_type();

    try {
        const BsonFile file(filename);
        const BsonDocumentView doc = file.view();

        type = doc.get_bool("exact") ? EXACT : COMPUTED;
        const bool complex = doc.get_bool("complex");
        const int components = doc.get_int("components_count");
        // Agreement with the shapeset is required before the count is used to index the
        // per-component offset arrays.
        if (components != space->get_shapeset()->get_num_components())
            throw Exceptions::Exception("Mismatched space / saved solution.");
        this->num_components = components;

        if (type == EXACT) {
            if (complex)
                throw Exceptions::SolutionLoadFailureException(
                    "Mismatched real - complex exact solutions.");
            // The exact form has no coefficient arrays in the file. load_exact produces them by
            // projection, so the rest of this method is skipped.
            load_exact(doc.get_double_array("values"), space);
            return;
        }

        const std::string key = doc.get_string("space");
        if (is_known_space_key(key) && key != space_type_name(space_type))
            throw Exceptions::Exception("Space types not compliant in Solution::load().");

        // Counts, orders and offsets are checked before anything is indexed with them: files
        // may come from archives made elsewhere.
        const std::vector<double> coeffs = doc.get_double_array("coeffs");
        const std::vector<int32_t> orders = doc.get_int_array("orders");
        const std::vector<std::vector<int32_t>> offsets = doc.get_int_array_list("components");
        const int coeffs_count = doc.get_int("coeffs_count");
        const int orders_count = doc.get_int("orders_count");
        // The sign is tested before the cast, since -1 would turn into a huge unsigned number.
        if (coeffs_count < 0 || static_cast<size_t>(coeffs_count) != coeffs.size())
            throw Exceptions::SolutionLoadFailureException(
                "The file holds %d coefficients, but 'coeffs_count' is %d.",
                static_cast<int>(coeffs.size()), coeffs_count);
        if (orders_count < 0 || static_cast<size_t>(orders_count) != orders.size())
            throw Exceptions::SolutionLoadFailureException(
                "The file holds %d element orders, but 'orders_count' is %d.",
                static_cast<int>(orders.size()), orders_count);
        if (offsets.size() != static_cast<size_t>(components))
            throw Exceptions::SolutionLoadFailureException(
                "The file holds offsets of %d components, but 'components_count' is %d.",
                static_cast<int>(offsets.size()), components);
        // check_blocks takes its bound from the orders alone, and the copies below fill num_elems
        // entries, so each offset list must be exactly as long as the orders.
        for (int k = 0; k < components; ++k)
            if (offsets[k].size() != orders.size())
                throw Exceptions::SolutionLoadFailureException(
                    "Component %d holds %d element offsets, but 'orders_count' is %d.", k,
                    static_cast<int>(offsets[k].size()), orders_count);
        check_blocks(*this->mesh, orders, offsets, coeffs_count);

        // Counts and arrays are taken over only after the checks have passed, so a rejected file
        // never leaves its numbers in these members.
        num_coeffs = coeffs_count;
        num_elems = orders_count;
        mono_coeffs.reset(malloc_with_check<Scalar>(num_coeffs, this));
        std::copy(coeffs.begin(), coeffs.end(), mono_coeffs.get());
        elem_orders.reset(malloc_with_check<int>(num_elems, this));
        std::copy(orders.begin(), orders.end(), elem_orders.get());
        for (int k = 0; k < components; ++k) {
            // Offsets are kept as stored, without renumbering: they index the coefficient array,
            // which is copied in the same order.
            elem_coeffs[k].reset(malloc_with_check<int>(num_elems, this));
            std::copy(offsets[k].begin(), offsets[k].end(), elem_coeffs[k].get());
        }
    } catch (const BsonFormatError& e) {
        type = UNDEFINED;
        // Format errors become the load failure callers expect, while other exceptions pass
        // through the next handler with their type unchanged.
        throw Exceptions::SolutionLoadFailureException("%s", e.what());
    } catch (...) {
        // A half-loaded solution must not be evaluated (an EXACT mark without a formula).
        type = UNDEFINED;
        throw;
    }
    // Derivative blocks are remembered by element id. Without this reset, selecting the same id
    // again could reuse blocks built from the earlier coefficients.
    alloc_deriv_buffer();
}

// The header declares the class template extern, and these members are defined only here, so they
// must be instantiated here for other sources to link. A further scalar type would need its own
// lines.
template void Solution<double>::save(const char*) const;
template void Solution<double>::save_bson(const char*) const;
template std::vector<std::uint8_t> Solution<double>::bson_document() const;
template void Solution<double>::load_bson(const char*, SpaceSharedPtr<double>);
template void Solution<double>::load_exact(const std::vector<double>&, SpaceSharedPtr<double>);

} // namespace Vosmek::Vosmek2D
