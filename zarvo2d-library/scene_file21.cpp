// The scene's direct reader of format 2.1 problem files: a plain DOM tree mapped onto the
// document, every missing attribute taking the format's default.
#include "codrel/pythonengine_zarvo.h"
#include "loopsinfo.h"
#include "pythonengine.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cmath>
#include <memory>

namespace
{

// Loads a format 2.1 problem file into the scene and the program's current problem. The entry
// point parses the file, has an older one converted on request and gets its start-up script
// approved, and then empties the document and hands the DOM tree to the reader class. The reader
// goes from geometry to configuration, fields and couplings, because fields refer to edges and
// labels by index and couplings refer to fields by id. It reports a bad reference or number by
// throwing; the entry point then empties the document again and passes the message on. The
// installed conversion question is shared by the whole process.
Scene::ConversionQuestion& conversionQuestion()
{
    static Scene::ConversionQuestion question;
    return question;
}

bool askForConversion(const QString& fileName)
{
    // An installed question answers in place of the dialog; while none is set, the message box
    // below is shown.
    if (conversionQuestion())
        return conversionQuestion()(fileName);
    const QMessageBox::StandardButton answer = QMessageBox::question(
        QApplication::activeWindow(), Scene::tr("Convert file?"),
        Scene::tr("File %1 must be converted to the new version. Do you want to convert it? "
                  "The original file is kept.")
            .arg(fileName),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // With any answer but Yes the caller goes on with the file as it stands, unconverted.
    return answer == QMessageBox::Yes;
}

// The first element of the name anywhere below the parent; a null element (no attributes, no
// entries) when there is none.
QDomElement section(const QDomElement& parent, const QString& name)
{
    // The search covers all descendants in document order, not just direct children, so the
    // starting element must be narrow enough for the name to be unambiguous. A null parent yields
    // a null result, which lets calls be nested without checks in between.
    return parent.elementsByTagName(name).item(0).toElement();
}

// One entry per child node, comments included (they read as entries without attributes).
QList<QDomElement> entries(const QDomElement& list)
{
    // File order is kept, and it matters: edges, boundaries and refinements refer to geometry by
    // position in these lists.
    QList<QDomElement> result;
    for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling())
        result.append(child.toElement());
    return result;
}

// Never returns, so the number readers can go on to use their value without an else branch. The
// reason arrives untranslated, only marked for the translation tools by the caller, and is
// translated here.
[[noreturn]] void refuseNumber(const QDomElement& element, const QString& name, const QString& text,
                               const char* what)
{
    // All four texts go into a single arg() call, so a '%1' inside the file's own text is not
    // taken for a placeholder.
    throw ZarvoException(Scene::tr("The attribute %1 of %2 holds '%3', which is %4.")
                             .arg(name, element.tagName(), text, Scene::tr(what)));
}

// Numbers in the C locale; a missing or empty text gives 0. A text that is no number, or no
// finite one, is refused: it would load as a value nobody wrote.
double number(const QDomElement& element, const QString& name, const QString& fallback = "")
{
    // The fallback stands in only for an absent attribute. One that is present but empty gives 0:
    // with the fallback "1.0", a missing time_total reads as 1.0, while time_total="" reads as 0.
    const QString text = element.attribute(name, fallback).trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        refuseNumber(element, name, text, QT_TRANSLATE_NOOP("Scene", "no finite number"));
    return value;
}

// Same rules as number() for blanks and fallbacks, but for whole numbers.
int integer(const QDomElement& element, const QString& name, const QString& fallback = "")
{
    const QString text = element.attribute(name, fallback).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Only decimal integers within the range of int pass: "010" gives 10, while "2.0", "0x10" and
    // "3000000000" are refused.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        refuseNumber(element, name, text, QT_TRANSLATE_NOOP("Scene", "no integer"));
    return value;
}

// Meant for a single read into a scene that has just been cleared. An exception may leave the
// scene and the problem partly filled; cleaning up is the caller's task, including the field still
// held in pendingField.
class LegacyTreeReader
{
public:
    explicit LegacyTreeReader(Scene& scene) : m_scene(scene), m_problem(*Zarvo2D::problem()) {}

