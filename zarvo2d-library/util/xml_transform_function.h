#pragma once

// The entry of the XSLT module: the conversion of older problem files applies its stylesheets with
// Qt's XML query engine, which the module links, so that the engine's library loads with the
// first conversion rather than with the program.

class QString;

/// The XSLT 2.0 stylesheet applied to the XML file (both local files): the result as text, empty
/// when the transformation fails.
using TransformXmlFunction = QString (*)(const QString& fileName,
                                         const QString& stylesheetFileName);

/// The module's one exported function, resolved by name.
#define ZARVO_TRANSFORM_XML_FUNCTION "zarvo2d_transform_xml"
