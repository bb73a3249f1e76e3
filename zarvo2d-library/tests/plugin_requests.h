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

/// The demangled class name of the object, or "null" for none.
template <typename T> std::string classOf(const T* object)
{
    return object ? demangledName(typeid(*object)) : std::string("null");
}

/// The factories of a plug-in by the slot createdClass takes.
namespace Slot
{
enum : int {
    volumeMatrix = 2,
    volumeVector = 3,
    surfaceMatrix = 4,
    surfaceVector = 5,
    /// the essential condition on the mesh
    essential = 6
};
} // namespace Slot

/// The class of what the factory of the plug-in's slot creates for a form of the id with row i
/// and column j (essential conditions: row i, column 0), or "null". The object is deleted.
inline std::string createdClass(PluginInterface& plugin, int slot, const ProblemID& id,
                                const char* form, Marker* marker,
                                const Vosmek::Vosmek2D::MeshSharedPtr& mesh, int i = 1, int j = 1)
{
    FormInfo info(form, i, slot == Slot::essential ? 0 : j);
    auto name = [](auto* object) {
        const std::unique_ptr<std::remove_pointer_t<decltype(object)>> owner(object);
        return classOf(owner.get());
    };
    switch (slot) {
    case Slot::volumeMatrix:
        return name(plugin.matrixFormVol(id, &info, nullptr, marker));
    case Slot::volumeVector:
        return name(plugin.vectorFormVol(id, &info, nullptr, marker));
    case Slot::surfaceMatrix:
        return name(plugin.matrixFormSurf(id, &info, nullptr, marker));
    case Slot::surfaceVector:
        return name(plugin.vectorFormSurf(id, &info, nullptr, marker));
    default:
        return name(plugin.exactSolution(id, &info, mesh));
    }
}
