/*
 * Builds the weak form of a block of fields solved together: form templates from the modules and
 * couplings become engine forms, and the external functions and solutions that go with them are
 * gathered into two ordered lists. In registerForms, templates pass through registerForm or
 * registerFormCoupling to factoryForm, which asks the plugin for the form, and then to addForm,
 * which hands it to the engine. In updateExtField the two lists and the position table are built
 * in the same pass, so that the table's offsets match the slots. The table, indexed by field
 * number, is what offsetInfo reads. The lists reflect the BDF order and the stored solutions at
 * the time of the call, so updateExtField has to run again once those change.
 */
#include "vosmek2d/weakform_zarvo.h"

#include "common/exceptions.h"
#include "module_xml.h"
#include "util/global.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QDebug>

namespace
{

// Being noreturn, it can close a switch default or a catch block without a return value after it;
// factoryForm relies on this to reach its end only with a form.
[[noreturn]] void failedCheck(const char* condition, const char* file, int line)
{
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", condition, file, line);
}

// Guards the indexing of the position table: valid numbers run from 0 to MAX_FIELDS - 1, so both
// -1 and MAX_FIELDS itself throw.
void checkFieldNumber(int index)
{
    if (index < 0 || index >= MAX_FIELDS)
        throw Vosmek::Exceptions::ValueException("numberId", index, 0, MAX_FIELDS - 1);
}

// The request of a form or function of one field.
ProblemID singleFieldProblemId(const FieldInfo* fieldInfo)
{
    // Only the target side is filled in. The source and coupling members keep their default
    // values, as a form of a single field has no source.
    ProblemID problemId;
    problemId.targetFieldId = fieldInfo->fieldId();
    problemId.analysisTypeTarget = fieldInfo->analysisType();
    problemId.coordinateType = Zarvo2D::problem()->config()->coordinateType();
    problemId.linearityType = fieldInfo->linearityType();
    return problemId;
}

} // namespace

// The BDF2 table is created here and deleted in the destructor, while the block is only pointed to
// and has to outlive the weak form. The engine base is sized by the block's number of solutions,
// so form indices have to be shifted to the block's numbering before they are added.
template <typename Scalar>
WeakFormZarvo<Scalar>::WeakFormZarvo(Block* block)
    : Vosmek::Vosmek2D::WeakForm<Scalar>(block->numSolutions(), false), m_block(block),
      m_bdf2Table(new BDF2ATable()), m_coordinateValues(std::make_unique<CoordinateValues>())
{
}

template <typename Scalar> WeakFormZarvo<Scalar>::~WeakFormZarvo()
{
    // The engine's destructor deletes the forms.
    delete m_bdf2Table;
}

// Only the block is passed on. The clone gets a BDF2 table and coordinate values of its own, and
// neither the registered forms nor the position table are copied here.
template <typename Scalar> Vosmek::Vosmek2D::WeakForm<Scalar>* WeakFormZarvo<Scalar>::clone() const
{
    return new WeakFormZarvo<Scalar>(m_block);
}

// ---------------------------------------------------------------------------------------------
// Position table

template <typename Scalar> PositionInfo& WeakFormZarvo<Scalar>::entry(int index)
{
    // The returned reference is writable, so the range check has to come before the access: a bad
    // number would otherwise write outside the table.
    checkFieldNumber(index);
    return m_positionInfos[index];
}

template <typename Scalar> const PositionInfo* WeakFormZarvo<Scalar>::positionInfo(int index) const
{
    checkFieldNumber(index);
    return &m_positionInfos[index];
}

// For fields that own unknowns in the block. A field that is only a weak coupling source never
// gets a formsOffset from registerForms or updateExtField, so this check does not suit it;
// positionInfoSourceFieldInfoCheck looks at the previous solutions instead.
template <typename Scalar> void WeakFormZarvo<Scalar>::positionInfoBasicCheck(int index) const
{
    const PositionInfo* info = positionInfo(index);
    if (info->formsOffset == POSITION_UNSET)
        throw Vosmek::Exceptions::Exception("Unset form offset in positionInfo #%i.", index);
    if (info->quantAndSpecOffset == POSITION_UNSET)
        throw Vosmek::Exceptions::Exception("Unset quantAndSpec offset in positionInfo #%i.",
                                            index);
}

