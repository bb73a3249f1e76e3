/*
 * Stores a constant field as a small XML or BSON document holding an exactness marker, the
 * component count and the constants. Each writer rejects a null filename, builds its document in
 * memory and only then touches the file. Failures of the XML library and BSON file errors are
 * turned into the save failure that callers expect.
 */
#include "function/constant_solution_writer.h"

#include "api2d.h"
#include "bson_builder.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "solution_v2d_xml.h"

#include <bson/bson.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace Vosmek::Vosmek2D
{

void ConstantSolutionWriter::save_xml(const char* filename, const double* values, int components)
{
    if (filename == nullptr)
        throw Exceptions::NullException(1);
    try {
        XMLSolution::solution document(components, /* nel = */ 0, /* nc = */ 0, /* exact = */ 1,
                                       /* exactC = */ 0);
        document.exactCXR(values[0]);
        // The y-constant is read only for two components, so a scalar caller may pass an array of
        // one value.
        if (components == 2)
            document.exactCYR(values[1]);

        xml_schema::namespace_infomap namespaces;
        namespaces["solution"].name = "XMLSolution";
        namespaces["solution"].schema =
            Api2DTable.get_text_param_value(XmlSchemasDirectory) + "/solution_v2d_xml.xsd";

        // Serialise to memory first, so that a failure leaves no half-written file behind.
        std::ostringstream text;
        XMLSolution::solution_(text, document, namespaces, "UTF-8",
                               xml_schema::flags::dont_pretty_print);
        std::ofstream out(filename, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Exceptions::SolutionSaveFailureException("Cannot open '%s' for writing.",
                                                           filename);
        out << text.str();
        // Closing flushes the buffered text, so some write errors, such as a full disk, may show
        // only now; the stream is therefore tested after the close.
        out.close();
        if (!out)
            throw Exceptions::SolutionSaveFailureException("Cannot write '%s'.", filename);
    } catch (const xml_schema::exception& e) {
        std::ostringstream what;
        what << e;
        // The library's text goes in as an argument, not as the format, so a percent sign in it is
        // not taken for a placeholder.
        throw Exceptions::SolutionSaveFailureException("%s", what.str().c_str());
    }
}

void ConstantSolutionWriter::save_bson(const char* filename, const double* values, int components)
{
    if (filename == nullptr)
        throw Exceptions::NullException(1);
    // Released on every path out of this function.
    struct Document {
        Document() { bson_init(&value); }
        ~Document() { bson_destroy(&value); }
        bson_t value;
    } owned;
    bson_t& document = owned.value;

    BsonBuilder::append_bool(&document, "exact", true);
    BsonBuilder::append_bool(&document, "complex", false);
    // The array has four entries whatever the count: a scalar 2.5 is stored as {2.5, 0, 0, 0} and
    // a vector (1, 2) as {1, 2, 0, 0}.
    std::vector<double> stored = {values[0], components == 2 ? values[1] : 0.0, 0.0, 0.0};
    BsonBuilder::append_double_array(&document, "values", "c", stored);
    BsonBuilder::append_int(&document, "components_count", components);

    try {
        BsonFile::write(filename, &document);
    } catch (const Exceptions::IOException&) {
        throw Exceptions::SolutionSaveFailureException("Cannot write '%s'.", filename);
    }
}

} // namespace Vosmek::Vosmek2D