    // The order of the steps is fixed by their references: geometry must exist before a field can
    // mark its edges and labels, and all fields must be in the problem before couplings look them
    // up.
    void read(const QDomElement& root)
    {
        const QDomElement geometry = section(root, "geometry");
        readGeometry(geometry);
        const QDomElement problem = section(root, "problem");
        readConfiguration(problem, section(root, "config"));
        // The solver is an attribute of the problem in this format, whereas the document keeps it
        // per field, so the one value is handed to every field.
        const Vosmek::MatrixSolverType solver =
            matrixSolverTypeFromStringKey(problem.attribute("matrix_solver", "umfpack"));
        for (const QDomElement& entry : entries(section(problem, "fields")))
            readField(entry, solver);
        readCouplings(section(problem, "couplings"));
    }

    /// The field that the problem has not taken yet; null when there is none.
    std::unique_ptr<FieldInfo> pendingField;

private:
    Scene& m_scene;
    Problem& m_problem;

    // Guards each index taken from the file before it reaches the list, whose own operator does
    // not check in release builds. With three nodes, 0 to 2 pass, while -1 and 3 end the read with
    // a message naming the kind and the index.
    template <typename T> static T* item(const QList<T*>& items, int index, const QString& kind)
    {
        if (index < 0 || index >= items.count())
            throw ZarvoException(Scene::tr("The problem file refers to %1 %2, which it does not "
                                           "hold.")
                                     .arg(kind)
                                     .arg(index));
        return items[index];
    }
    // File indices are looked up directly in the scene's list, so the scene has to be empty before
    // the read: items already there would shift every reference.
    SceneNode* node(int index) const
    {
        return item(m_scene.nodes->items(), index, Scene::tr("node"));
    }
    SceneEdge* edge(int index) const
    {
        return item(m_scene.edges->items(), index, Scene::tr("edge"));
    }
    SceneLabel* label(int index) const
    {
        return item(m_scene.labels->items(), index, Scene::tr("label"));
    }

    // Nodes come before edges, since each edge resolves its start and end through node(). Labels
    // depend on neither.
    void readGeometry(const QDomElement& geometry)
    {
        for (const QDomElement& entry : entries(section(geometry, "nodes")))
            m_scene.addNode(new SceneNode(PointValue(number(entry, "x"), number(entry, "y"))));
        for (const QDomElement& entry : entries(section(geometry, "edges")))
            m_scene.addEdge(new SceneEdge(node(integer(entry, "start")),
                                          node(integer(entry, "end")),
                                          Value(number(entry, "angle", "0")), 3, true));
        for (const QDomElement& entry : entries(section(geometry, "labels")))
            m_scene.addLabel(new SceneLabel(Point(number(entry, "x"), number(entry, "y")),
                                            number(entry, "area", "0")));
    }

    // Values are first stored as the file gives them and checked against the ranges only at the
    // end, once the setting section has been loaded too.
    void readConfiguration(const QDomElement& problem, const QDomElement& config)
    {
        ProblemConfig* configuration = m_problem.config();
        configuration->setCoordinateType(
            coordinateTypeFromStringKey(problem.attribute("coordinate_type")));
        configuration->setMeshType(
            meshTypeFromStringKey(problem.attribute("mesh_type", "triangle")));
        configuration->setValue(ProblemConfig::Frequency, number(problem, "frequency", "0"));
        configuration->setValue(ProblemConfig::TimeSteps, integer(problem, "time_steps", "2"));
        configuration->setValue(ProblemConfig::TimeTotal, number(problem, "time_total", "1.0"));
        configuration->setValue(ProblemConfig::TimeOrder, integer(problem, "time_order", "1"));
        configuration->setValue(ProblemConfig::TimeMethod,
                                static_cast<int>(timeStepMethodFromStringKey(
                                    problem.attribute("time_method", "fixed"))));
        configuration->setValue(ProblemConfig::TimeMethodTolerance,
                                number(problem, "time_method_tolerance", "0.05"));
        configuration->setValue(ProblemConfig::TimeInitialStepSize,
                                number(problem, "time_initial_time_step", "0.0"));
        m_problem.setting()->load21(&config);
        // A value of the older format outside the range of its setting (a missing attribute
        // reads as 0) takes the default, so that the document saves a file that opens again. A
        // frequency of 0 is what those files hold for none.
        ProblemConfig defaults;
        // Walks the enumerators from Frequency to TimeTotal by number, so a setting declared
        // between these two is covered without further code, and its value must then be readable
        // as a double.
        for (int type = ProblemConfig::Frequency; type <= ProblemConfig::TimeTotal; ++type) {
            const auto setting = ProblemConfig::Type(type);
            const double value = configuration->value(setting).toDouble();
            // refusal() returns the reason a value is not accepted, and an empty text when it is
            // fine.
            if ((setting != ProblemConfig::Frequency || value != 0.0) &&
                !configuration->refusal(setting, value).isEmpty()) {
                // The default's own type picks the overload, so an integer setting is not stored
                // as a double.
                if (defaults.value(setting).type() == QVariant::Int)
                    configuration->setValue(setting, defaults.value(setting).toInt());
                else
                    configuration->setValue(setting, defaults.value(setting).toDouble());
            }
        }
    }