template <typename Scalar>
const PositionInfo* WeakFormZarvo<Scalar>::positionInfoSourceFieldInfoCheck(int index) const
{
    // Only the previous-solutions offset is tested. updateExtField sets it for transient fields of
    // the block and for coupling sources, so a steady field of the block has none.
    const PositionInfo* info = positionInfo(index);
    if (info->previousSolutionsOffset == POSITION_UNSET)
        throw Vosmek::Exceptions::Exception("Unset previous solutions offset in positionInfo #%i.",
                                            index);
    return info;
}

// Copies the offsets out of the table, so an Offset taken before updateExtField does not follow
// later changes. Unset offsets are passed on without an error; the two check methods are there to
// detect them. The source may be null, and the source members then keep their defaults.
template <typename Scalar>
Offset WeakFormZarvo<Scalar>::offsetInfo(const FieldInfo* source, const FieldInfo* target) const
{
    const FieldInfo* targetFieldInfo = target;
    VOSMEK_ASSERT(targetFieldInfo != nullptr);

    Offset offset;
    const PositionInfo* targetInfo = positionInfo(target->numberId());
    offset.forms = targetInfo->formsOffset;
    offset.quant = targetInfo->quantAndSpecOffset;
    offset.prevSol = targetInfo->previousSolutionsOffset;
    if (source) {
        const PositionInfo* sourceInfo = positionInfo(source->numberId());
        offset.sourceForms = sourceInfo->formsOffset;
        offset.sourceQuant = sourceInfo->quantAndSpecOffset;
        offset.sourcePrevSol = sourceInfo->previousSolutionsOffset;
    }
    return offset;
}

// Markers are only a way to their fields: two markers of the same field give the same offsets. A
// null source means a form without coupling.
template <typename Scalar>
Offset WeakFormZarvo<Scalar>::offsetInfo(const Marker* source, const Marker* target) const
{
    const Marker* targetMarker = target;
    VOSMEK_ASSERT(targetMarker);
    return offsetInfo(source ? source->fieldInfo() : nullptr, target->fieldInfo());
}

template <typename Scalar> void WeakFormZarvo<Scalar>::outputPositionInfos() const
{
    auto output = [this](const FieldInfo* fieldInfo) {
        const PositionInfo* info = positionInfo(fieldInfo->numberId());
        qDebug() << "fieldInfo " << fieldInfo->fieldId() << ", " << fieldInfo->numberId();
        qDebug() << "field offset " << info->formsOffset << ", is source " << info->isSource;
        qDebug() << "quantities num " << info->numQuantAndSpec << ", offset "
                 << info->quantAndSpecOffset;
        qDebug() << "previous solutions num " << info->numPreviousSolutions << ", offset "
                 << info->previousSolutionsOffset;
    };

    qDebug() << "*************Block************************";
    qDebug() << "weak coupling sources:";
    for (const FieldInfo* fieldInfo : m_block->sourceFieldInfosCoupling())
        output(fieldInfo);
    qDebug() << "block members:";
    for (const FieldInfo* fieldInfo : m_block->fieldInfos())
        output(fieldInfo);
    qDebug() << "**************End*************************";
}

// ---------------------------------------------------------------------------------------------
// Registration

template <typename Scalar>
QList<FormInfo> WeakFormZarvo<Scalar>::wfMatrixVolumeSeparated(const XMLModule::field* module,
                                                               AnalysisType analysisType,
                                                               LinearityType linearityType)
{
    return FormTemplates::volumeMatrixForms(*module, analysisType, linearityType);
}

template <typename Scalar>
QList<FormInfo> WeakFormZarvo<Scalar>::wfVectorVolumeSeparated(const XMLModule::field* module,
                                                               AnalysisType analysisType,
                                                               LinearityType linearityType)
{
    return FormTemplates::volumeVectorForms(*module, analysisType, linearityType);
}

