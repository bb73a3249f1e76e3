// Module and coupling definition documents: the schema, and the tree the generated bindings read
// from hand-written documents, with and without validation.
#include "module_xml.h"
#include "util/xml_document.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace
{

// Pins down what the generated XMLModule bindings make of module and coupling documents. The tests
// parse a document from the data folder, or a copy altered by EditedDocument, and check either the
// resulting tree or the kind of exception. Many read the same text in both modes: validation turns
// a breach of the schema into a parsing failure, whereas a plain read fails only where the tree
// cannot be built and passes over other deviations. sameField compares whole fields, because NaN
// constants defeat plain equality. The last tests deal with ownership in copied and cloned trees.
const QString dataDir = QStringLiteral(ZARVO_TEST_DATA "/module");
// Has to match the text in the data documents exactly. If it does not, the replacement in
// EditedDocument finds nothing and a validating read of the copy looks for the schema relative to
// the temporary folder.
const QString relativeSchema = QStringLiteral("../../../resources/xsd/module_xml.xsd");
const QString absoluteSchema = XmlDocument::schemaDirectory() + "/module_xml.xsd";

// No flag set: the bindings validate by default, and dont_validate is what turns it off.
const xml_schema::flags validate = 0;
const xml_schema::flags dontValidate = xml_schema::flags::dont_validate;

// The caller owns the tree, and references taken from it are valid only as long as it lives.
// Failures arrive as xml_schema exceptions. The trailing underscore tells the parsing function
// from the class of the same name.
std::unique_ptr<XMLModule::module> parse(const QString& fileName, xml_schema::flags flags)
{
    return XMLModule::module_(fileName.toStdString(), flags);
}

// A file that cannot be opened is reported as a failure but does not stop the test; the empty
// string returned then also trips the check in EditedDocument::replace.
QString readText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << fileName.toStdString();
    return QString::fromUtf8(file.readAll());
}

/// A copy of a document from the data folder, edited by text replacements and written into a
/// temporary folder; the schema location is made absolute so that validation still finds it.
class EditedDocument
{
public:
    // source is a plain file name such as "toy.xml": it is appended both to the data folder and to
    // the temporary folder, where no subfolders are created.
    explicit EditedDocument(const QString& source)
        : m_path(m_dir.path() + "/" + source), m_text(readText(dataDir + "/" + source))
    {
        // Done before the edits, so an edit can still act on the schema location; the case
        // "schema_not_found" changes the file name at its end.
        m_text.replace(relativeSchema, absoluteSchema);
        write();
    }
    // The delegated constructor has already written the unedited copy; replace() then writes the
    // file again with the edit.
    EditedDocument(const QString& source, const QString& from, const QString& to)
        : EditedDocument(source)
    {
        replace(from, to);
    }

    /// Replaces every occurrence of from (which must occur) and rewrites the file.
    EditedDocument& replace(const QString& from, const QString& to)
    {
        // An empty from means "no edit", as in the case "unchanged". An empty text matches at
        // every position and so cannot name a place to change.
        if (!from.isEmpty()) {
            // An edit that finds nothing would leave the document sound, and a case expecting a
            // successful read would pass without testing anything.
            EXPECT_TRUE(m_text.contains(from)) << from.toStdString();
            m_text.replace(from, to);
        }
        write();
        // Returned so that several edits can be chained; each one rewrites the file.
        return *this;
    }
    const QString& path() const { return m_path; }

private:
    void write()
    {
        // Local on purpose: its destructor closes the file, so the text is complete on disk before
        // path() is handed to a parser.
        QFile file(m_path);
        // An edit can make the text shorter, and no tail of the previous version may remain behind
        // it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(m_text.toUtf8());
    }

    // Must stay the first member: m_path is built from its path, and members are initialised in
    // the order of declaration. The folder is removed with this object, so a document has to
    // outlive the reads of its path.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_text;
};

