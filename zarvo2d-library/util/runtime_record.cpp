/*
 * Converts between the store's Entry values and the tree of the run-time record, and saves and
 * loads that tree. elementData and entry are counterparts: a field added to one needs its match in
 * the other, or it is lost between runs. File names are stored as given and reduced to plain names
 * on reading, so the content of the record cannot lead out of the cache directory. Binding
 * exceptions end here as a line on standard error and a false result.
 */
#include "util/runtime_record.h"

#include "structure_xml.h"
#include "util/global.h"
#include "util/xml_document.h"

#include <QDir>
#include <iostream>

namespace RunTimeRecord
{

namespace
{

// toStdString and fromStdString both use UTF-8, so names with letters outside ASCII survive the
// round trip through the record.
std::string utf8(const QString& text)
{
    return text.toStdString();
}
QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A name from the record names a file of the cache directory and nothing else: whatever folder
// part it carries is dropped, and "." and ".." name nothing.
QString plainFileName(const std::string& name)
{
    // Backslashes become slashes first, so that one cut at the last separator serves both styles:
    // "..\run\a.msh" gives "a.msh". A name that ends in a separator gives an empty string, as ".."
    // does.
    QString plain = text(name);
    plain.replace('\\', '/');
    plain = plain.section('/', -1);
    return (plain == "." || plain == "..") ? QString() : plain;
}

XMLStructure::element_data elementData(const Entry& entry)
{
    using namespace XMLStructure;
    files fileList;
    // The index is written as the file's number, but entry() goes by document order and does not
    // look at it, so the component order rests on the order of these elements.
    for (int i = 0; i < entry.files.size(); i++)
        fileList.file().push_back(file(i, utf8(entry.files[i].mesh), utf8(entry.files[i].space),
                                       utf8(entry.files[i].solution)));
    newton_residuals residuals;
    for (double value : entry.newtonResiduals)
        residuals.residual().push_back(residual(static_cast<float>(value)));
    newton_damping_coefficients damping;
    for (double value : entry.newtonDampingCoefficients)
        damping.damping_coefficient().push_back(damping_coefficient(static_cast<float>(value)));

    // The required parts go through the constructor; the optional numbers are set afterwards and
    // are always written, even when 0.
    element_data data(fileList, residuals, damping, utf8(entry.fieldId), entry.timeStep,
                      entry.adaptivityStep, utf8(solutionTypeToStringKey(entry.solutionType)));
    data.time_step_length(entry.timeStepLength);
    data.adaptivity_error(entry.adaptivityError);
    data.dofs(entry.dofs);
    data.jacobian_calculations(entry.jacobianCalculations);
    return data;
}

Entry entry(const XMLStructure::element_data& data)
{
    Entry result;
    result.fieldId = text(data.field_id());
    result.timeStep = static_cast<int>(data.time_step());
    result.adaptivityStep = static_cast<int>(data.adaptivity_step());
    // Reads the key that solutionTypeToStringKey produced in elementData; the two functions must
    // stay inverse to each other for a solution to be found again under its type.
    result.solutionType = solutionTypeFromStringKey(text(data.solution_type()));
    // An optional number has to be tested with present() before it is dereferenced. A missing
    // value and a stored 0 give the same entry.
    result.timeStepLength = data.time_step_length().present() ? *data.time_step_length() : 0.0;
    result.adaptivityError = data.adaptivity_error().present() ? *data.adaptivity_error() : 0.0;
    result.dofs = data.dofs().present() ? *data.dofs() : 0;
    result.jacobianCalculations =
        data.jacobian_calculations().present() ? *data.jacobian_calculations() : 0;
    for (const XMLStructure::file& f : data.files().file())
        result.files.append({plainFileName(f.mesh_filename()), plainFileName(f.space_filename()),
                             plainFileName(f.solution_filename())});
    for (const XMLStructure::residual& r : data.newton_residuals().residual())
        result.newtonResiduals.append(r.value());
    for (const XMLStructure::damping_coefficient& d :
         data.newton_damping_coefficients().damping_coefficient())
        result.newtonDampingCoefficients.append(d.value());
    return result;
}

} // namespace

QString fileName(const QString& cacheDirectory)
{
    return QString("%1/runtime.xml").arg(cacheDirectory);
}

bool write(const QString& fileName, const QList<Entry>& entries)
{
    // The complete tree is built in memory first, so the file is replaced once for the whole list
    // rather than entry by entry.
    XMLStructure::structure record;
    for (const Entry& entry : entries)
        record.element_data().push_back(elementData(entry));
    try {
        // Failure arrives in two ways: a false result when the file cannot be written, which is
        // reported here with its path, and an exception when the tree cannot be serialized. Both
        // end in false for the caller.
        const bool written = XmlDocument::write(
            &XMLStructure::structure_, fileName, record,
            XmlDocument::namespaceMap("structure", "XMLStructure",
                                      XmlDocument::schemaLocation("structure_xml.xsd")),
            XmlDocument::Durability::Scratch);
        if (!written)
            std::cerr << "File '" << utf8(QDir::toNativeSeparators(fileName))
                      << "' cannot be written." << std::endl;
        return written;
    } catch (const xsd::cxx::tree::exception<char>& e) {
        std::cerr << e << std::endl;
        return false;
    }
}

bool read(const QString& fileName, QList<Entry>* entries)
{
    try {
        // The whole file is parsed before the first append, so a failure to read or parse it
        // leaves the caller's list as it was. The list is not cleared: entries already in it stay
        // in front of those read.
        const std::unique_ptr<XMLStructure::structure> record =
            XmlDocument::read(&XMLStructure::structure_, fileName, "structure_xml.xsd");
        for (const XMLStructure::element_data& data : record->element_data())
            entries->append(entry(data));
        return true;
    } catch (const xsd::cxx::tree::exception<char>& e) {
        std::cerr << e << std::endl;
        return false;
    } catch (const ZarvoException& e) {
        // The file could not be read, or exceeds the readers' bounds.
        std::cerr << e.toString().toStdString() << std::endl;
        return false;
    }
}

} // namespace RunTimeRecord