// Walks the block's fields, and for each one its edges, then its labels, then the couplings that
// act on each label. Markers that are none are skipped, since the field does not exist there.
// Forms registered earlier are not removed, so a second call adds to them.
template <typename Scalar> void WeakFormZarvo<Scalar>::registerForms()
{
    const Problem* problem = Zarvo2D::problem();

    for (FieldInfo* fieldInfo : m_block->sourceFieldInfosCoupling())
        fieldInfo->createValuePointerTable();

    for (Field* field : m_block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        const int offset = m_block->offset(field);

        fieldInfo->createValuePointerTable();
        // Written already here so that offsetInfo knows the field's place during registration.
        // updateExtField resets the whole table and writes the same value again, together with the
        // other offsets.
        entry(fieldInfo->numberId()).formsOffset = offset;

        const QList<Marker*> boundaries = problem->edgeBoundaries(fieldInfo);
        for (int edge = 0; edge < boundaries.count(); edge++) {
            Marker* boundary = boundaries[edge];
            if (!boundary || boundary->isNone())
                continue;
            const Module::BoundaryType boundaryType =
                fieldInfo->boundaryType(static_cast<const Boundary*>(boundary)->type());
            // The engine names areas by strings, and here the index in the list serves as the
            // name: the third edge becomes "2". Labels are named the same way below, so the mesh
            // markers have to use the same numbering.
            const QString area = QString::number(edge);
            // The loop takes a copy of each template because its indices count from the field's
            // own first component. Adding the offset moves them to the block's numbering: with an
            // offset of 2, a form at (0, 1) lands at (2, 3).
            for (FormInfo form : boundaryType.wfMatrixSurface()) {
                form.i += offset;
                form.j += offset;
                registerForm(WeakForm_MatSurf, field, area, form, boundary);
            }
            for (FormInfo form : boundaryType.wfVectorSurface()) {
                form.i += offset;
                form.j += offset;
                registerForm(WeakForm_VecSurf, field, area, form, boundary);
            }
        }

        const QList<Marker*> materials = problem->labelMaterials(fieldInfo);
        for (int label = 0; label < materials.count(); label++) {
            Marker* material = materials[label];
            VOSMEK_ASSERT(material);
            if (material->isNone())
                continue;
            const QString area = QString::number(label);
            const XMLModule::field* module = fieldInfo->plugin()->module();

            for (FormInfo form : wfMatrixVolumeSeparated(module, fieldInfo->analysisType(),
                                                         fieldInfo->linearityType())) {
                form.i += offset;
                form.j += offset;
                registerForm(WeakForm_MatVol, field, area, form, material);
            }
            for (FormInfo form : wfVectorVolumeSeparated(module, fieldInfo->analysisType(),
                                                         fieldInfo->linearityType())) {
                form.i += offset;
                form.j += offset;
                registerForm(WeakForm_VecVol, field, area, form, material);
            }

            // The coupling forms act on the target field, so they get the target's offset for both
            // indices and the target's label as area. The source has no rows or columns in this
            // block's system; its values enter through the external functions and solutions.
            for (CouplingInfo* couplingInfo : field->couplingSources()) {
                const XMLModule::volume& volume = couplingInfo->plugin()->coupling()->volume();
                const AnalysisType sourceAnalysis = couplingInfo->sourceField()->analysisType();
                const AnalysisType targetAnalysis = couplingInfo->targetField()->analysisType();
                const CouplingType couplingType = couplingInfo->couplingType();
                const LinearityType linearityType = couplingInfo->linearityType();

                auto registerCouplingForms = [&](const QList<FormInfo>& forms, WeakFormKind kind) {
                    for (FormInfo form : forms) {
                        const QList<Marker*> sourceMaterials =
                            problem->labelMaterials(couplingInfo->sourceField());
                        // Source and target share the label numbering, so the same index finds the
                        // source's material on this label. value() gives null instead of failing
                        // for an index past the end, and the assertion then stops it.
                        Marker* materialSource = sourceMaterials.value(label);
                        VOSMEK_ASSERT(materialSource);
                        // Where the source field does not exist on the label it has nothing to
                        // contribute, so no coupling form is registered there.
                        if (materialSource->isNone())
                            continue;
                        form.i += offset;
                        form.j += offset;
                        registerFormCoupling(kind, area, form, materialSource, material,
                                             couplingInfo);
                    }
                };
                registerCouplingForms(
                    CouplingInfo::wfVectorVolumeSeparated(&volume, sourceAnalysis, targetAnalysis,
                                                          couplingType, linearityType),
                    WeakForm_VecVol);
                registerCouplingForms(
                    CouplingInfo::wfMatrixVolumeSeparated(&volume, sourceAnalysis, targetAnalysis,
                                                          couplingType, linearityType),
                    WeakForm_MatVol);
            }
        }
    }
}

