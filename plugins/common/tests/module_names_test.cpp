// The names a field takes from its module file (plugins/common/module_names.py, run at configure
// time): the naming rule where a module's ids and short names are irregular, and the stop with
// the module file and the id where the field's code names an id the module file does not define.
#include "util/util.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace
{

/// The module files as the build ships them.
QString modules()
{
    return datadir() + "/resources/modules";
}

struct Generated {
    int exitCode = -1;
    QString header;
    QString error;
};

/// Runs the generator on a module file with one source of the given text.
Generated generate(const QString& module, const QString& source, bool constantTraits = false)
{
    QTemporaryDir dir;
    const QString sourcePath = dir.path() + "/field_code.h";
    QFile file(sourcePath);
    file.open(QIODevice::WriteOnly);
    QTextStream(&file) << source;
    file.close();
    QStringList arguments{ZARVO_MODULE_NAMES_SCRIPT, module, dir.path() + "/names.h"};
    if (constantTraits)
        arguments << "--constant-traits";
    arguments << sourcePath;
    QProcess process;
    process.start(ZARVO_PYTHON3, arguments);
    process.waitForFinished();
    Generated run;
    run.exitCode = process.exitCode();
    run.error = QString::fromUtf8(process.readAllStandardError());
    QFile header(dir.path() + "/names.h");
    if (header.open(QIODevice::ReadOnly))
        run.header = QString::fromUtf8(header.readAll());
    return run;
}

TEST(KitModuleNames, FollowOneRuleWhereTheModuleFilesPrefixesDiffer)
{
    // magnetic: one short name with another prefix ("mu_Brm"), long ids; rf_tm: a boundary value
    // with the id of a volume quantity.
    const Generated magnetic = generate(modules() + "/magnetic.xml", "");
    ASSERT_EQ(magnetic.exitCode, 0) << magnetic.error.toStdString();
    for (const char* line :
         {"inline constexpr char s_Brm[] = \"mu_Brm\";",
          "inline constexpr char q_total_current_real[] = \"magnetic_total_current_real\";",
          "inline constexpr char s_one_over_mu[] = \"ma_one_over_mu\";",
          "inline constexpr char b_surface_current_imag[] = \"magnetic_surface_current_imag\";",
          "inline constexpr char extfunction_source[] = \"magnetic_extfunction\";"})
        EXPECT_TRUE(magnetic.header.contains(line)) << line;
    EXPECT_FALSE(magnetic.header.contains("ConstantQuantity"));

    const Generated tm = generate(modules() + "/rf_tm.xml", "", /* constantTraits = */ true);
    ASSERT_EQ(tm.exitCode, 0) << tm.error.toStdString();
    for (const char* line :
         {"inline constexpr char q_conductivity[] = \"rf_tm_conductivity\";",
          "inline constexpr char b_conductivity[] = \"rf_tm_conductivity\";",
          "using Permittivity = Kit::ConstantQuantity<q_permittivity, s_eps, extfunction_source, "
          "Line, QuantityRule<q_permittivity>>;"})
        EXPECT_TRUE(tm.header.contains(line)) << line;
}

TEST(KitModuleNames, StopWithTheModuleFileAndTheIdTheCodeNames)
{
    const QString module = modules() + "/current.xml";
    struct Case {
        const char* source;
        const char* what;
    };
    for (const Case& c : {
             Case{"Kit::valueOf(m, q_resistivity);", "the volume quantity current_resistivity"},
             Case{"Kit::ValueOf<b_ground>", "the boundary value current_ground"},
             Case{"Quantity<q_conductivity, s_rho, 1>",
                  "a volume quantity or function with the short name cu_rho"},
         }) {
        const Generated run = generate(module, c.source);
        EXPECT_NE(run.exitCode, 0) << c.source;
        EXPECT_TRUE(run.error.contains(module + " does not define " + c.what))
            << c.source << ": " << run.error.toStdString();
        EXPECT_TRUE(run.header.isEmpty()) << c.source;
    }
}

TEST(KitModuleNames, CountOnlyTheNamesTheCodeUses)
{
    // A comment, a format and a constant of the source's own are no uses of the module's ids.
    const Generated run =
        generate(modules() + "/current.xml", "// q_resistivity\n"
                                             "name = \"%s_resistivity_%d\"  # s_rho\n"
                                             "inline constexpr char b_own[] = \"own\";\n"
                                             "use(b_own, q_conductivity, b_potential);\n");
    EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
}

TEST(KitModuleNames, StopOnAModuleFileTheyCannotRead)
{
    QTemporaryDir dir;
    const QString broken = dir.path() + "/broken.xml";
    QFile file(broken);
    file.open(QIODevice::WriteOnly);
    file.write("<module:module xmlns:module=\"XMLModule\"><module:field>");
    file.close();
    for (const QString& module : {broken, dir.path() + "/missing.xml"}) {
        const Generated run = generate(module, "");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.error.contains("Cannot read the names of " + module))
            << run.error.toStdString();
    }
}

} // namespace
