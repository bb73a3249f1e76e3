#include "api2d.h"

#include "common/exceptions.h"

#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <xercesc/util/PlatformUtils.hpp>

namespace Vosmek::Vosmek2D
{

namespace
{

// The XML runtime must be up while the table is built; it is released again at once, since the
// readers bring it up themselves.
class XmlPlatformScope
{
public:
    XmlPlatformScope()
    {
        try {
            xercesc::XMLPlatformUtils::Initialize();
            initialized = true;
        } catch (...) {
            // The table needs nothing from the runtime; a reader reports the failure later.
        }
    }
    ~XmlPlatformScope()
    {
        if (initialized)
            xercesc::XMLPlatformUtils::Terminate();
    }
    XmlPlatformScope(const XmlPlatformScope&) = delete;
    XmlPlatformScope& operator=(const XmlPlatformScope&) = delete;

private:
    bool initialized = false;
};

std::string with_trailing_separator(const std::string& directory)
{
    std::ostringstream path;
    path << directory;
    if (directory.empty() || (directory.back() != '/' && directory.back() != '\\'))
        path << "/";
    return path.str();
}

// The data folder of the installation this library belongs to: the library lies in <prefix>/bin
// and the data in <prefix>/share/zarvo2d, in the build tree as in an installed one. Empty when
// the library's own file cannot be found.
std::filesystem::path data_directory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&data_directory), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code error;
    std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    if (error)
        library = info.dli_fname;
    return (library.parent_path().parent_path() / "share" / "zarvo2d").lexically_normal();
}

} // namespace

Api2D::Api2D()
{
    XmlPlatformScope xml_platform;
    const std::filesystem::path resources = data_directory() / "resources";
    text_parameters[XmlSchemasDirectory].default_value = (resources / "xsd").string();
    text_parameters[PrecalculatedFormsDirectory].default_value =
        with_trailing_separator((resources / "precalculated").string());
}

std::string Api2D::get_text_param_value(int param) const
{
    auto found = text_parameters.find(param);
    if (found == text_parameters.end())
        throw Exceptions::Exception("Wrong Vosmek::Api parameter name:%i", param);
    return found->second.user_set ? found->second.user_value : found->second.default_value;
}

void Api2D::set_text_param_value(int param, const std::string& value)
{
    auto found = text_parameters.find(param);
    if (found == text_parameters.end())
        throw Exceptions::Exception("Wrong Vosmek::Api parameter name:%i", param);
    found->second.user_value = value;
    found->second.user_set = true;
}

Api2D Api2DTable;

} // namespace Vosmek::Vosmek2D