    // The field is filled completely, boundaries and materials included, before the problem
    // receives it. Until then pendingField owns it, so an exception on the way does not leak it.
    void readField(const QDomElement& entry, Vosmek::MatrixSolverType solver)
    {
        pendingField =
            std::make_unique<FieldInfo>(entry.attribute("field_id"), m_problem.dataDir());
        FieldInfo* field = pendingField.get();
        field->setAnalysisType(
            analysisTypeFromStringKey(entry.attribute("analysis_type", "steadystate")));
        field->setMatrixSolver(solver);
        field->setValue(FieldInfo::TransientInitialCondition, number(entry, "initial_condition"));
        // Without one the field keeps its own order: an order of 0 cannot be solved, and the
        // program would save a file that no longer opens.
        if (entry.hasAttribute("polynomial_order"))
            field->setValue(FieldInfo::SpacePolynomialOrder, integer(entry, "polynomial_order"));
        field->setValue(FieldInfo::SpaceNumberOfRefinements,
                        integer(entry, "number_of_refinements"));

        // Searching below the refinement element keeps the lookups from picking up "edges" or
        // "labels" elements elsewhere in the field.
        const QDomElement refinement = section(entry, "refinement");
        for (const QDomElement& item : entries(section(refinement, "edges")))
            field->setEdgeRefinement(edge(integer(item, "edge")), integer(item, "refinement"));
        for (const QDomElement& item : entries(section(refinement, "labels")))
            field->setLabelRefinement(label(integer(item, "label")), integer(item, "refinement"));
        // The name polynomial_order serves twice: as an attribute it holds the order of the whole
        // field, read above, and as a child element it lists the orders of single labels.
        for (const QDomElement& item : entries(section(entry, "polynomial_order")))
            field->setLabelPolynomialOrder(label(integer(item, "label")), integer(item, "order"));

        const QDomElement adaptivity = section(entry, "adaptivity");
        field->setAdaptivityType(
            adaptivityTypeFromStringKey(adaptivity.attribute("adaptivity_type")));
        field->setValue(FieldInfo::AdaptivitySteps, integer(adaptivity, "adaptivity_steps"));
        field->setValue(FieldInfo::AdaptivityTolerance, number(adaptivity, "adaptivity_tolerance"));
        field->setValue(FieldInfo::AdaptivityTransientBackSteps,
                        integer(adaptivity, "adaptivity_back_steps"));
        field->setValue(FieldInfo::AdaptivityTransientRedoneEach,
                        integer(adaptivity, "adaptivity_redone_each"));

        const QDomElement solverSection = section(entry, "solver");
        field->setLinearityType(
            linearityTypeFromStringKey(solverSection.attribute("linearity_type", "linear")));
        // The field's own defaults, as text of 6 significant digits.
        const auto defaultText = [field](FieldInfo::Type type) {
            // Written as text because the fallback goes through the same parsing as an attribute;
            // a default of 0.00012345678 would arrive as 0.000123457.
            return QString::number(field->defaultValue(type).toDouble(), 'g', 6);
        };
        field->setValue(FieldInfo::NonlinearResidualNorm,
                        number(solverSection, "nonlinear_tolerance",
                               defaultText(FieldInfo::NonlinearResidualNorm)));
        field->setValue(FieldInfo::NonlinearDampingCoeff,
                        number(solverSection, "newton_damping_coeff",
                               defaultText(FieldInfo::NonlinearDampingCoeff)));
        field->setValue(FieldInfo::NonlinearDampingType,
                        static_cast<int>(dampingTypeFromStringKey(
                            solverSection.attribute("newton_damping_type"))));
        field->setValue(FieldInfo::NewtonReuseJacobian,
                        integer(solverSection, "newton_reuse_jacobian", "1"));
        field->setValue(FieldInfo::PicardAndersonAcceleration,
                        integer(solverSection, "picard_anderson_acceleration", "1"));
        field->setValue(FieldInfo::PicardAndersonBeta,
                        number(solverSection, "picard_anderson_beta", "0.2"));
        field->setValue(FieldInfo::PicardAndersonNumberOfLastVectors,
                        integer(solverSection, "picard_anderson_vectors", "3"));
        // The time skip is an attribute of the field entry itself, not of its solver section.
        field->setValue(FieldInfo::TransientTimeSkip, number(entry, "time_skip"));

        for (const QDomElement& item : entries(section(entry, "boundaries")))
            readBoundary(field, item);
        for (const QDomElement& item : entries(section(entry, "materials")))
            readMaterial(field, item);

        // As for the problem's settings: the field's defaults stand in for numbers outside the
        // ranges (an adaptivity of 0 steps where the file has none).
        for (int type = FieldInfo::NonlinearResidualNorm; type <= FieldInfo::NonlinearMaxIterations;
             ++type) {
            const auto setting = FieldInfo::Type(type);
            const QVariant value = field->value(setting);
            // Settings of other types, such as flags or texts, have no numeric range to check and
            // are left alone.
            if ((value.type() == QVariant::Int || value.type() == QVariant::Double) &&
                !field->refusal(setting, value.toDouble()).isEmpty()) {
                const QVariant fallback = field->defaultValue(setting);
                if (fallback.type() == QVariant::Int)
                    field->setValue(setting, fallback.toInt(), false);
                else
                    field->setValue(setting, fallback.toDouble(), false);
            }
        }

        // Has to follow the boundaries and materials: only then is it known which edges and labels
        // still lack a marker for this field.
        m_scene.edges->addMissingFieldMarkers(field);
        m_scene.labels->addMissingFieldMarkers(field);
        // Ownership passes to the problem here. pendingField is null afterwards, so a failure in a
        // later step frees nothing twice.
        m_problem.addField(pendingField.release());
    }

