// The shipped coupling files and what the coupling plug-ins read of the source and target
// modules by position: every coupling file validates and names its fields, and each slot a
// coupling form reads is the slot of its quantity or function in the shipped module file, listed
// by the weak forms of the analyses the coupling serves (else the slot would hold a placeholder).
#include "current/current_integrands.h"
#include "elasticity/elasticity_slots.h"
#include "heat/heat_slots.h"
#include "magnetic/magnetic_slots.h"
#include "module_xml.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/module.h"
#include "vosmek2d/module_document.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Two independent tests read XML from the data folder through readModuleDocument. The first walks
// the directory listing of coupling files and compares each file name with the ids inside it. The
// second walks a fixed table, turns each module file into id-to-slot maps and compares those with
// the compiled-in slot constants, then searches the module's weak forms for the same id.
const QString folder = QStringLiteral("/resources/couplings/");

TEST(CouplingFiles, EveryShippedFileValidatesAndNamesItsFields)
{
    const QStringList files = QDir(datadir() + folder).entryList({"*.xml"}, QDir::Files);
    // Names the files that must exist, because the loop below would pass without a single check if
    // the listing were empty.
    for (const char* id : {"current-heat", "flow-heat", "heat-elasticity", "magnetic-heat"})
        EXPECT_TRUE(files.contains(QString(id) + ".xml")) << id;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::unique_ptr<XMLModule::module> document = readModuleDocument(
            datadir() + folder + file, /* validate = */ true, ModuleDocumentKind::Coupling);
        // A reference into the tree that document owns, so it must not outlive this iteration.
        const auto& general = document->coupling()->general_coupling();
        const QString id = QString::fromStdString(general.id());
        EXPECT_EQ(id + ".xml", file);
        // The order counts: source "current" and target "heat" give "current-heat", while swapped
        // fields would give "heat-current" and fail.
        EXPECT_EQ(id, QString::fromStdString(general.modules().source().id() + "-" +
                                             general.modules().target().id()));
    }
}

struct Position {
    const char* module;
    const char* id;
    // The index the forms use at compile time, compared with the one derived from the module file.
    int slot;
    /// The analyses whose weak forms must list it.
    QStringList analyses;
};

TEST(CouplingFiles, SlotsReadByPositionAreTheModulesOwn)
{
    // The analysis names must match the text of the weak form's analysistype exactly, since a weak
    // form whose analysis is not in the list is skipped. A row belongs here for each slot a
    // coupling form reads.
    const Position positions[] = {
        {"current", "current_conductivity", Current::cu_gamma, {"steadystate"}},
        {"heat", "heat_density", Heat::he_rho, {"steadystate", "transient"}},
        {"heat", "heat_specific_heat", Heat::he_cp, {"steadystate", "transient"}},
        {"elasticity", "elasticity_young_modulus", Elasticity::st_E, {"steadystate"}},
        {"elasticity", "elasticity_poisson_ratio", Elasticity::st_nu, {"steadystate"}},
        {"elasticity", "elasticity_alpha", Elasticity::st_alpha, {"steadystate"}},
        {"elasticity", "elasticity_temperature_reference", Elasticity::st_Tr, {"steadystate"}},
        {"magnetic", "magnetic_conductivity", Magnetic::ma_gamma, {"steadystate", "harmonic"}},
        {"magnetic", "magnetic_velocity_x", Magnetic::ma_vx, {"steadystate"}},
        {"magnetic", "magnetic_velocity_y", Magnetic::ma_vy, {"steadystate"}},
        {"magnetic", "magnetic_velocity_angular", Magnetic::ma_va, {"steadystate"}},
        {"magnetic", "magnetic_current_density_external_real", Magnetic::ma_Jer, {"harmonic"}},
        {"magnetic", "magnetic_current_density_external_imag", Magnetic::ma_Jei, {"harmonic"}},
        {"magnetic",
         "magnetic_func_current_density_external_real_complete",
         Magnetic::ma_Jer_compl,
         {"steadystate", "harmonic"}},
        {"magnetic",
         "magnetic_func_current_density_external_imag_complete",
         Magnetic::ma_Jei_compl,
         {"harmonic"}},
        {"magnetic",
         "magnetic_func_current_density_is_variable",
         Magnetic::ma_JVariable,
         {"harmonic"}},
    };
    for (const Position& position : positions) {
        SCOPED_TRACE(position.id);
        const std::unique_ptr<XMLModule::module> document =
            readModuleDocument(datadir() + "/resources/modules/" + position.module + ".xml", true,
                               ModuleDocumentKind::Field);
        const XMLModule::field& field = document->field().get();
        QMap<QString, int> quantities, functions;
        QMap<QString, bool> nonlinear;
        // Fills both id-to-slot maps; nonlinear is only needed for the call.
        Module::volumeQuantityProperties(&field, quantities, nonlinear, functions);
        const bool function = functions.contains(position.id);
        // An id found in neither map yields -1, not QMap's default of 0, which would pass for a
        // slot constant of 0.
        EXPECT_EQ(function ? functions.value(position.id) : quantities.value(position.id, -1),
                  position.slot);
        for (const auto& weakForm : field.volume().weakforms_volume().weakform_volume()) {
            if (!position.analyses.contains(QString::fromStdString(weakForm.analysistype())))
                continue;
            // Starts afresh for each weak form, so one that lists the id cannot cover for another
            // that does not.
            bool listed = false;
            for (const auto& quantity : weakForm.quantity())
                listed |= quantity.id() == position.id;
            // The id may name a quantity or a function, so both lists are searched and a hit in
            // either is enough.
            for (const auto& use : weakForm.function_use())
                listed |= use.id() == position.id;
            EXPECT_TRUE(listed) << weakForm.analysistype();
        }
    }
}

} // namespace
