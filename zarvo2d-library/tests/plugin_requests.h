#pragma once

// What a plug-in's factories create for a request, by the created object's demangled class name
// ("null" for none): the table tests of the physics plug-ins read their answers through this.

#include "mesh/mesh.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"

#include <QPluginLoader>
#include <QSet>
#include <QString>
#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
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

/// The demangled class names of a class table's rows (the golden lists of the table tests).
template <typename Rows> QSet<QString> classNames(const Rows& rows)
{
    QSet<QString> names;
    for (const auto& row : rows)
        names << QString::fromStdString(demangledName(row.type));
    return names;
}

/// The plug-in file loads through QPluginLoader as the main library loads it, with its metadata
/// ("org.kolvy.zarvo2d." and the class name) and the field id of its module.
inline void expectPluginLoads(const QString& file, const QString& className, const QString& fieldId)
{
    QPluginLoader loader(file);
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value("IID").toString(), "org.kolvy.zarvo2d." + className);
    EXPECT_EQ(loader.metaData().value("className").toString(), className);
    auto* plugin = qobject_cast<PluginInterface*>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->fieldId(), fieldId);
    EXPECT_NE(plugin->module(), nullptr);
}