/// Member-wise equality of two fields; the generated comparison is used below the constants, whose
/// NaN values compare equal to NaN here.
bool sameField(const XMLModule::field& a, const XMLModule::field& b)
{
    const auto& ca = a.constants().constant();
    const auto& cb = b.constants().constant();
    // Both lists are indexed with the same k below, so their lengths have to agree first.
    if (ca.size() != cb.size())
        return false;
    for (std::size_t k = 0; k < ca.size(); ++k) {
        // NaN != NaN is true, so without this a field with a NaN constant, as in toy.xml, would
        // differ from itself. If just one side is NaN, bothNaN is false and the values compare as
        // different, as they should.
        const bool bothNaN = std::isnan(ca[k].value()) && std::isnan(cb[k].value());
        if (ca[k].id() != cb[k].id() || (!bothNaN && ca[k].value() != cb[k].value()))
            return false;
    }
    // The remaining parts are compared one by one. A part added to the field has to be added here
    // too, or a difference in it goes unnoticed.
    return a.general_field() == b.general_field() && a.spaces() == b.spaces() &&
           a.volume() == b.volume() && a.surface() == b.surface() &&
           a.error_calculator() == b.error_calculator() && a.preprocessor() == b.preprocessor() &&
           a.postprocessor() == b.postprocessor() && a.cpp() == b.cpp();
}

TEST(ModuleDocument, ValidatedAndUnvalidatedReadsGiveTheSameTree)
{
    const auto checked = parse(dataDir + "/toy.xml", validate);
    const auto unchecked = parse(dataDir + "/toy.xml", dontValidate);
    ASSERT_TRUE(checked->field().present());
    EXPECT_FALSE(checked->coupling().present());
    ASSERT_TRUE(unchecked->field().present());
    EXPECT_FALSE(unchecked->coupling().present());
    EXPECT_TRUE(sameField(checked->field().get(), unchecked->field().get()));
    // ... and the comparison does see a single changed value deep down
    const EditedDocument changed("toy.xml", "r*g*vval", "r*g*vval*2");
    // The module parsed here is a temporary, but it lives until the end of the full expression, so
    // the reference to its field stays valid during the comparison.
    EXPECT_FALSE(sameField(checked->field().get(), parse(changed.path(), validate)->field().get()));
}

TEST(ModuleDocument, UpperLevelsOfAField)
{
    const auto doc = parse(dataDir + "/toy.xml", validate);
    // Only a reference into the tree; doc has to stay alive while it is used.
    const XMLModule::field& field = doc->field().get();

    const XMLModule::general_field& general = field.general_field();
    EXPECT_EQ(general.id(), "toy");
    EXPECT_EQ(general.name(), "Toy field");
    // XML requires the ampersand to be escaped in the file; the tree holds the decoded character.
    EXPECT_EQ(general.description(), "Diffusion of a toy quantity & a source.");
    // get() may be called only on an optional that is present, hence ASSERT before it. The same
    // pattern recurs throughout the tests.
    ASSERT_TRUE(general.deformed_shape().present());
    EXPECT_EQ(general.deformed_shape().get(), 1);

    const auto& analyses = general.analyses().analysis();
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[0].type(), "steadystate");
    // solutions is a 64-bit integer
    EXPECT_EQ(analyses[1].solutions(), 9000000000LL);
    EXPECT_FALSE(analyses[1].field_config().present());

    // field_item carries no namespace; its texts are kept verbatim
    const auto& items = analyses[0].field_config().get().field_item();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].field_key(), "AdaptivityTolerance");
    EXPECT_EQ(items[1].field_value(), "a||b");

    const auto& spaces = field.spaces().space();
    ASSERT_EQ(spaces.size(), 2u);
    ASSERT_EQ(spaces[1].space_config().size(), 2u);
    // The order adjustment is signed; a negative value must survive the read.
    EXPECT_EQ(spaces[1].space_config()[0].orderadjust(), -1);
    EXPECT_EQ(spaces[1].space_config()[1].type(), "l2");

    ASSERT_TRUE(field.cpp().present());
    EXPECT_EQ(field.cpp().get(), "kept, not read");
}