// A plugin without a form for this request is not an error: the template is skipped. The null
// source passed to factoryForm is what makes it look up the field's own plugin rather than a
// coupling plugin.
template <typename Scalar>
void WeakFormZarvo<Scalar>::registerForm(WeakFormKind type, Field* field, const QString& area,
                                         FormInfo form, Marker* marker)
{
    const FieldInfo* fieldInfo = field->fieldInfo();
    Vosmek::Vosmek2D::Form<Scalar>* custom =
        factoryForm(type, singleFieldProblemId(fieldInfo), area, &form, nullptr, marker);
    if (!custom)
        return;

    // The form receives the address of the table pointer, not the table itself, so it goes through
    // this object's member whenever it reads the table. The form must therefore not be used after
    // this weak form is gone.
    if (fieldInfo->analysisType() == AnalysisType_Transient)
        dynamic_cast<FormZarvoInterface<Scalar>*>(custom)->setTimeDiscretisationTable(&m_bdf2Table);
    addForm(type, custom);
}

template <typename Scalar>
void WeakFormZarvo<Scalar>::registerFormCoupling(WeakFormKind type, const QString& area,
                                                 FormInfo form, Marker* materialSource,
                                                 Marker* materialTarget, CouplingInfo* couplingInfo)
{
    // Both sides are described here, unlike in singleFieldProblemId, so that the plugin can tell
    // apart couplings that differ only in the source's analysis type. The linearity is the target
    // field's.
    ProblemID problemId;
    problemId.sourceFieldId = materialSource->fieldId();
    problemId.targetFieldId = materialTarget->fieldId();
    problemId.analysisTypeSource = materialSource->fieldInfo()->analysisType();
    problemId.analysisTypeTarget = materialTarget->fieldInfo()->analysisType();
    problemId.coordinateType = Zarvo2D::problem()->config()->coordinateType();
    problemId.linearityType = materialTarget->fieldInfo()->linearityType();
    problemId.couplingType = couplingInfo->couplingType();

    Vosmek::Vosmek2D::Form<Scalar>* custom =
        factoryForm(type, problemId, area, &form, materialSource, materialTarget);
    if (!custom) {
        qDebug() << "No such coupling form found";
        return;
    }
    // Couplings act in volumes only; a surface kind reaching this point is a programming error.
    VOSMEK_ASSERT((type == WeakForm_MatVol) || (type == WeakForm_VecVol));
    addForm(type, custom);
}

// Returns null when the plugin has no form for the request. Otherwise the caller holds a form that
// nobody else owns yet, and has to pass it to addForm. The form info is read only during the call
// through the pointer handed in, which points to the caller's local copy.
template <typename Scalar>
Vosmek::Vosmek2D::Form<Scalar>*
WeakFormZarvo<Scalar>::factoryForm(WeakFormKind type, const ProblemID problemId,
                                   const QString& area, FormInfo* form, Marker* materialSource,
                                   Marker* markerTarget)
{
    VOSMEK_ASSERT(problemId.targetFieldId != "");
    VOSMEK_ASSERT(problemId.analysisTypeTarget != AnalysisType_Undefined);
    VOSMEK_ASSERT(markerTarget != nullptr);

    const Problem* problem = Zarvo2D::problem();
    PluginInterface* plugin = nullptr;
    try {
        // The source material decides whose plugin is asked: with one it is the plugin of the
        // coupling between the two fields, without one that of the target field. A lookup that
        // finds nothing leaves null, caught by the assertion below.
        if (materialSource) {
            const CouplingInfo* couplingInfo =
                problem->couplingInfo(materialSource->fieldId(), markerTarget->fieldId());
            plugin = couplingInfo ? couplingInfo->plugin() : nullptr;
        } else {
            const FieldInfo* fieldInfo = problem->fieldInfo(problemId.targetFieldId);
            plugin = fieldInfo ? fieldInfo->plugin() : nullptr;
        }
    } catch (...) {
        // Whatever the lookup threw is replaced by a failed-check exception, so its original
        // message does not reach the caller.
        failedCheck("0", __FILE__, __LINE__);
    }
    VOSMEK_ASSERT(plugin);

    auto* self = this;
    // Measures the labelled area on the target field's initial mesh, for coupling forms too. The
    // area name has to be translated to the mesh's internal marker first; a name the mesh does not
    // know fails the assertion. Only volume forms call it, and only once the plugin has returned a
    // form.
    auto volumeOfArea = [&]() {
        const Vosmek::Vosmek2D::MeshSharedPtr mesh = markerTarget->fieldInfo()->initialMesh();
        VOSMEK_ASSERT(mesh);
        const auto marker =
            mesh->get_element_markers_conversion().get_internal_marker(area.toStdString());
        VOSMEK_ASSERT(marker.valid);
        return mesh->get_marker_area(marker.marker);
    };

    Vosmek::Vosmek2D::Form<Scalar>* result = nullptr;
    switch (type) {
    case WeakForm_MatVol: {
        MatrixFormVolZarvo<Scalar>* custom =
            plugin->matrixFormVol(problemId, form, self, markerTarget);
        if (!custom)
            return nullptr;
        custom->setMarkerVolume(volumeOfArea());
        // Asked per coordinate type because the symmetry of the same form can differ between
        // planar and axisymmetric problems.
        custom->set_sym(form->sym(problemId.coordinateType));
        custom->setMarkerSource(materialSource);
        custom->setMarkerTarget(markerTarget);
        result = custom;
        break;
    }
    case WeakForm_MatSurf: {
        MatrixFormSurfZarvo<Scalar>* custom =
            plugin->matrixFormSurf(problemId, form, self, markerTarget);
        if (!custom)
            return nullptr;
        custom->setMarkerTarget(markerTarget);
        result = custom;
        break;
    }
    case WeakForm_VecVol: {
        VectorFormVolZarvo<Scalar>* custom =
            plugin->vectorFormVol(problemId, form, self, markerTarget);
        if (!custom)
            return nullptr;
        custom->setMarkerVolume(volumeOfArea());
        custom->setMarkerSource(materialSource);
        custom->setMarkerTarget(markerTarget);
        result = custom;
        break;
    }
    case WeakForm_VecSurf: {
        VectorFormSurfZarvo<Scalar>* custom =
            plugin->vectorFormSurf(problemId, form, self, markerTarget);
        if (!custom)
            return nullptr;
        custom->setMarkerTarget(markerTarget);
        result = custom;
        break;
    }
    default:
        failedCheck("0", __FILE__, __LINE__);
    }

    // Ties the form to its edge or label. Without it the form would not be restricted to the area
    // whose marker it was built with.
    result->set_area(area.toStdString());
    return result;
}

