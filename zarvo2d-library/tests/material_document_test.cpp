// Material library files: a byte-stable round trip through the bindings, the table lines that
// count as points, the samples of a function, and the names that may become file names.
#include "app_environment.h"
#include "material_xml.h"
#include "util/material_document.h"
#include "util/xml_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The check is an EXPECT because an ASSERT can only be used in a function returning void. If the
// file does not open, the failure is recorded and the caller goes on with empty bytes.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(MaterialDocument, ARoundTripIsByteStable)
{
    QTemporaryDir dir;
    // The name and the description hold angle brackets, quotes and an ampersand, which must be
    // escaped on writing and come back unchanged.
    XMLMaterial::general general("Steel <S235>");
    general.description("Structural \"steel\" & more");
    XMLMaterial::properties properties;
    XMLMaterial::property property("Thermal conductivity", "<i>&lambda;</i>", "W/m.K", "handbook",
                                   "table", "<i>T</i>", "K");
    property.constant(XMLMaterial::constant(8960.125));
    XMLMaterial::nonlinearity nonlinearity;
    // Blank lines and columns that do not match are kept as they are, since the document stores
    // the raw text. Line breaks inside an attribute survive only as character references; a plain
    // one would be read back as a space.
    nonlinearity.table(XMLMaterial::table("1\n2\n\n4", "10\n\n30\n40"));
    // A negative bound and a very large one check that numbers are written in a form that reads
    // back to the same double.
    nonlinearity.function(
        XMLMaterial::function("def zarvo2d_material(t):\n    return t", -1.5, 1e300));
    property.nonlinearity(nonlinearity);
    properties.property().push_back(property);
    // This property has neither a constant nor a nonlinearity, so the optional elements must also
    // stay absent through the round trip.
    properties.property().push_back(
        XMLMaterial::property("Density", "", "", "", "function", "", ""));
    const XMLMaterial::material material(general, properties);

    const QString first = dir.path() + "/first.mat";
    const QString second = dir.path() + "/second.mat";
    ASSERT_TRUE(MaterialDocument::write(first, material));
    const std::unique_ptr<XMLMaterial::material> read = MaterialDocument::read(first);
    // Equal objects alone would not show a change in formatting or order, so the object read is
    // written again and the two files are compared byte by byte.
    EXPECT_EQ(*read, material);
    ASSERT_TRUE(MaterialDocument::write(second, *read));
    EXPECT_EQ(readAll(first), readAll(second));

    // Two files could agree with each other and both be wrong, so the declaration, the namespace
    // prefix and the schema location are checked separately.
    const QByteArray text = readAll(first);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_TRUE(text.contains("<material:material xmlns:material=\"XMLMaterial\""));
    EXPECT_TRUE(text.contains(XmlDocument::schemaLocation("material_xml.xsd").toUtf8()));
    EXPECT_TRUE(text.contains("<material:properties>"));
}

TEST(MaterialDocument, AMaterialWithoutPropertiesKeepsAnEmptyList)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/empty.mat";
    ASSERT_TRUE(MaterialDocument::write(
        file, XMLMaterial::material(XMLMaterial::general("Empty"), XMLMaterial::properties())));
    const std::unique_ptr<XMLMaterial::material> read = MaterialDocument::read(file);
    EXPECT_TRUE(read->properties().property().empty());
    // A description that was never set must come back as absent, not as an empty text.
    EXPECT_FALSE(read->general().description().present());
}

TEST(MaterialDocument, ChildElementsOutsideTheNamespaceFail)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/wrong.mat";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The root is in the namespace but its children are not, so the required general element
    // counts as missing.
    out.write("<material:material xmlns:material=\"XMLMaterial\"><general name=\"x\"/>"
              "<properties/></material:material>");
    out.close();
    EXPECT_THROW(MaterialDocument::read(file), xsd::cxx::tree::expected_element<char>);

    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Now the root itself lacks the namespace. It is turned down before its children matter, hence
    // the other exception type.
    out.write("<material><general name=\"x\"/><properties/></material>");
    out.close();
    EXPECT_THROW(MaterialDocument::read(file), xsd::cxx::tree::unexpected_element<char>);
}

TEST(MaterialDocument, OnlyCompleteTableLinesArePoints)
{
    struct Case {
        const char* keys;
        const char* values;
        QList<QPointF> points;
    };
    for (const Case& c :
         {Case{"1\n2\n3", "10\n\n30", {QPointF(1, 10), QPointF(3, 30)}},
          Case{"1\n2\n3\n4", "5\n6\n7", {QPointF(1, 5), QPointF(2, 6), QPointF(3, 7)}},
          Case{"a\n2", "3\nb", {QPointF(0, 3), QPointF(2, 0)}}, Case{"", "", {}}})
        EXPECT_EQ(MaterialDocument::tablePoints(c.keys, c.values), c.points) << c.keys;
}

TEST(MaterialDocument, AFunctionIsSampledEvenlyOverItsInterval)
{
    XMLMaterial::property property("p", "", "", "", "function", "", "");
    XMLMaterial::nonlinearity nonlinearity;
    nonlinearity.function(
        XMLMaterial::function("def zarvo2d_material(t):\n    return 2.0 * t + 1.0", 0.0, 100.0));
    property.nonlinearity(nonlinearity);

    const QList<QPointF> points = MaterialDocument::propertyPoints(property, 200);
    // This must stop the test on failure, since first(), last() and the index below need a filled
    // list.
    ASSERT_EQ(points.count(), 200);
    EXPECT_DOUBLE_EQ(points.first().x(), 0.0);
    EXPECT_DOUBLE_EQ(points.last().x(), 100.0);
    // Both ends of the interval are sampled, so 200 points leave 199 steps and the second key is
    // 100/199, about 0.5025.
    EXPECT_NEAR(points[1].x(), 100.0 / 199.0, 1e-12);
    for (const QPointF& point : points)
        // The engine hands the keys to Python with six significant digits.
        EXPECT_NEAR(point.y(), 2.0 * point.x() + 1.0, 1e-5 * (2.0 * point.x() + 1.0));

    // The kind says "function" but no function is stored. The result is an empty list and not an
    // error.
    EXPECT_TRUE(MaterialDocument::propertyPoints(
                    XMLMaterial::property("c", "", "", "", "function", "", ""), 200)
                    .isEmpty());
}

TEST(MaterialDocument, NamesThatCannotBeFileNamesAreRefused)
{
    // A dot is fine inside a name but not at its start, which also rules out "..". Both kinds of
    // slash, line breaks and names of nothing but spaces are refused, while letters outside ASCII
    // are accepted.
    for (const auto& [name, valid] :
         {std::pair{"Steel", true}, std::pair{"a.b", true}, std::pair{"Copper (pure)", true},
          std::pair{"Měď", true}, std::pair{"", false}, std::pair{"   ", false},
          std::pair{"../outside", false}, std::pair{"sub/steel", false},
          std::pair{"back\\slash", false}, std::pair{".hidden", false}, std::pair{"..", false},
          std::pair{"line\nbreak", false}})
        EXPECT_EQ(MaterialDocument::isValidName(QString::fromUtf8(name)), valid) << name;
}

} // namespace
