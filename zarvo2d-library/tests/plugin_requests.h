#pragma once

// What a plug-in's factories create for a request, by the created object's demangled class name
// ("null" for none): the table tests of the physics plug-ins read their answers through this.

#include "mesh/mesh.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

inline std::string demangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : type.name();
    std::free(name);
    return result;
}

/// The class of what the factory of the plug-in's slot (2 volume matrix, 3 volume vector,
/// 4 surface matrix, 5 surface vector, 6 essential condition on the mesh) creates for a form of
/// the id with row 1 and column 1 (essential conditions: 0), or "null". The object is deleted.
inline std::string createdClass(PluginInterface& plugin, int slot, const ProblemID& id,
                                const char* form, Marker* marker,
                                const Vosmek::Vosmek2D::MeshSharedPtr& mesh)
{
    FormInfo info(form, 1, slot == 6 ? 0 : 1);
    auto name = [](auto* object) {
        const std::unique_ptr<std::remove_pointer_t<decltype(object)>> owner(object);
        return owner ? demangledName(typeid(*owner)) : std::string("null");
    };
    switch (slot) {
    case 2:
        return name(plugin.matrixFormVol(id, &info, nullptr, marker));
    case 3:
        return name(plugin.vectorFormVol(id, &info, nullptr, marker));
    case 4:
        return name(plugin.matrixFormSurf(id, &info, nullptr, marker));
    case 5:
        return name(plugin.vectorFormSurf(id, &info, nullptr, marker));
    default:
        return name(plugin.exactSolution(id, &info, mesh));
    }
}