    // Values are taken as written: a text that does not evaluate stops nothing.
    void readBoundary(FieldInfo* field, const QDomElement& entry)
    {
        const QString type = entry.attribute("type");
        // Stands for no condition: its edges keep the field's "none" boundary.
        if (type.isEmpty() || type == "none")
            return;
        QMap<QString, Value> values;
        // The boundary type decides which attributes are read: a variable missing from the entry
        // becomes "0", and an attribute that is no variable of the type is ignored.
        for (const Module::BoundaryTypeVariable& variable : field->boundaryType(type).variables())
            values.insert(variable.id(), Value(entry.attribute(variable.id(), "0")));
        auto* boundary = new SceneBoundary(field, entry.attribute("name"), type, values);
        // Handed to the scene before its edges are resolved, because an index out of range throws
        // and the boundary must already have an owner by then.
        m_scene.addBoundary(boundary);
        for (const QDomElement& item : entries(entry))
            edge(integer(item, "edge"))->addMarker(boundary);
    }

    // Works like readBoundary(), but the variables come from the field as a whole, since materials
    // have no type, and the child entries refer to labels.
    void readMaterial(FieldInfo* field, const QDomElement& entry)
    {
        QMap<QString, Value> values;
        for (const Module::MaterialTypeVariable& variable : field->materialTypeVariables())
            values.insert(variable.id(), Value(entry.attribute(variable.id(), "0")));
        auto* material = new SceneMaterial(field, entry.attribute("name"), values);
        m_scene.addMaterial(material);
        for (const QDomElement& item : entries(entry))
            label(integer(item, "label"))->addMarker(material);
    }

    // Creates no coupling itself; it only sets the type of those the problem has after
    // synchronizing with the fields just read.
    void readCouplings(const QDomElement& couplings)
    {
        m_problem.synchronizeCouplings();
        for (const QDomElement& entry : entries(couplings)) {
            FieldInfo* source = m_problem.fieldInfo(entry.attribute("source_fieldid"));
            FieldInfo* target = m_problem.fieldInfo(entry.attribute("target_fieldid"));
            // Unlike a bad geometry index, an unknown field id does not end the read; the entry is
            // skipped, as is a pair of fields without a coupling.
            if (!source || !target)
                continue;
            if (CouplingInfo* coupling = m_problem.couplingInfo(source, target))
                coupling->setCouplingType(couplingTypeFromStringKey(entry.attribute("type")));
        }
    }
};

} // namespace

