#pragma once

#include <map>
#include <string>

namespace Vosmek::Vosmek2D
{

/// Identifiers of the text parameters of the 2-D parameter table.
enum Api2DParameter {
    /// Folder of the XML schemas; readers append "/mesh_v2d_xml.xsd" and the like. By default
    /// resources/xsd of the data folder beside the engine library (<prefix>/share/zarvo2d).
    XmlSchemasDirectory = 0,
    /// Folder of precalculated forms, ending in a separator. By default
    /// resources/precalculated/ of the same data folder; nothing reads it yet.
    PrecalculatedFormsDirectory = 1
};

/// Process-wide parameters of the 2-D engine.
class Api2D
{
public:
    Api2D();
    Api2D(const Api2D& other) = default;
    Api2D& operator=(const Api2D& other) = default;
    ~Api2D() = default;

    /// The user value when set, else the default.
    /// @throws Exceptions::Exception "Wrong Vosmek::Api parameter name:%i" for an unknown id.
    std::string get_text_param_value(int param) const;
    /// Stores a user value.
    /// @throws Exceptions::Exception "Wrong Vosmek::Api parameter name:%i" for an unknown id.
    void set_text_param_value(int param, const std::string& value);

private:
    template <typename T> struct Parameter {
        bool user_set = false;
        T user_value{};
        T default_value{};
    };

    std::map<int, Parameter<int>> integral_parameters;
    std::map<int, Parameter<std::string>> text_parameters;
};

/// The 2-D engine's parameter table.
extern Api2D Api2DTable;

} // namespace Vosmek::Vosmek2D