template <typename Scalar>
void WeakFormZarvo<Scalar>::addForm(WeakFormKind type, Vosmek::Vosmek2D::Form<Scalar>* form)
{
    // The engine refuses a form with indices outside the block; it stays ours then.
    try {
        // The kind has to be the one the form was created with in factoryForm, since each branch
        // casts to the engine class of that kind. After a successful add the engine owns the form,
        // and it must not be deleted here.
        switch (type) {
        case WeakForm_MatVol:
            this->add_matrix_form(dynamic_cast<Vosmek::Vosmek2D::MatrixFormVol<Scalar>*>(form));
            break;
        case WeakForm_MatSurf:
            this->add_matrix_form_surf(
                dynamic_cast<Vosmek::Vosmek2D::MatrixFormSurf<Scalar>*>(form));
            break;
        case WeakForm_VecVol:
            this->add_vector_form(dynamic_cast<Vosmek::Vosmek2D::VectorFormVol<Scalar>*>(form));
            break;
        case WeakForm_VecSurf:
            this->add_vector_form_surf(
                dynamic_cast<Vosmek::Vosmek2D::VectorFormSurf<Scalar>*>(form));
            break;
        default:
            failedCheck("0", __FILE__, __LINE__);
        }
    } catch (...) {
        delete form;
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// External functions

template <typename Scalar>
Vosmek::vector<Vosmek::Vosmek2D::UExtFunctionSharedPtr<Scalar>>
WeakFormZarvo<Scalar>::quantitiesAndSpecialFunctions(const FieldInfo* fieldInfo,
                                                     bool linearized) const
{
    PluginInterface* plugin = fieldInfo->plugin();
    const XMLModule::field* module = plugin->module();
    const ProblemID problemId = singleFieldProblemId(fieldInfo);
    VOSMEK_ASSERT(fieldInfo->numberId() < MAX_FIELDS);

    const auto& weakforms = module->volume().weakforms_volume().weakform_volume();
    if (weakforms.empty())
        throw std::out_of_range("The module has no volume weak form.");
    // The first weak form serves as fallback when none matches the field's analysis type;
    // otherwise the first match decides which quantities and functions count as used.
    const XMLModule::weakform_volume* weakform = &weakforms.front();
    for (const XMLModule::weakform_volume& candidate : weakforms)
        if (analysisTypeFromStringKey(QString::fromStdString(candidate.analysistype())) ==
            fieldInfo->analysisType()) {
            weakform = &candidate;
            break;
        }

    QMap<QString, int> quantityOrder;
    QMap<QString, bool> quantityIsNonlinear;
    QMap<QString, int> functionOrder;
    Module::volumeQuantityProperties(module, quantityOrder, quantityIsNonlinear, functionOrder);

    // The method is const but the plugin takes a non-const weak form, hence the cast.
    auto* self = const_cast<WeakFormZarvo<Scalar>*>(this);
    auto shared = [](ZarvoExtFunction* function) {
        return Vosmek::Vosmek2D::UExtFunctionSharedPtr<Scalar>(function);
    };

    Vosmek::vector<Vosmek::Vosmek2D::UExtFunctionSharedPtr<Scalar>> result;
    // The maps order by id; the slots follow the indices.
    QMap<int, QString> quantities;
    // Swapping key and value makes the map iterate by index. The indices have to be distinct: a
    // second id with the same index would replace the first, and every later slot would move down.
    for (auto it = quantityOrder.cbegin(); it != quantityOrder.cend(); ++it)
        quantities.insert(it.value(), it.key());
    for (const QString& id : quantities) {
        bool used = false;
        for (const XMLModule::quantity& quantity : weakform->quantity())
            if (quantity.id() == id.toStdString())
                used = true;
        const bool nonlinear = quantityIsNonlinear.value(id);

        // Linearisation is requested only for nonlinear quantities, and only when the caller asks
        // for it, as updateExtField does for coupling sources.
        result.push_back(
            used ? shared(plugin->extFunction(problemId, id, false, nonlinear && linearized, self))
                 : shared(new ZarvoEmptyExtFunction()));
        // The second slot exists for each nonlinear quantity, even when it is unused or linearised
        // and only holds an empty function. Dropping it in those cases would shift the slots
        // behind it.
        if (nonlinear) {
            ZarvoExtFunction* extFunction =
                (used && !linearized) ? plugin->extFunction(problemId, id, true, false, self)
                                      : new ZarvoEmptyExtFunction();
            VOSMEK_ASSERT(extFunction);
            result.push_back(shared(extFunction));
        }
    }

    QMap<int, QString> functions;
    for (auto it = functionOrder.cbegin(); it != functionOrder.cend(); ++it)
        functions.insert(it.value(), it.key());
    for (const QString& id : functions) {
        bool used = false;
        for (const XMLModule::function_use& use : weakform->function_use())
            if (use.id() == id.toStdString())
                used = true;
        ZarvoExtFunction* extFunctionPtr =
            used ? plugin->extFunction(problemId, id, false, linearized, self)
                 : new ZarvoEmptyExtFunction();
        VOSMEK_ASSERT(extFunctionPtr);
        result.push_back(shared(extFunctionPtr));
    }
    return result;
}

// Lists the solutions of the last time steps, newest first, with the components of one step next
// to each other. With two components and order 2, entries 0 and 1 belong to the latest step and
// entries 2 and 3 to the one before. The number of levels is the current order of the BDF2 table,
// so the order has to be set before the call.
template <typename Scalar>
Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>>
WeakFormZarvo<Scalar>::previousTimeLevelsSolutions(const FieldInfo* fieldInfo) const
{
    VOSMEK_ASSERT(m_bdf2Table);
    SolutionStore* store = Zarvo2D::solutionStore();
    FieldInfo* field = const_cast<FieldInfo*>(fieldInfo);

    Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>> result;
    // The newest level read is the number of recorded lengths minus one: with 3 lengths and order
    // 2 the loop reads steps 2 and 1. There have to be at least as many stored steps as the order,
    // or the assertion below fails.
    int timeStep = Zarvo2D::problem()->timeStepLengths().count() - 1;
    for (int level = 0; level < m_bdf2Table->order(); level++, timeStep--) {
        // The adaptivity step of the level is the block's: its fields are stored together.
        const int adaptivityStep = store->lastAdaptiveStep(m_block, SolutionMode_Normal, timeStep);
        FieldSolutionID solutionID(field, timeStep, adaptivityStep, SolutionMode_Reference);
        // The reference solution is preferred where the store has one; steps without it fall back
        // to the normal solution of the same adaptivity step.
        if (!store->contains(solutionID))
            solutionID.solutionType = SolutionMode_Normal;
        VOSMEK_ASSERT(Zarvo2D::solutionStore()->contains(solutionID));

        const MultiArray<double> stored = store->multiArray(solutionID);
        for (int component = 0; component < fieldInfo->numberOfSolutions(); component++)
            result.push_back(stored.solutions().at(component));
    }
    return result;
}

// Unlike the previous levels of a transient field, a source gives one level only: its latest
// stored solution, one entry per component, whatever its analysis type.
template <typename Scalar>
Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>>
WeakFormZarvo<Scalar>::sourceCouplingSolutions(const FieldInfo* fieldInfo) const
{
    SolutionStore* store = Zarvo2D::solutionStore();
    FieldInfo* field = const_cast<FieldInfo*>(fieldInfo);
    const FieldSolutionID solutionID =
        store->lastTimeAndAdaptiveSolution(field, SolutionMode_Finer);

    Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>> result;
    const MultiArray<double> stored = store->multiArray(solutionID);
    for (int component = 0; component < fieldInfo->numberOfSolutions(); component++)
        result.push_back(stored.solutions().at(component));
    return result;
}

// Rebuilds both lists and the table from nothing. The order of the four loops is the layout:
// functions of the sources, functions of the block's fields, previous levels of the transient
// fields, solutions of the sources. An offset is the list size just before its group is appended,
// so it has to be taken before the insert.
template <typename Scalar> void WeakFormZarvo<Scalar>::updateExtField()
{
    m_coordinateValues->clear();
    // Clearing every entry keeps offsets of an earlier layout from surviving, for instance those
    // of previous solutions. It also wipes the formsOffset from registerForms, which the second
    // loop therefore restores.
    for (PositionInfo& info : m_positionInfos)
        info = PositionInfo();

    Vosmek::vector<Vosmek::Vosmek2D::UExtFunctionSharedPtr<Scalar>> functions;
    Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>> solutions;
    const QList<FieldInfo*> sources = m_block->sourceFieldInfosCoupling();

    for (const FieldInfo* source : sources) {
        // Sources are asked for linearised functions and the block's own fields below are not,
        // because a source's solution is already known while the block is solved.
        const auto group = quantitiesAndSpecialFunctions(source, true);
        PositionInfo& info = entry(source->numberId());
        info.numQuantAndSpec = static_cast<int>(group.size());
        info.quantAndSpecOffset = static_cast<int>(functions.size());
        info.isSource = true;
        functions.insert(functions.end(), group.begin(), group.end());
    }

    for (Field* field : m_block->fields()) {
        const FieldInfo* fieldInfo = field->fieldInfo();
        const auto group = quantitiesAndSpecialFunctions(fieldInfo, false);
        PositionInfo& info = entry(fieldInfo->numberId());
        info.formsOffset = m_block->offset(field);
        info.numQuantAndSpec = static_cast<int>(group.size());
        info.quantAndSpecOffset = static_cast<int>(functions.size());
        info.isSource = false;
        functions.insert(functions.end(), group.begin(), group.end());
    }

    for (Field* field : m_block->fields()) {
        const FieldInfo* fieldInfo = field->fieldInfo();
        if (fieldInfo->analysisType() != AnalysisType_Transient)
            continue;
        const auto group = previousTimeLevelsSolutions(fieldInfo);
        PositionInfo& info = entry(fieldInfo->numberId());
        info.numPreviousSolutions = static_cast<int>(group.size());
        // Solutions are numbered on from the end of the functions, so all functions have to be
        // collected before this loop starts. With 5 functions and a first transient field of one
        // component at order 2, that field starts at 5 and the next group at 7.
        info.previousSolutionsOffset = static_cast<int>(functions.size() + solutions.size());
        solutions.insert(solutions.end(), group.begin(), group.end());
    }

    for (const FieldInfo* source : sources) {
        const auto group = sourceCouplingSolutions(source);
        PositionInfo& info = entry(source->numberId());
        info.numPreviousSolutions = static_cast<int>(group.size());
        info.previousSolutionsOffset = static_cast<int>(functions.size() + solutions.size());
        solutions.insert(solutions.end(), group.begin(), group.end());
    }

    // The lists are handed over only once complete, and in the order the offsets assume: functions
    // first, solutions after them.
    this->set_u_ext_fn(functions);
    this->set_ext(solutions);
}

// The member templates are defined in this source file, so other units can link only against the
// scalar types instantiated here.
template class WeakFormZarvo<double>;
