/*
 * Checks the text parameters of Api2D: their defaults, values set by a caller and the error for an
 * unknown number. The tests set values on local objects only and merely read the shared
 * Api2DTable, so none depends on another having run.
 */
#include "api2d.h"
#include "common/exceptions.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

using Vosmek::Exceptions::Exception;
using Vosmek::Vosmek2D::Api2D;
using Vosmek::Vosmek2D::Api2DTable;

namespace
{

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the ending, and compare throws for a start beyond the text.
bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The defaults lie in the data folder beside the engine library (bin/../share/zarvo2d), never in
// the source tree, so that a moved or installed tree finds its own files.
TEST(Api2D, DefaultsPointIntoTheDataFolder)
{
    Api2D api;
    std::string schemas = api.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory);
    EXPECT_TRUE(ends_with(schemas, "/share/zarvo2d/resources/xsd")) << schemas;
    EXPECT_EQ(schemas.find("/../"), std::string::npos) << schemas;
    // The schema names bring their own slash because the directory value ends without one.
    for (const char* schema :
         {"/mesh_v2d_xml.xsd", "/subdomains_v2d_xml.xsd", "/solution_v2d_xml.xsd"})
        EXPECT_TRUE(std::ifstream(schemas + schema).good()) << schemas + schema;

    std::string forms = api.get_text_param_value(Vosmek::Vosmek2D::PrecalculatedFormsDirectory);
    EXPECT_TRUE(ends_with(forms, "/share/zarvo2d/resources/precalculated/")) << forms;

    EXPECT_EQ(Api2DTable.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory), schemas);
}

TEST(Api2D, UserValuesAndCopies)
{
    Api2D api;
    api.set_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory, "/data/resources/xsd");
    // Copied between the two set calls, so a copy that shared its values with the original would
    // show "/elsewhere".
    Api2D copy(api);
    api.set_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory, "/elsewhere");
    EXPECT_EQ(api.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory), "/elsewhere");
    EXPECT_EQ(copy.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory),
              "/data/resources/xsd");
}

TEST(Api2D, UnknownParameterFailsOnGetAndSet)
{
    Api2D api;
    try {
        api.get_text_param_value(9);
        // ADD_FAILURE does not leave the test as FAIL would, so the set check below still runs.
        ADD_FAILURE() << "get";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Wrong Vosmek::Api parameter name:9");
    }
    try {
        api.set_text_param_value(2, "x");
        ADD_FAILURE() << "set";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Wrong Vosmek::Api parameter name:2");
    }
}

} // namespace