// Replaces the question for the whole process. Passing an empty one brings the message box back.
void Scene::setConversionQuestion(ConversionQuestion question)
{
    conversionQuestion() = std::move(question);
}

// Falls into two halves around clear(). An exception before it leaves the open document untouched,
// while one from the reader after it leaves an empty document. New checks that can refuse a file
// therefore belong in the first half.
void Scene::readFromFile21(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZarvoException(
            tr("File '%1' cannot be opened (%2).").arg(fileName, file.errorString()));
    // The DOM tree and the stylesheet of a conversion recurse element by element: the bounds of
    // the XML reader come first.
    XmlDocument::checkBounds(fileName);
    // Parsed before anything changes: a file that is not XML leaves the document as it was.
    QDomDocument document;
    if (!document.setContent(&file))
        throw ZarvoException(tr("File '%1' is not valid Zarvo2D file.").arg(fileName));
    file.close();

    // Names the file the document will belong to: the one opened, or its converted copy.
    QString readName = fileName;
    const QString version = document.documentElement().attribute("version");
    if ((version.isEmpty() || version == "2.0") && askForConversion(fileName)) {
        // The converted text goes into a copy; the file the user opened stays as it is.
        const QString text = transformXML(
            fileName, QString("%1/resources/xslt/problem_z2d_20_21_xml.xsl").arg(datadir()));
        // Parsed into a separate document, so the tree to be read is exchanged only once the copy
        // has been written.
        QDomDocument converted;
        if (text.trimmed().isEmpty() || !converted.setContent(text))
            throw ZarvoException(tr("File '%1' cannot be converted.").arg(fileName));
        // Only the last suffix is dropped: "coil.v2.z2d" becomes "coil.v2.z2d" in the temporary
        // directory, not "coil.z2d".
        readName =
            QString("%1/%2.z2d").arg(tempProblemDir(), QFileInfo(fileName).completeBaseName());
        if (!XmlDocument::Detail::replaceFile(readName, converted.toByteArray(4).toStdString()))
            throw ZarvoException(tr("File '%1' cannot be saved (%2).")
                                     .arg(readName, tr("the file cannot be written")));
        document = converted;
    }

    // The file's start-up script is code: the question comes before anything changes.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo()) {
        // The attribute is looked for on every element, wherever it stands, and the first one
        // found is the script put up for approval.
        const QDomNodeList elements = document.elementsByTagName("*");
        for (int i = 0; i < elements.count(); i++) {
            const QDomElement element = elements.item(i).toElement();
            if (element.hasAttribute("Problem_StartupScript")) {
                engine->approveStartupScript(readName, element.attribute("Problem_StartupScript"));
                break;
            }
        }
    }

    clear();
    // Set after clear(), which leaves the document without a file name.
    Zarvo2D::problem()->config()->setFileName(readName);
    emit fileNameChanged(QFileInfo(readName).absoluteFilePath());

    // Keeps the scene's listeners from reacting to half-read geometry. The catch clauses only note
    // the message, so that signals are switched on again before anything is thrown.
    blockSignals(true);
    LegacyTreeReader reader(*this);
    QString failure;
    try {
        reader.read(document.documentElement());
    } catch (const ZarvoException& e) {
        failure = e.toString();
    } catch (const Vosmek::Exceptions::Exception& e) {
        failure = QString::fromStdString(e.message());
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    blockSignals(false);

    // A null text means success. The test is isNull() rather than isEmpty(), so an exception whose
    // message is empty but not null still counts as a failure.
    if (!failure.isNull()) {
        // Nothing half-read stays: the document is empty and has no file name.
        clear();
        // Freed only after the scene is cleared, because boundaries and materials already added
        // were built with a pointer to this field.
        reader.pendingField.reset();
        throw ZarvoException(failure);
    }

    // Sent once signals are on again and the whole document is in place, to make up for those
    // suppressed during the read.
    emit invalidated();
    emit defaultValues();
    m_loopsInfo->processPolygonTriangles();
}