// The special values come from the schema's own spellings for doubles. NaN equals nothing, itself
// included, so the fourth constant needs isnan instead of a comparison.
TEST(ModuleDocument, ConstantsReadInfinitiesAndNaN)
{
    const auto doc = parse(dataDir + "/toy.xml", validate);
    const auto& constants = doc->field().get().constants().constant();
    ASSERT_EQ(constants.size(), 4u);
    EXPECT_DOUBLE_EQ(constants[0].value(), 8.854e-12);
    EXPECT_EQ(constants[1].value(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(constants[2].value(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(constants[3].value()));
}

TEST(ModuleDocument, MaterialsBoundariesAndForms)
{
    const auto doc = parse(dataDir + "/toy.xml", validate);
    const XMLModule::volume& volume = doc->field().get().volume();

    ASSERT_EQ(volume.quantity().size(), 2u);
    // The underscore in default_ is there because default is a C++ keyword.
    ASSERT_TRUE(volume.quantity()[0].default_().present());
    EXPECT_DOUBLE_EQ(volume.quantity()[0].default_().get(), 1.5);
    EXPECT_FALSE(volume.quantity()[1].default_().present());
    // an is_bool given as 0 is present with the value 0
    ASSERT_TRUE(volume.quantity()[1].is_bool().present());
    EXPECT_EQ(volume.quantity()[1].is_bool().get(), 0);

    const XMLModule::function& function = volume.function()[0];
    // Kept as text, not converted to a number; the coefficient "-1" further down is treated alike.
    // Whoever evaluates them has to convert them.
    EXPECT_EQ(function.interpolation_count().get(), "100");
    ASSERT_EQ(function.function_variant().size(), 2u);
    // A variant without a switch value leaves the optional absent rather than giving an empty
    // string.
    EXPECT_FALSE(function.function_variant()[0].switch_value().present());
    EXPECT_EQ(function.function_variant()[1].switch_value().get(), "fast");

    const XMLModule::matrix_form& laplace = volume.matrix_form()[0];
    // The general flag and the two for the coordinate types are independent attributes. Here
    // symmetric is 1, the planar one is absent and the axisymmetric one is 0; the tree does not
    // derive one from another, so its user must decide which takes precedence.
    EXPECT_EQ(laplace.symmetric().get(), 1);
    EXPECT_FALSE(laplace.symmetric_planar().present());
    EXPECT_EQ(laplace.symmetric_axi().get(), 0);
    EXPECT_EQ(volume.vector_form()[0].condition().get(), "abs(f) > 0");

    const XMLModule::weakform_volume& steady = volume.weakforms_volume().weakform_volume()[0];
    EXPECT_FALSE(steady.couplingtype().present());
    ASSERT_EQ(steady.linearity_option().size(), 2u);
    const XMLModule::vector_form& residual = steady.linearity_option()[1].vector_form()[0];
    EXPECT_EQ(residual.variant().get(), "residual");
    EXPECT_EQ(residual.coefficient().get(), "-1");
    // a reference names its template by id only
    const XMLModule::matrix_form& reference = steady.linearity_option()[1].matrix_form()[0];
    EXPECT_FALSE(reference.i().present() || reference.j().present() ||
                 reference.planar().present() || reference.axi().present() ||
                 reference.symmetric().present());

    const XMLModule::surface& surface = doc->field().get().surface();
    EXPECT_EQ(surface.essential_form()[0].i().get(), 1);
    EXPECT_FALSE(surface.weakforms_surface().group().present());
    const XMLModule::weakform_surface& boundaries =
        surface.weakforms_surface().weakform_surface()[0];
    EXPECT_EQ(boundaries.default_().get(), "toy_value");
    ASSERT_EQ(boundaries.boundary().size(), 2u);
    EXPECT_EQ(boundaries.boundary()[0].quantity()[0].dependence().get(), "time-space");
    // No default is filled in for a missing dependence; an absent attribute is the only sign of
    // it.
    EXPECT_FALSE(boundaries.boundary()[1].quantity()[0].dependence().present());
    EXPECT_EQ(boundaries.boundary()[0].linearity_option()[0].essential_form()[0].id(), "dirichlet");
}

TEST(ModuleDocument, DialogsAndPostProcessing)
{
    const auto doc = parse(dataDir + "/toy.xml", validate);
    const XMLModule::field& field = doc->field().get();

    const auto& guis = field.preprocessor().gui();
    ASSERT_EQ(guis.size(), 2u);
    EXPECT_EQ(guis[0].group()[0].name().get(), "Material");
    // A group without a caption has no name at all, which differs from an empty one.
    EXPECT_FALSE(guis[1].group()[0].name().present());
    const XMLModule::switch_combo& combo = guis[0].group()[0].switch_combo()[0];
    EXPECT_EQ(combo.implicit_option(), "slow");
    // A combo holds exactly one option besides the implicit one, so this is a single child and not
    // a list. What happens to a second one is tested in SecondCopyEndsTheChildren.
    EXPECT_EQ(combo.switch_option().id(), "fast");

    const XMLModule::postprocessor& post = field.postprocessor();
    const auto& variables = post.localvariables().localvariable();
    ASSERT_EQ(variables.size(), 2u);
    // Markup in this text has to be escaped in the file; the tree returns it decoded.
    EXPECT_EQ(variables[1].shortname_html().get(), "<b>G</b>");
    const XMLModule::expression& vector = variables[1].expression()[0];
    EXPECT_EQ(vector.planar_x().get(), "dx1");
    // A vector variable uses the component attributes and leaves the scalar ones absent.
    EXPECT_FALSE(vector.planar().present() || vector.axi().present() || vector.axi_phi().present());

    EXPECT_EQ(post.view().scalar_view().default_()[0].id(), "toy_u");
    // The vector_view element is there but has no default child: a list can be empty, whereas a
    // missing required element would be an error.
    EXPECT_TRUE(post.view().vector_view().default_().empty());
    // xs:string values are kept verbatim, spaces included
    EXPECT_EQ(post.volumeintegrals().volumeintegral()[0].expression()[0].planar().get(), " 1.0 ");
    // Present with the value 0, so testing only for presence would treat it as switched on.
    EXPECT_EQ(post.volumeintegrals().volumeintegral()[0].eggshell().get(), 0);
    EXPECT_EQ(post.force().expression()[0].planar_z().get(), "0");
    EXPECT_EQ(field.error_calculator().calculator()[0].name(), "L2 norm");
}

TEST(ModuleDocument, CouplingDocument)
{
    const auto doc = parse(dataDir + "/toy-heat.xml", validate);
    // The same root class serves both kinds of document; which optional is present tells them
    // apart.
    ASSERT_TRUE(doc->coupling().present());
    EXPECT_FALSE(doc->field().present());
    const XMLModule::coupling& coupling = doc->coupling().get();
    EXPECT_EQ(coupling.general_coupling().id(), "toy-heat");
    EXPECT_EQ(coupling.general_coupling().modules().source().id(), "toy");
    EXPECT_EQ(coupling.general_coupling().modules().target().id(), "heat");
    // The constants element itself is read, just without any children.
    EXPECT_TRUE(coupling.constants().constant().empty());
    const auto& sets = coupling.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].couplingtype().get(), "hard");
    EXPECT_EQ(sets[1].sourceanalysis().get(), "steadystate");
    // A set may come without linearity options, so code using it cannot assume a first one.
    EXPECT_TRUE(sets[1].linearity_option().empty());
}

// Documents that the bindings read partly or refuse. Each case edits the toy field and says
// what a read without validation and a validating read do with it.
enum class Outcome { Reads, Parsing, ExpectedElement, ExpectedAttribute, UnexpectedElement };

// One edit of toy.xml with its outcome in both modes. Both texts empty means the file is left as
// it is; missing stays empty for outcomes that report no name.
struct EditCase {
    const char* name;
    const char* from;
    const char* to;
    Outcome unvalidated;
    Outcome validated;
    const char* missing; // the name an expected-element or -attribute failure reports
};

// Lets GoogleTest print the case by its name. The instantiation below gives no name generator, so
// the tests are merely numbered and this text shows which case failed.
std::ostream& operator<<(std::ostream& os, const EditCase& c)
{
    return os << c.name;
}

// Holds no state; the edited document is made in the test body.
class ModuleDocumentEdits : public ::testing::TestWithParam<EditCase>
{
};

// Turns the result of a read into a value that can be compared. The two strings are set only for a
// missing or unexpected element or attribute and are left alone otherwise. An exception of another
// kind passes through and fails the test.
Outcome readOutcome(const QString& path, xml_schema::flags flags, std::string& missing,
                    std::string& missingNamespace)
{
    try {
        parse(path, flags);
        return Outcome::Reads;
    } catch (const xml_schema::parsing& e) {
        // A parsing failure without a diagnostic would leave the user without a reason.
        EXPECT_FALSE(e.diagnostics().empty());
        return Outcome::Parsing;
    } catch (const xml_schema::expected_element& e) {
        missing = e.name();
        missingNamespace = e.namespace_();
        return Outcome::ExpectedElement;
    } catch (const xml_schema::expected_attribute& e) {
        missing = e.name();
        missingNamespace = e.namespace_();
        return Outcome::ExpectedAttribute;
    } catch (const xml_schema::unexpected_element& e) {
        // Reports the name that was wanted, not the one found, so that missing means the same for
        // each outcome.
        missing = e.expected_name();
        missingNamespace = e.expected_namespace();
        return Outcome::UnexpectedElement;
    }
}

TEST_P(ModuleDocumentEdits, ReadWithAndWithoutValidation)
{
    const EditCase& c = GetParam();
    // Written once and read in both modes, so a difference in outcome can come only from the
    // flags.
    const EditedDocument doc("toy.xml", c.from, c.to);

    for (const bool validating : {false, true}) {
        SCOPED_TRACE(validating ? "validating" : "not validating");
        std::string missing, missingNamespace;
        const Outcome expected = validating ? c.validated : c.unvalidated;
        EXPECT_EQ(readOutcome(doc.path(), validating ? validate : dontValidate, missing,
                              missingNamespace),
                  expected);
        // Elements of these documents are qualified, so the name is reported together with the
        // namespace XMLModule.
        if (expected == Outcome::ExpectedElement || expected == Outcome::UnexpectedElement) {
            EXPECT_EQ(missing, c.missing);
            EXPECT_EQ(missingNamespace, "XMLModule");
        }
        // Attributes carry no namespace, hence the empty string. That is also why module:id does
        // not count as id in one of the cases.
        if (expected == Outcome::ExpectedAttribute) {
            EXPECT_EQ(missing, c.missing);
            EXPECT_EQ(missingNamespace, "");
        }
    }
}

// Each real edit is refused by a validating read; the unvalidated column shows how much slips
// through without one. The patterns for postprocessor and general_field match the opening and the
// closing tag, so the document stays well-formed and only the element's name is wrong. An INF
// default is a readable double that the schema forbids, an unknown attribute is ignored, and a
// missing schema does not matter when it is not used.
INSTANTIATE_TEST_SUITE_P(
    Documents, ModuleDocumentEdits,
    ::testing::Values(
        EditCase{"unchanged", "", "", Outcome::Reads, Outcome::Reads, ""},
        EditCase{"not_well_formed", "</module:field>", "</module:feld>", Outcome::Parsing,
                 Outcome::Parsing, ""},
        EditCase{"missing_postprocessor", "module:postprocessor>", "module:postprocessing>",
                 Outcome::ExpectedElement, Outcome::Parsing, "postprocessor"},
        EditCase{"unqualified_general_field", "module:general_field", "general_field",
                 Outcome::ExpectedElement, Outcome::Parsing, "general_field"},
        EditCase{"weakform_volume_without_equation", "equation=\"-\\div(\\lambda \\grad u) = f\"",
                 "", Outcome::ExpectedAttribute, Outcome::Parsing, "equation"},
        EditCase{"analysis_without_solutions", "name=\"Transient\" solutions=\"9000000000\"",
                 "name=\"Transient\"", Outcome::ExpectedAttribute, Outcome::Parsing, "solutions"},
        EditCase{"attribute_in_a_namespace_is_absent", "<module:constant id=\"EPS0\"",
                 "<module:constant module:id=\"EPS0\"", Outcome::ExpectedAttribute,
                 Outcome::Parsing, "id"},
        EditCase{"switch_combo_without_option", "<module:switch_option id=\"fast\" name=\"Fast\"/>",
                 "", Outcome::ExpectedElement, Outcome::Parsing, "switch_option"},
        EditCase{"quantity_default_INF", "shortname=\"lambda\" default=\"1.5\"",
                 "shortname=\"lambda\" default=\"INF\"", Outcome::Reads, Outcome::Parsing, ""},
        EditCase{"extra_attribute", "<module:constant id=\"EPS0\"",
                 "<module:constant comment=\"vacuum\" id=\"EPS0\"", Outcome::Reads,
                 Outcome::Parsing, ""},
        EditCase{"schema_not_found", "module_xml.xsd", "no_such_schema.xsd", Outcome::Reads,
                 Outcome::Parsing, ""}));

TEST(ModuleDocument, RootOutsideTheNamespaceIsUnexpected)
{
    // How the root's opening and closing tags look, and the namespace the exception must report
    // for it.
    struct Root {
        const char* open;
        const char* close;
        const char* namespace_;
    };
    // The first root loses its prefix and so has no namespace. The second keeps the prefix but
    // binds it to XMLOther, which shows that the namespace counts and not the prefix.
    for (const Root& root :
         {Root{"<module:module xmlns:module=\"XMLModule\"", "</module:module>", ""},
          Root{"<module:module xmlns:module=\"XMLOther\" xmlns:m=\"XMLModule\"", "</module:module>",
               "XMLOther"}}) {
        EditedDocument doc("toy.xml");
        doc.replace("<module:module xmlns:module=\"XMLModule\"", root.open);
        // The prefix is removed from both tags to keep the document well-formed. Its declaration
        // stays in the root, so the elements inside still resolve. The space in the pattern limits
        // it to the root's opening tag.
        if (root.namespace_[0] == '\0')
            doc.replace("<module:module ", "<module ").replace("</module:module>", "</module>");
        try {
            parse(doc.path(), dontValidate);
            // Reached only when parse() does not throw.
            ADD_FAILURE() << "a root outside XMLModule was read";
        } catch (const xml_schema::unexpected_element& e) {
            EXPECT_EQ(e.encountered_name(), "module");
            EXPECT_EQ(e.encountered_namespace(), root.namespace_);
            EXPECT_EQ(e.expected_name(), "module");
            EXPECT_EQ(e.expected_namespace(), "XMLModule");
        }
        // With validation the schema check objects first, so the failure is a parsing error and
        // not an unexpected element.
        EXPECT_THROW(parse(doc.path(), validate), xml_schema::parsing);
    }
}

TEST(ModuleDocument, QualifiedFieldItemEndsItsConfig)
{
    // Read without validation the qualified item and every item after it are dropped silently.
    const EditedDocument doc("toy.xml", "<field_item field_key=\"AdaptivityTolerance\"",
                             "<module:field_item field_key=\"AdaptivityTolerance\"");
    const auto tree = parse(doc.path(), dontValidate);
    const auto& analysis = tree->field().get().general_field().analyses().analysis()[0];
    // The configuration still counts as present although its items are gone, so presence alone
    // does not show that it was read completely.
    ASSERT_TRUE(analysis.field_config().present());
    // The unedited file has two items here. The qualified one comes first, so the second is lost
    // with it.
    EXPECT_TRUE(analysis.field_config().get().field_item().empty());
    EXPECT_THROW(parse(doc.path(), validate), xml_schema::parsing);
}

TEST(ModuleDocument, SecondCopyEndsTheChildren)
{
    // A second switch option ends the combo's children; a validating read refuses it.
    const EditedDocument combo("toy.xml", "<module:switch_option id=\"fast\" name=\"Fast\"/>",
                               "<module:switch_option id=\"fast\" name=\"Fast\"/>"
                               "<module:switch_option id=\"slow\" name=\"Slow\"/>");
    const auto tree = parse(combo.path(), dontValidate);
    const auto& group = tree->field().get().preprocessor().gui()[0].group()[0];
    // The first option is kept; the second neither replaces it nor raises an error.
    EXPECT_EQ(group.switch_combo()[0].switch_option().id(), "fast");
    EXPECT_THROW(parse(combo.path(), validate), xml_schema::parsing);

    // Children out of schema order are accepted without validation.
    EditedDocument reordered("toy.xml", "<module:cpp>kept, not read</module:cpp>", "");
    // The original cpp element was removed by the edit above, so the field holds exactly one, now
    // ahead of general_field.
    reordered.replace("<module:field>", "<module:field><module:cpp>first</module:cpp>");
    const auto early = parse(reordered.path(), dontValidate);
    EXPECT_EQ(early->field().get().cpp().get(), "first");
    EXPECT_EQ(early->field().get().general_field().id(), "toy");
    EXPECT_THROW(parse(reordered.path(), validate), xml_schema::parsing);
}

TEST(ModuleDocument, RootWithBothFieldAndCouplingHoldsBoth)
{
    // Cuts out what lies between the coupling tags: the first section() takes the text after the
    // opening tag, the second the text before the closing one. The fragment's module prefix is
    // resolved by the root of toy.xml, into which it is inserted.
    const QString coupling = readText(dataDir + "/toy-heat.xml")
                                 .section("<module:coupling>", 1)
                                 .section("</module:coupling>", 0, 0);
    const EditedDocument doc("toy.xml", "</module:field>",
                             "</module:field><module:coupling>" + coupling + "</module:coupling>");
    const auto tree = parse(doc.path(), dontValidate);
    // Without validation nothing enforces the choice between the two, so code that reads this way
    // cannot conclude from a present field that there is no coupling.
    EXPECT_TRUE(tree->field().present());
    ASSERT_TRUE(tree->coupling().present());
    EXPECT_EQ(tree->coupling().get().general_coupling().id(), "toy-heat");
    EXPECT_THROW(parse(doc.path(), validate), xml_schema::parsing);
}

// Copies are deep: every object records its parent in the copy, and nothing is shared.
TEST(ModuleTree, CopyIsDeepAndIndependent)
{
    auto source = parse(dataDir + "/toy.xml", validate);
    // Copies only the field out of its module. The copy is a root of its own, hence the null
    // container below, while its children point to the copy and not to the source.
    const XMLModule::field copy(source->field().get());
    EXPECT_TRUE(sameField(copy, source->field().get()));
    EXPECT_EQ(copy._container(), nullptr);
    EXPECT_EQ(copy.general_field()._container(), &copy);
    const XMLModule::volume& volume = copy.volume();
    EXPECT_EQ(volume.weakforms_volume()._container(), &volume);
    EXPECT_EQ(volume.matrix_form()[0]._container(), &volume);
    // Absent optionals and empty lists have to stay so in the copy.
    EXPECT_FALSE(copy.postprocessor().localvariables().localvariable()[0].format().present());
    EXPECT_TRUE(std::isnan(copy.constants().constant()[3].value()));
    EXPECT_TRUE(copy.postprocessor().view().vector_view().default_().empty());

    // Frees the source tree. The reads below would touch released memory if the copy still shared
    // any part with it.
    source.reset();
    EXPECT_EQ(copy.general_field().name(), "Toy field");
    EXPECT_EQ(copy.surface().weakforms_surface().weakform_surface()[0].boundary()[1].id(),
              "toy_flux");
}

TEST(ModuleTree, CloneThroughTheBaseKeepsTheClass)
{
    const auto doc = parse(dataDir + "/toy.xml", validate);
    // Only the base class is visible from here, so _clone() has to find the real class by itself.
    const xml_schema::type& base = doc->field().get().volume();
    // _clone() returns a raw pointer that the caller owns; the unique_ptr takes it over at once.
    std::unique_ptr<xml_schema::type> clone(base._clone());
    // Gives null if the clone were only a base object, which is why the next line has to be an
    // ASSERT.
    const auto* volume = dynamic_cast<const XMLModule::volume*>(clone.get());
    ASSERT_NE(volume, nullptr);
    // The generated comparison is sufficient here: the NaN constant belongs to the field and not
    // to its volume.
    EXPECT_TRUE(*volume == doc->field().get().volume());
    // Like a copy, a clone starts without a parent, even though its source sits inside a field.
    EXPECT_EQ(volume->_container(), nullptr);

    // a module with neither field nor coupling is a valid object
    const XMLModule::module empty;
    // Code given a module has to allow for neither being present, not just for one or the other.
    EXPECT_FALSE(empty.field().present() || empty.coupling().present());
}

} // namespace
