// Space files, spaces made by type, and reference spaces.

#include "bson_builder.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "shapeset/shapeset.h"
#include "space/space.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "space/space_l2_markerwise_const.h"

#include <utility>

namespace Vosmek::Vosmek2D
{

namespace
{

// Writes a space's element data to a BSON document, rebuilds a numbered space from such a
// document, and makes raised-order spaces on a refined mesh for adaptivity. Loading and reference
// creation follow the same path: a space gets its mesh and shapeset without being numbered,
// element orders are written into its table, and numbering comes last. That order matters, because
// numbering reads the orders and a later order change would make it stale. The table here serves
// both directions of the type-to-name lookup, so a saved name leads back to the same type on
// loading.
const std::pair<SpaceType, const char*> space_type_names[] = {
    {VOSMEK_H1_SPACE, "h1"},
    {VOSMEK_HCURL_SPACE, "hcurl"},
    {VOSMEK_HDIV_SPACE, "hdiv"},
    {VOSMEK_L2_SPACE, "l2"},
    {VOSMEK_L2_MARKERWISE_CONST_SPACE, "l2-markerwise"},
    {VOSMEK_INVALID_SPACE, "invalid"},
};

// Releases a document being built whatever leaves the scope.
class BsonDocumentGuard
{
public:
    BsonDocumentGuard() { bson_init(&document); }
    ~BsonDocumentGuard() { bson_destroy(&document); }
    // Copying is deleted because two guards holding the same document would each destroy it.
    BsonDocumentGuard(const BsonDocumentGuard&) = delete;
    BsonDocumentGuard& operator=(const BsonDocumentGuard&) = delete;
    bson_t* get() { return &document; }

private:
    bson_t document;
};

// Shared by the two size tests in load_bson: the stored element count and the length of each
// array.
const char* const mixed_message = "Mesh and saved space mixed in Space<Scalar>::load_bson.";

} // namespace

// A value outside the table also gives "invalid", so converting the result back yields
// VOSMEK_INVALID_SPACE rather than failing here.
std::string space_type_name(SpaceType type)
{
    for (const auto& [value, name] : space_type_names)
        if (value == type)
            return name;
    return "invalid";
}

// The match is exact and case-sensitive. An unknown name is not an error here; load_bson passes
// the resulting invalid type to create_empty_space, whose default case throws.
SpaceType space_type_from_name(const std::string& name)
{
    for (const auto& [value, text] : space_type_names)
        if (name == text)
            return value;
    return VOSMEK_INVALID_SPACE;
}

// --- saving and loading -----------------------------------------------------------------------

template <typename Scalar> void Space<Scalar>::save_bson(const char* filename) const
{
    // Throws before a document is built, so a space that is not numbered and current leaves no
    // file behind.
    this->check();
    BsonDocumentGuard document;
    bson_t* doc = document.get();
    BsonBuilder::append_string(doc, "type", space_type_name(get_type()));
    // The count covers the whole id range, unused and inactive elements included, so a value's
    // position in each array is its element id.
    const int count = mesh->get_max_element_id();
    BsonBuilder::append_int(doc, "element_data_count", count);

    // Ids beyond the element table keep -1, the same "not set" value a fresh SpaceElementData has.
    std::vector<int> orders(count, -1), bdofs(count, -1), ns(count, -1);
    for (int id = 0; id < count && id < static_cast<int>(edata.size()); id++) {
        orders[id] = edata[id].order;
        bdofs[id] = edata[id].bdof;
        ns[id] = edata[id].n;
    }
    BsonBuilder::append_int_array(doc, "orders", "c", orders);
    BsonBuilder::append_int_array(doc, "bdofs", "c", bdofs);
    BsonBuilder::append_int_array(doc, "ns", "c", ns);
    bson_t changed;
    BsonBuilder::begin_array(doc, "changed", &changed);
    // Ids beyond the table are written as true, again the default of a fresh entry, so that this
    // array has exactly `count` values like the other three.
    for (int id = 0; id < count; id++)
        BsonBuilder::append_bool(&changed, "c",
                                 id < static_cast<int>(edata.size()) ? edata[id].changed : true);
    // The nested array has to be closed before the parent document is used again, here by the
    // write below.
    BsonBuilder::end_array(doc, &changed);

    BsonFile::write(filename, doc);
}

template <typename Scalar>
SpaceSharedPtr<Scalar> Space<Scalar>::load_bson(const char* filename, MeshSharedPtr mesh,
                                                EssentialBCs* essential_bcs, Shapeset* shapeset)
{
    // The index 1 is the position of `mesh` in the parameter list, counted from 0.
    if (mesh == nullptr)
        throw Exceptions::NullException(1);
    // The BSON layer's own exceptions are translated at the end of this block; the mismatch and
    // order errors thrown inside it reach the caller as they are.
    try {
        BsonFile file(filename);
        BsonDocumentView view = file.view();

        SpaceType type = space_type_from_name(view.get_string("type"));
        SpaceSharedPtr<Scalar> space = create_empty_space(type, mesh, shapeset);
        space->mesh_seq = mesh->get_seq();
        // The element table must reach every id of the mesh before the loop below, which writes
        // edata[id] without a bounds test.
        space->grow_tables();

        // Conditions passed for the two L2 kinds are ignored without a message. For the other
        // kinds the markers are checked against the mesh before any element data is read.
        if (essential_bcs != nullptr && type != VOSMEK_L2_SPACE &&
            type != VOSMEK_L2_MARKERWISE_CONST_SPACE) {
            space->essential_bcs = essential_bcs;
            space->check_bc_markers("A boundary condition defined on a non-existent marker.");
        }

        const int count = mesh->get_max_element_id();
        if (view.get_int("element_data_count") != count)
            throw Exceptions::Exception("%s", mixed_message);
        std::vector<int32_t> orders = view.get_int_array("orders");
        std::vector<int32_t> bdofs = view.get_int_array("bdofs");
        std::vector<int32_t> ns = view.get_int_array("ns");
        std::vector<bool> changed = view.get_bool_array("changed");
        // Every array must describe exactly the mesh's elements: a longer or shorter one belongs
        // to another mesh and is never read past the element table.
        if (static_cast<int>(orders.size()) != count || static_cast<int>(bdofs.size()) != count ||
            static_cast<int>(ns.size()) != count || static_cast<int>(changed.size()) != count)
            throw Exceptions::Exception("%s", mixed_message);

        // Only used, active elements have their order checked, since the other ids may
        // legitimately hold -1. An order outside the shapeset's range throws, and the partly
        // filled space is released by its shared pointer.
        for (int id = 0; id < count; id++) {
            Element* e = mesh->get_element_fast(id);
            if (e->used && e->active)
                space->check_element_order(e, orders[id]);
            space->edata[id].order = orders[id];
            space->edata[id].bdof = bdofs[id];
            space->edata[id].n = ns[id];
            space->edata[id].changed = changed[id];
        }
        // The orders went straight into edata instead of through store_element_order, so the new
        // sequence number that method would take is taken here by hand.
        space->take_new_seq();
        // Numbering starts at 0 whatever the saved space used: one saved with DOFs starting at 100
        // comes back starting at 0.
        space->assign_dofs(0);
        return space;
    } catch (const BsonReadError&) {
        throw Exceptions::IOException(Exceptions::IOException::DirectionRead, filename);
    } catch (const BsonFormatError& error) {
        // The text is passed as an argument of "%s", so a percent sign in it is not read as a
        // format.
        throw Exceptions::SpaceLoadFailureException("%s", error.what());
    }
}

// A null shapeset passes every test and leaves the choice of a default to init. The returned space
// has no orders, so the caller has to store them before assign_dofs can number anything.
template <typename Scalar>
SpaceSharedPtr<Scalar> Space<Scalar>::create_empty_space(SpaceType type, MeshSharedPtr mesh,
                                                         Shapeset* shapeset)
{
    const char* wrong_shapeset = "Wrong shapeset / Wrong spaceType in Space loading subroutine.";
    SpaceSharedPtr<Scalar> space;
    switch (type) {
    case VOSMEK_H1_SPACE:
        if (shapeset != nullptr && shapeset->get_space_type() != VOSMEK_H1_SPACE)
            throw Exceptions::SpaceLoadFailureException("%s", wrong_shapeset);
        space = std::make_shared<H1Space<Scalar>>();
        break;
    case VOSMEK_HCURL_SPACE:
        // The component count is tested before the type, so the two mistakes give different
        // exceptions: a scalar shapeset stops here, while an Hdiv one passes as a vector shapeset
        // and fails the type test below.
        if (shapeset != nullptr && shapeset->get_num_components() < 2)
            throw Exceptions::Exception("HcurlSpace requires a vector shapeset in Space::load.");
        if (shapeset != nullptr && shapeset->get_space_type() != VOSMEK_HCURL_SPACE)
            throw Exceptions::SpaceLoadFailureException("%s", wrong_shapeset);
        space = std::make_shared<HcurlSpace<Scalar>>();
        break;
    case VOSMEK_HDIV_SPACE:
        if (shapeset != nullptr && shapeset->get_num_components() < 2)
            throw Exceptions::Exception("HdivSpace requires a vector shapeset in Space::load.");
        if (shapeset != nullptr && shapeset->get_space_type() != VOSMEK_HDIV_SPACE)
            throw Exceptions::SpaceLoadFailureException("%s", wrong_shapeset);
        space = std::make_shared<HdivSpace<Scalar>>();
        break;
    case VOSMEK_L2_SPACE:
        if (shapeset != nullptr && shapeset->get_space_type() != VOSMEK_L2_SPACE)
            throw Exceptions::SpaceLoadFailureException("%s", wrong_shapeset);
        space = std::make_shared<L2Space<Scalar>>();
        break;
    case VOSMEK_L2_MARKERWISE_CONST_SPACE:
        if (shapeset != nullptr)
            Vosmek::Mixins::Loggable::Static::warn(
                "L2MarkerWiseConstSpace does not need a shapeset when loading.");
        // Returns early because this kind's constructor takes the mesh itself; the common mesh and
        // init steps below do not apply, and a given shapeset is not used.
        return std::make_shared<L2MarkerWiseConstSpace<Scalar>>(mesh);
    default:
        // VOSMEK_INVALID_SPACE also ends here, which is how a document with an unknown type name
        // is rejected.
        throw Exceptions::SpaceLoadFailureException("Wrong spaceType in Space loading subroutine.");
    }
    Space<Scalar>* base = space.get();
    base->mesh = std::move(mesh);
    // Sets the given shapeset (used, not owned) or the kind's default, and the projection matrix.
    base->init(shapeset, 0, false);
    return space;
}

// --- reference spaces -------------------------------------------------------------------------

template <typename Scalar>
Space<Scalar>::ReferenceSpaceCreator::ReferenceSpaceCreator(SpaceSharedPtr<Scalar> coarse_space,
                                                            MeshSharedPtr ref_mesh,
                                                            int order_increase)
    : coarse_space(std::move(coarse_space)), ref_mesh(std::move(ref_mesh)),
      order_increase(order_increase)
{
}

template <typename Scalar>
SpaceSharedPtr<Scalar>
Space<Scalar>::ReferenceSpaceCreator::create_ref_space(SpaceSharedPtr<Scalar> coarse_space,
                                                       MeshSharedPtr ref_mesh, bool assign_dofs)
{
    // The new pair stays stored, so a later call that passes only `assign_dofs` works on it too.
    this->coarse_space = std::move(coarse_space);
    this->ref_mesh = std::move(ref_mesh);
    return create_ref_space(assign_dofs);
}

template <typename Scalar>
SpaceSharedPtr<Scalar> Space<Scalar>::ReferenceSpaceCreator::create_ref_space(bool assign_dofs)
{
    // The coarse space is returned as it is: the reference mesh, the order increase and
    // `assign_dofs` have no effect for this kind.
    if (dynamic_cast<L2MarkerWiseConstSpace<Scalar>*>(coarse_space.get()) != nullptr)
        return coarse_space;

    // A space that owns its shapeset lets the new space make its own default one.
    Shapeset* s = coarse_space->owned_shapeset != nullptr ? nullptr : coarse_space->shapeset;
    // A lambda, so that the state check runs only in the branches that take conditions. An L2
    // space passes null and is not checked here.
    auto conditions = [this] {
        coarse_space->check();
        return coarse_space->get_essential_bcs();
    };
    // The space is numbered once, with the raised orders: made by its kind's constructor, it
    // would first be numbered with a uniform order, which took half the time of making it.
    SpaceSharedPtr<Scalar> ref_space;
    Space<Scalar>* coarse = coarse_space.get();
    if (dynamic_cast<L2Space<Scalar>*>(coarse) != nullptr)
        ref_space = unnumbered_space<L2Space<Scalar>>(s, nullptr);
    else if (dynamic_cast<H1Space<Scalar>*>(coarse) != nullptr)
        ref_space = unnumbered_space<H1Space<Scalar>>(s, conditions());
    else if (dynamic_cast<HcurlSpace<Scalar>*>(coarse) != nullptr)
        ref_space = unnumbered_space<HcurlSpace<Scalar>>(s, conditions());
    else if (dynamic_cast<HdivSpace<Scalar>*>(coarse) != nullptr)
        ref_space = unnumbered_space<HdivSpace<Scalar>>(s, conditions());
    // Null is left only when the coarse space is none of the four kinds above, because
    // unnumbered_space either returns a space or throws.
    if (ref_space == nullptr)
        throw Exceptions::Exception(
            "Something went wrong in ReferenceSpaceCreator::create_ref_space().");

    // Both steps come before the numbering because each changes the sequence number, and a change
    // after assign_dofs would leave the space out of date. With `assign_dofs` false the caller
    // must number the space before using it.
    raise_orders(ref_space);
    copy_changed_flags(ref_space);
    if (assign_dofs)
        ref_space->assign_dofs(0);
    return ref_space;
}

template <typename Scalar>
template <typename Kind>
SpaceSharedPtr<Scalar>
Space<Scalar>::ReferenceSpaceCreator::unnumbered_space(Shapeset* shapeset,
                                                       EssentialBCs* conditions) const
{
    if (ref_mesh == nullptr)
        throw Exceptions::NullException(0);
    auto space = std::make_shared<Kind>();
    Space<Scalar>* base = space.get();
    base->mesh = ref_mesh;
    base->essential_bcs = conditions;
    // The markers are looked up in the reference mesh, so mesh and conditions are set first, and a
    // missing marker throws before init does its work.
    base->check_bc_markers("A boundary condition defined on a non-existent marker %s.");
    base->init(shapeset, /* p_init = */ 0, /* assign_dofs = */ false);
    return space;
}

// Relies on the reference mesh keeping the coarse element ids: each active coarse element is
// looked up there under its own id, and its raised order goes to that element or, if refined, to
// all its active descendants.
template <typename Scalar>
void Space<Scalar>::ReferenceSpaceCreator::raise_orders(SpaceSharedPtr<Scalar> ref_space)
{
    MeshSharedPtr coarse_mesh = coarse_space->get_mesh();
    for (int id = 0; id < coarse_mesh->get_max_element_id(); id++) {
        Element* e = coarse_mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        int order = coarse_space->get_element_order(id);
        if (order < 0)
            throw Exceptions::Exception("Source space has an uninitialized order (element id = %d)",
                                        id);
        // Quadrilateral orders are packed as h + 32 * v, so adding 33 raises both directions by
        // one: orders 2 and 3 are stored as 98, and 98 + 33 = 131 = 3 + 32 * 4. The raised x order
        // must stay below 32, or it would carry into the y bits.
        int raised = e->is_triangle() ? order + order_increase : order + 33 * order_increase;
        ref_space->set_order_recursively(ref_mesh->get_element(id), raised);
    }
}

template <typename Scalar>
void Space<Scalar>::ReferenceSpaceCreator::copy_changed_flags(SpaceSharedPtr<Scalar> ref_space)
{
    // The flags are written directly into edata, so the table is first grown to cover the sons'
    // ids, which lie outside the coarse mesh's numbering.
    ref_space->take_new_seq();
    ref_space->grow_tables();
    MeshSharedPtr coarse_mesh = coarse_space->get_mesh();
    for (int id = 0; id < coarse_mesh->get_max_element_id(); id++) {
        Element* e = coarse_mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        bool changed = coarse_space->edata[id].changed;
        Element* ref = ref_mesh->get_element(id);
        if (ref->active) {
            ref_space->edata[id].changed = changed;
            continue;
        }
        // The slots of `sons` may be null, and the flag goes only to direct sons that are
        // themselves active.
        for (Element* son : ref->sons)
            if (son != nullptr && son->active)
                ref_space->edata[son->id].changed = changed;
    }
}

// The template bodies are defined in this source file, so other translation units can link only to
// the instantiations listed here; another scalar type needs its own lines. The member template
// unnumbered_space is not covered by this line but is instantiated through its calls in
// create_ref_space.
template class Space<double>::ReferenceSpaceCreator;
template void Space<double>::save_bson(const char*) const;
template SpaceSharedPtr<double> Space<double>::load_bson(const char*, MeshSharedPtr, EssentialBCs*,
                                                         Shapeset*);
template SpaceSharedPtr<double> Space<double>::create_empty_space(SpaceType, MeshSharedPtr,
                                                                  Shapeset*);

} // namespace Vosmek::Vosmek2D
