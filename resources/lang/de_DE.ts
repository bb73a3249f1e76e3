<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Zarvo2D</source>
        <translation>Zarvo2D</translation>
    </message>
    <message>
        <source>Vosmek2D</source>
        <translation>Vosmek2D</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>Bibliotheken</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>System Informations</source>
        <translation>Systeminformationen</translation>
    </message>
    <message>
        <source>Check version</source>
        <translation>Version prüfen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zarvo2D %1&lt;/h3&gt;Zarvo2D is a multiphysics application for the solution of partial differential equations, built on the finite element library &lt;a href=&quot;%2&quot;&gt;Vosmek2D&lt;/a&gt;. It uses the higher-order finite element method (hp-FEM) with automatic adaptivity.&lt;br/&gt;&lt;br/&gt;Web page: &lt;a href=&quot;%3&quot;&gt;the help pages installed with the program&lt;/a&gt;&lt;br/&gt;&lt;br/&gt;&lt;b&gt;Authors:&lt;/b&gt;&lt;p&gt;&lt;b&gt;Zarvo2D developers&lt;/b&gt; - programming and design, Zarvo2D project&lt;br/&gt;&lt;b&gt;Vosmek developers&lt;/b&gt; - finite element engine, Zarvo2D project&lt;br/&gt;&lt;b&gt;Physics module authors&lt;/b&gt; - weak forms and modules, Zarvo2D project&lt;br/&gt;&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Zarvo2D %1&lt;/h3&gt;Zarvo2D ist ein Multiphysik-Programm zur Lösung partieller Differentialgleichungen, aufgebaut auf der Finite-Elemente-Bibliothek &lt;a href=&quot;%2&quot;&gt;Vosmek2D&lt;/a&gt;. Es verwendet die Finite-Elemente-Methode höherer Ordnung (hp-FEM) mit automatischer Adaptivität.&lt;br/&gt;&lt;br/&gt;Webseite: &lt;a href=&quot;%3&quot;&gt;die mit dem Programm installierten Hilfeseiten&lt;/a&gt;&lt;br/&gt;&lt;br/&gt;&lt;b&gt;Autoren:&lt;/b&gt;&lt;p&gt;&lt;b&gt;Zarvo2D-Entwickler&lt;/b&gt; - Programmierung und Entwurf, Projekt Zarvo2D&lt;br/&gt;&lt;b&gt;Vosmek-Entwickler&lt;/b&gt; - Finite-Elemente-Kern, Projekt Zarvo2D&lt;br/&gt;&lt;b&gt;Autoren der Physikmodule&lt;/b&gt; - schwache Formulierungen und Module, Projekt Zarvo2D&lt;br/&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Vosmek2D&lt;/h3&gt;Web page: &lt;a href=&quot;%1&quot;&gt;the help pages installed with the program&lt;/a&gt;&lt;br/&gt;&lt;br/&gt;&lt;b&gt;Authors:&lt;/b&gt;&lt;p&gt;&lt;b&gt;Vosmek developers&lt;/b&gt; (hp-FEM engine)&lt;br/&gt;&lt;b&gt;Zarvo2D project&lt;/b&gt; (adaptivity and solvers)&lt;br/&gt;&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Vosmek2D&lt;/h3&gt;Webseite: &lt;a href=&quot;%1&quot;&gt;die mit dem Programm installierten Hilfeseiten&lt;/a&gt;&lt;br/&gt;&lt;br/&gt;&lt;b&gt;Autoren:&lt;/b&gt;&lt;p&gt;&lt;b&gt;Vosmek-Entwickler&lt;/b&gt; (hp-FEM-Kern)&lt;br/&gt;&lt;b&gt;Projekt Zarvo2D&lt;/b&gt; (Adaptivität und Löser)&lt;br/&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>cross-platform application and UI development framework</source>
        <translation>plattformübergreifendes Rahmenwerk für Anwendungen und Bedienoberflächen</translation>
    </message>
    <message>
        <source>Qt plotting widget</source>
        <translation>Diagramm-Widget für Qt</translation>
    </message>
    <message>
        <source>Python Programming Language</source>
        <translation>Programmiersprache Python</translation>
    </message>
    <message>
        <source>a DXF library</source>
        <translation>eine DXF-Bibliothek</translation>
    </message>
    <message>
        <source>a template system for text</source>
        <translation>ein Vorlagensystem für Text</translation>
    </message>
    <message>
        <source>BSON implementation</source>
        <translation>BSON-Implementierung</translation>
    </message>
    <message>
        <source>MAT File I/O Library</source>
        <translation>Bibliothek für MAT-Dateien</translation>
    </message>
    <message>
        <source>2D constrained Delaunay triangulation and meshing</source>
        <translation>Eingeschränkte Delaunay-Triangulierung und Vernetzung in 2D</translation>
    </message>
    <message>
        <source>TrueType processing library</source>
        <translation>Bibliothek für TrueType-Schriften</translation>
    </message>
    <message>
        <source>A three-dimensional finite element mesh generator</source>
        <translation>Ein dreidimensionaler Netzgenerator für finite Elemente</translation>
    </message>
    <message>
        <source>unsymmetric multifrontal sparse LU factorization package</source>
        <translation>unsymmetrische multifrontale dünnbesetzte LU-Zerlegung</translation>
    </message>
    <message>
        <source>A MUltifrontal Massively Parallel sparse direct Solver</source>
        <translation>Ein multifrontaler massiv paralleler direkter Löser für dünnbesetzte Systeme</translation>
    </message>
    <message>
        <source>Direct solver for large sparse systems of linear equations</source>
        <translation>Direkter Löser für große dünnbesetzte lineare Gleichungssysteme</translation>
    </message>
    <message>
        <source>Sparse iterative solvers and preconditioners</source>
        <translation>Dünnbesetzte iterative Löser und Vorkonditionierer</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Libraries&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Bibliotheken&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;License&lt;/h3&gt;Zarvo2D is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 2 of the License, or (at your option) any later version.&lt;br/&gt;&lt;br/&gt;Zarvo2D is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the &lt;a href=&quot;%1&quot;&gt;GNU General Public License&lt;/a&gt; for more details.</source>
        <translation>&lt;h3&gt;Lizenz&lt;/h3&gt;Zarvo2D ist freie Software: Sie können es unter den Bedingungen der GNU General Public License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder in Version 2 der Lizenz oder (nach Ihrer Wahl) in jeder späteren Version.&lt;br/&gt;&lt;br/&gt;Zarvo2D wird in der Hoffnung verbreitet, dass es nützlich ist, aber OHNE JEDE GEWÄHRLEISTUNG; sogar ohne die implizite Gewährleistung der MARKTREIFE oder der EIGNUNG FÜR EINEN BESTIMMTEN ZWECK. Einzelheiten finden Sie in der &lt;a href=&quot;%1&quot;&gt;GNU General Public License&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>OS:</source>
        <translation>Betriebssystem:</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>Prozessor:</translation>
    </message>
    <message>
        <source>Number of threads:</source>
        <translation>Anzahl der Threads:</translation>
    </message>
    <message>
        <source>Memory:</source>
        <translation>Speicher:</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Screen resolution:</source>
        <translation>Bildschirmauflösung:</translation>
    </message>
</context>
<context>
    <name>ChartView</name>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Ctrl+6</source>
        <translation>Ctrl+6</translation>
    </message>
</context>
<context>
    <name>ChartWidget</name>
    <message>
        <source>Field:</source>
        <translation>Feld:</translation>
    </message>
    <message>
        <source>Variable:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Component:</source>
        <translation>Komponente:</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>Punkte:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Horizontal axis</source>
        <translation>Horizontale Achse</translation>
    </message>
    <message>
        <source>Points and time step</source>
        <translation>Punkte und Zeitschritt</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Line preview</source>
        <translation>Vorschau der Linie</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Skalar</translation>
    </message>
    <message>
        <source>Magnitude</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Length (m)</source>
        <translation>Länge (m)</translation>
    </message>
    <message>
        <source>time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Export data to file</source>
        <translation>Daten in Datei exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>PNG-Dateien (*.png)</translation>
    </message>
</context>
<context>
    <name>CheckVersion</name>
    <message>
        <source>&lt;b&gt;New version available.&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Actual version: %1&lt;br/&gt;New version: %2&lt;br/&gt;&lt;br/&gt;</source>
        <translation>&lt;b&gt;Neue Version verfügbar.&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Aktuelle Version: %1&lt;br/&gt;Neue Version: %2&lt;br/&gt;&lt;br/&gt;</translation>
    </message>
    <message>
        <source>URL: </source>
        <translation>Adresse: </translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Neue Version</translation>
    </message>
    <message>
        <source>You are using actual version.</source>
        <translation>Sie verwenden die aktuelle Version.</translation>
    </message>
    <message>
        <source>No version service is set up (setting &quot;%1&quot;), so nothing was asked.</source>
        <translation>Es ist kein Versionsdienst eingerichtet (Einstellung &quot;%1&quot;), daher wurde nichts abgefragt.</translation>
    </message>
    <message>
        <source>The version service &quot;%1&quot; is refused: only https addresses are asked.</source>
        <translation>Der Versionsdienst &quot;%1&quot; wird abgelehnt: nur https-Adressen werden abgefragt.</translation>
    </message>
    <message>
        <source>The version service gave no version number.</source>
        <translation>Der Versionsdienst hat keine Versionsnummer geliefert.</translation>
    </message>
    <message>
        <source>The version service could not be reached: %1</source>
        <translation>Der Versionsdienst war nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>Check version</source>
        <translation>Version prüfen</translation>
    </message>
    <message>
        <source>This is version %1.</source>
        <translation>Dies ist Version %1.</translation>
    </message>
</context>
<context>
    <name>ConfigComputerDialog</name>
    <message>
        <source>&apos;%1&apos; does not exist.</source>
        <translation>&apos;%1&apos; gibt es nicht.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a program that can be run.</source>
        <translation>&apos;%1&apos; ist kein ausführbares Programm.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>UI:</source>
        <translation>Oberfläche:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Show value result in line edit input</source>
        <translation>Ergebnis des Werts im Eingabefeld anzeigen</translation>
    </message>
    <message>
        <source>Print application log to standard output.</source>
        <translation>Protokoll des Programms auf die Standardausgabe schreiben.</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Gitter anzeigen</translation>
    </message>
    <message>
        <source>Show axes</source>
        <translation>Achsen anzeigen</translation>
    </message>
    <message>
        <source>Show rulers</source>
        <translation>Lineale anzeigen</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Gitter</translation>
    </message>
    <message>
        <source>Rulers:</source>
        <translation>Lineale:</translation>
    </message>
    <message>
        <source>Postprocessor:</source>
        <translation>Postprozessor:</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Schriften</translation>
    </message>
    <message>
        <source>Number of threads:</source>
        <translation>Anzahl der Threads:</translation>
    </message>
    <message>
        <source>Number of cache slots:</source>
        <translation>Anzahl der Cache-Plätze:</translation>
    </message>
    <message>
        <source>Save matrix and RHS</source>
        <translation>Matrix und rechte Seite speichern</translation>
    </message>
    <message>
        <source>Matrix format</source>
        <translation>Matrixformat</translation>
    </message>
    <message>
        <source>Development</source>
        <translation>Entwicklung</translation>
    </message>
    <message>
        <source>Language change</source>
        <translation>Sprachwechsel</translation>
    </message>
    <message>
        <source>Interface language has been changed. You must restart the application.</source>
        <translation>Die Sprache der Oberfläche wurde geändert. Sie müssen das Programm neu starten.</translation>
    </message>
    <message>
        <source>found on the search path</source>
        <translation>im Suchpfad gefunden</translation>
    </message>
    <message>
        <source>Triangle:</source>
        <translation>Triangle:</translation>
    </message>
    <message>
        <source>Gmsh:</source>
        <translation>Gmsh:</translation>
    </message>
    <message>
        <source>Mesh generators</source>
        <translation>Netzgeneratoren</translation>
    </message>
</context>
<context>
    <name>CoordinateValues</name>
    <message>
        <source>Value &apos;%1&apos; cannot be evaluated at the point (%2, %3)%4. %5</source>
        <translation>Der Wert &apos;%1&apos; kann im Punkt (%2, %3)%4 nicht ausgewertet werden. %5</translation>
    </message>
    <message>
        <source>Value &apos;%1&apos; gives %2 at the point (%3, %4)%5, which is not a finite number.</source>
        <translation>Der Wert &apos;%1&apos; ergibt im Punkt (%3, %4)%5 %2, keine endliche Zahl.</translation>
    </message>
</context>
<context>
    <name>CouplingInfo</name>
    <message>
        <source>Losses of the currents of the magnetic field as a volume heat source.</source>
        <translation>Die Verluste der Ströme des magnetischen Feldes als Volumenwärmequelle.</translation>
    </message>
    <message>
        <source>Induction heating</source>
        <translation>Induktive Erwärmung</translation>
    </message>
    <message>
        <source>The temperature of the heat field as a thermal expansion load of the elasticity field.</source>
        <translation>Die Temperatur des Temperaturfelds als Last der Wärmeausdehnung im Elastizitätsfeld.</translation>
    </message>
    <message>
        <source>Thermal expansion</source>
        <translation>Wärmeausdehnung</translation>
    </message>
    <message>
        <source>The velocity of the flow field carries the heat of the heat field.</source>
        <translation>Die Geschwindigkeit der Strömung trägt die Wärme des Temperaturfelds.</translation>
    </message>
    <message>
        <source>Convection by a flow</source>
        <translation>Konvektion durch eine Strömung</translation>
    </message>
    <message>
        <source>Joule losses of the current field as a volume heat source.</source>
        <translation>Die Joule-Verluste des Strömungsfelds als Volumenwärmequelle.</translation>
    </message>
    <message>
        <source>Current field as a heat source</source>
        <translation>Strömungsfeld als Wärmequelle</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Hard coupling is not available yet, switching to weak coupling</source>
        <translation>Starke Kopplung ist noch nicht verfügbar, es wird auf schwache Kopplung umgeschaltet</translation>
    </message>
    <message>
        <source>Cannot load plugin</source>
        <translation>Plug-in kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Hard coupling of &apos;%1&apos; is not available yet: it is solved as a weak coupling.</source>
        <translation>Starke Kopplung von &apos;%1&apos; ist noch nicht verfügbar: sie wird als schwache Kopplung gelöst.</translation>
    </message>
</context>
<context>
    <name>DataTable</name>
    <message>
        <source>Size doesn&apos;t match (%1 &gt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &gt; %2).</translation>
    </message>
    <message>
        <source>Size doesn&apos;t match (%1 &lt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &lt; %2).</translation>
    </message>
    <message>
        <source>Points must be in ascending order (%1 &lt; %2).</source>
        <translation>Die Punkte müssen aufsteigend geordnet sein (%1 &lt; %2).</translation>
    </message>
</context>
<context>
    <name>DxfFilter</name>
    <message>
        <source>File &apos;%1&apos; holds a segment from (%2, %3) to (%4, %5) of %6 deg. whose nodes, arc centre or radius are no finite numbers.</source>
        <translation>Die Datei &apos;%1&apos; enthält ein Segment von (%2, %3) nach (%4, %5) mit %6 Grad, dessen Knoten, Bogenmittelpunkt oder Radius keine endlichen Zahlen sind.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be opened (%2).</source>
        <translation>Datei &apos;%1&apos; kann nicht geöffnet werden (%2).</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a valid DXF file (line %2).</source>
        <translation>Datei &apos;%1&apos; ist keine gültige DXF-Datei (Zeile %2).</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be saved (%2).</source>
        <translation>Datei &apos;%1&apos; kann nicht gespeichert werden (%2).</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the file was not written completely</source>
        <translation>die Datei wurde nicht vollständig geschrieben</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is too large to be read.</source>
        <translation>Die Datei &apos;%1&apos; ist zu groß zum Lesen.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; expands to more than %2 segments.</source>
        <translation>Die Datei &apos;%1&apos; ergibt mehr als %2 Segmente.</translation>
    </message>
    <message>
        <source>an arc</source>
        <translation>einen Bogen</translation>
    </message>
    <message>
        <source>a circle</source>
        <translation>einen Kreis</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; holds %2 that does not lie in the drawing plane.</source>
        <translation>Datei &apos;%1&apos; enthält %2, der nicht in der Zeichenebene liegt.</translation>
    </message>
    <message>
        <source>a curved polyline segment</source>
        <translation>ein gekrümmtes Polyliniensegment</translation>
    </message>
</context>
<context>
    <name>ExamplesDialog</name>
    <message>
        <source>TM waves</source>
        <translation>TM-Wellen</translation>
    </message>
    <message>
        <source>TE waves</source>
        <translation>TE-Wellen</translation>
    </message>
    <message>
        <source>Structural analysis</source>
        <translation>Strukturmechanik</translation>
    </message>
    <message>
        <source>Richard&apos;s equation</source>
        <translation>Richards-Gleichung</translation>
    </message>
    <message>
        <source>Magnetic field</source>
        <translation>Magnetisches Feld</translation>
    </message>
    <message>
        <source>Incompressible flow</source>
        <translation>Inkompressible Strömung</translation>
    </message>
    <message>
        <source>Heat transfer</source>
        <translation>Wärmeübertragung</translation>
    </message>
    <message>
        <source>Electrostatic field</source>
        <translation>Elektrostatisches Feld</translation>
    </message>
    <message>
        <source>Current field</source>
        <translation>Strömungsfeld</translation>
    </message>
    <message>
        <source>Acoustics</source>
        <translation>Akustik</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not valid Zarvo2D file.</source>
        <translation>Datei &apos;%1&apos; ist keine gültige Zarvo2D-Datei.</translation>
    </message>
    <message>
        <source>Basic information</source>
        <translation>Grundangaben</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Coordinate type:</source>
        <translation>Koordinatentyp:</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Nodes:</source>
        <translation>Knoten:</translation>
    </message>
    <message>
        <source>Edges:</source>
        <translation>Kanten:</translation>
    </message>
    <message>
        <source>Labels:</source>
        <translation>Marken:</translation>
    </message>
    <message>
        <source>Physical fields</source>
        <translation>Physikalische Felder</translation>
    </message>
    <message>
        <source>Analysis:</source>
        <translation>Analyse:</translation>
    </message>
    <message>
        <source>Solver:</source>
        <translation>Löser:</translation>
    </message>
</context>
<context>
    <name>FieldDialog</name>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Delete field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Physical field &apos;%1&apos; will be pernamently deleted. Are you sure?</source>
        <translation>Das physikalische Feld &apos;%1&apos; wird endgültig gelöscht. Sind Sie sicher?</translation>
    </message>
</context>
<context>
    <name>FieldInfo</name>
    <message>
        <source>Field &apos;%1&apos;: %2</source>
        <translation>Feld &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Cannot load plugin</source>
        <translation>Plug-in kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Boundary type %1 not found. Probably using corrupted z2d file or wrong version.</source>
        <translation>Randbedingungstyp %1 nicht gefunden. Vermutlich ist die z2d-Datei beschädigt oder von falscher Version.</translation>
    </message>
</context>
<context>
    <name>FieldSelectDialog</name>
    <message>
        <source>Select field</source>
        <translation>Feld auswählen</translation>
    </message>
</context>
<context>
    <name>FieldWidget</name>
    <message>
        <source>Analysis:</source>
        <translation>Analyse:</translation>
    </message>
    <message>
        <source>Solver:</source>
        <translation>Löser:</translation>
    </message>
    <message>
        <source>Matrix solver:</source>
        <translation>Matrixlöser:</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Number of refinements:</source>
        <translation>Anzahl der Verfeinerungen:</translation>
    </message>
    <message>
        <source>Polynomial order:</source>
        <translation>Polynomgrad:</translation>
    </message>
    <message>
        <source>Space adaptivity:</source>
        <translation>Räumliche Adaptivität:</translation>
    </message>
    <message>
        <source>Mesh parameters</source>
        <translation>Netzparameter</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Space adaptivity</source>
        <translation>Räumliche Adaptivität</translation>
    </message>
    <message>
        <source>Transient analysis</source>
        <translation>Transiente Analyse</translation>
    </message>
    <message>
        <source>Matrix solver</source>
        <translation>Matrixlöser</translation>
    </message>
    <message>
        <source>Partial differential equation</source>
        <translation>Partielle Differentialgleichung</translation>
    </message>
    <message>
        <source>Relative change of solutions (%):</source>
        <translation>Relative Änderung der Lösungen (%):</translation>
    </message>
    <message>
        <source>Residual:</source>
        <translation>Residuum:</translation>
    </message>
    <message>
        <source>Convergence (all selected conditions have to be satisfied)</source>
        <translation>Konvergenz (alle gewählten Bedingungen müssen erfüllt sein)</translation>
    </message>
    <message>
        <source>Damping type:</source>
        <translation>Dämpfungsart:</translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation>Faktor:</translation>
    </message>
    <message>
        <source>Min. residual ratio for factor decrease:</source>
        <translation>Min. Residuenverhältnis zur Verkleinerung des Faktors:</translation>
    </message>
    <message>
        <source>Min. steps for factor increase:</source>
        <translation>Min. Schritte zur Vergrößerung des Faktors:</translation>
    </message>
    <message>
        <source>Damping</source>
        <translation>Dämpfung</translation>
    </message>
    <message>
        <source>Reuse Jacobian if possible</source>
        <translation>Jacobi-Matrix wenn möglich wiederverwenden</translation>
    </message>
    <message>
        <source>Max. residual ratio for Jacobian reuse:</source>
        <translation>Max. Residuenverhältnis für Wiederverwendung der Jacobi-Matrix:</translation>
    </message>
    <message>
        <source>Max. steps with the same Jacobian:</source>
        <translation>Max. Schritte mit derselben Jacobi-Matrix:</translation>
    </message>
    <message>
        <source>Jacobian reuse</source>
        <translation>Wiederverwendung der Jacobi-Matrix</translation>
    </message>
    <message>
        <source>Use Anderson acceleration</source>
        <translation>Anderson-Beschleunigung verwenden</translation>
    </message>
    <message>
        <source>Anderson beta:</source>
        <translation>Anderson-Beta:</translation>
    </message>
    <message>
        <source>Num. of last used iter.:</source>
        <translation>Anzahl der letzten Iterationen:</translation>
    </message>
    <message>
        <source>Newton&apos;s solver</source>
        <translation>Newton-Verfahren</translation>
    </message>
    <message>
        <source>Picard&apos;s solver</source>
        <translation>Picard-Verfahren</translation>
    </message>
    <message>
        <source>Maximum steps:</source>
        <translation>Maximale Schritte:</translation>
    </message>
    <message>
        <source>Tolerance (%):</source>
        <translation>Toleranz (%):</translation>
    </message>
    <message>
        <source>Stopping criterion:</source>
        <translation>Abbruchkriterium:</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Use space refinement for error estimation</source>
        <translation>Räumliche Verfeinerung zur Fehlerschätzung verwenden</translation>
    </message>
    <message>
        <source>Use anisotropic refinements</source>
        <translation>Anisotrope Verfeinerungen verwenden</translation>
    </message>
    <message>
        <source>Use hp reference solution for h and p adaptivity</source>
        <translation>hp-Referenzlösung für h- und p-Adaptivität verwenden</translation>
    </message>
    <message>
        <source>Order increase:</source>
        <translation>Erhöhung der Ordnung:</translation>
    </message>
    <message>
        <source>Error calculator:</source>
        <translation>Fehlerschätzer:</translation>
    </message>
    <message>
        <source>Reference solution</source>
        <translation>Referenzlösung</translation>
    </message>
    <message>
        <source>Steps back in transient:</source>
        <translation>Schritte zurück (transient):</translation>
    </message>
    <message>
        <source>Redone each trans. step:</source>
        <translation>In jedem Zeitschritt neu:</translation>
    </message>
    <message>
        <source>Initial condition:</source>
        <translation>Anfangsbedingung:</translation>
    </message>
    <message>
        <source>Time skip (s):</source>
        <translation>Zeitsprung (s):</translation>
    </message>
    <message>
        <source>Method:</source>
        <translation>Verfahren:</translation>
    </message>
    <message>
        <source>Preconditioner:</source>
        <translation>Vorkonditionierer:</translation>
    </message>
    <message>
        <source>Absolute tolerance:</source>
        <translation>Absolute Toleranz:</translation>
    </message>
    <message>
        <source>Maximum number of iterations:</source>
        <translation>Maximale Anzahl der Iterationen:</translation>
    </message>
    <message>
        <source>Iterative solver</source>
        <translation>Iterativer Löser</translation>
    </message>
</context>
<context>
    <name>FieldsToobar</name>
    <message>
        <source>Add field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Analysis:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Solver:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%3&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Adaptivity:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%2&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Number of ref. / order:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%4 / %5&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Analyse:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Löser:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%3&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Adaptivität:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%2&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Anzahl Verf. / Ordnung:&lt;/b&gt;&lt;/td&gt;&lt;td&gt;%4 / %5&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
</context>
<context>
    <name>FileBrowser</name>
    <message>
        <source>&amp;Create directory</source>
        <translation>&amp;Ordner anlegen</translation>
    </message>
    <message>
        <source>Create &amp;file</source>
        <translation>&amp;Datei anlegen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Create directory</source>
        <translation>Ordner anlegen</translation>
    </message>
    <message>
        <source>Enter directory name</source>
        <translation>Namen des Ordners eingeben</translation>
    </message>
    <message>
        <source>Create file</source>
        <translation>Datei anlegen</translation>
    </message>
    <message>
        <source>Enter file name</source>
        <translation>Namen der Datei eingeben</translation>
    </message>
    <message>
        <source>Rename directory</source>
        <translation>Ordner umbenennen</translation>
    </message>
    <message>
        <source>Directory could not be renamed.</source>
        <translation>Der Ordner konnte nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Rename file</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>File could not be renamed.</source>
        <translation>Die Datei konnte nicht umbenannt werden.</translation>
    </message>
</context>
<context>
    <name>FormScript</name>
    <message>
        <source>More...</source>
        <translation>Mehr...</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Designer</source>
        <translation>Designer</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; doesn&apos;t exists.</source>
        <translation>Datei &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Custom form: %1
</source>
        <translation>Eigenes Formular: %1
</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Zarvo2D form files (*.frm)</source>
        <translation>Zarvo2D-Formulardateien (*.frm)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
</context>
<context>
    <name>GmshMeshReader</name>
    <message>
        <source>not the ASCII mesh format of version 2 (&quot;%1 %2&quot;)</source>
        <translation>nicht das ASCII-Netzformat der Version 2 (&quot;%1 %2&quot;)</translation>
    </message>
    <message>
        <source>node %1 is defined twice</source>
        <translation>Knoten %1 ist zweimal definiert</translation>
    </message>
    <message>
        <source>element %1 has no geometric entity tag</source>
        <translation>Element %1 hat keine Kennung einer geometrischen Einheit</translation>
    </message>
    <message>
        <source>element %1 has fewer than %2 nodes</source>
        <translation>Element %1 hat weniger als %2 Knoten</translation>
    </message>
    <message>
        <source>a section start ($...) expected</source>
        <translation>ein Abschnittsbeginn ($...) erwartet</translation>
    </message>
    <message>
        <source>no section $MeshFormat</source>
        <translation>kein Abschnitt $MeshFormat</translation>
    </message>
    <message>
        <source>no section $Nodes</source>
        <translation>kein Abschnitt $Nodes</translation>
    </message>
    <message>
        <source>no section $Elements</source>
        <translation>kein Abschnitt $Elements</translation>
    </message>
    <message>
        <source>node %1 is not defined</source>
        <translation>Knoten %1 ist nicht definiert</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>the file ends inside the section %1</source>
        <translation>die Datei endet innerhalb des Abschnitts %1</translation>
    </message>
    <message>
        <source>%1 numbers expected, %2 found</source>
        <translation>%1 Zahlen erwartet, %2 gefunden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an integer</source>
        <translation>&quot;%1&quot; ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>&quot;%1&quot; ist keine Zahl</translation>
    </message>
    <message>
        <source>negative count %1</source>
        <translation>negative Anzahl %1</translation>
    </message>
    <message>
        <source>%1 expected</source>
        <translation>%1 erwartet</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>The help page &quot;%1&quot; is missing from this installation.</source>
        <translation>Die Hilfeseite &quot;%1&quot; fehlt in dieser Installation.</translation>
    </message>
    <message>
        <source>Contents of the help</source>
        <translation>Inhalt der Hilfe</translation>
    </message>
</context>
<context>
    <name>HistoryProduct</name>
    <message>
        <source>Right-hand sides of the kept matrix: the previous time levels by a matrix product</source>
        <translation>Rechte Seiten der beibehaltenen Matrix: die vorigen Zeitschichten als Matrixprodukt</translation>
    </message>
</context>
<context>
    <name>ImageLoaderDialog</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Images (*.png *.bmp *.jpg)</source>
        <translation>Bilder (*.png *.bmp *.jpg)</translation>
    </message>
</context>
<context>
    <name>ImageSequenceDialog</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
</context>
<context>
    <name>InfoWidget</name>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (Kopie)</translation>
    </message>
    <message>
        <source> (above the tolerance of %1 %)</source>
        <translation> (über der Toleranz von %1 %)</translation>
    </message>
    <message>
        <source>Getting Started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>Examples and Tutorials</source>
        <translation>Beispiele und Anleitungen</translation>
    </message>
    <message>
        <source>Recent Problems</source>
        <translation>Zuletzt geöffnete Probleme</translation>
    </message>
    <message>
        <source>Recent Python Scripts</source>
        <translation>Zuletzt verwendete Python-Skripte</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Verweise</translation>
    </message>
    <message>
        <source>Basic information</source>
        <translation>Grundangaben</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Coordinate type:</source>
        <translation>Koordinatentyp:</translation>
    </message>
    <message>
        <source>Mesh type:</source>
        <translation>Netztyp:</translation>
    </message>
    <message>
        <source>Harmonic analysis</source>
        <translation>Harmonische Analyse</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequenz:</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Time step (s)</source>
        <translation>Zeitschritt (s)</translation>
    </message>
    <message>
        <source>Transient analysis</source>
        <translation>Transiente Analyse</translation>
    </message>
    <message>
        <source>Method:</source>
        <translation>Verfahren:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Ordnung:</translation>
    </message>
    <message>
        <source>Tolerance:</source>
        <translation>Toleranz:</translation>
    </message>
    <message>
        <source>Initial step size:</source>
        <translation>Anfängliche Schrittweite:</translation>
    </message>
    <message>
        <source>Constant time step:</source>
        <translation>Konstanter Zeitschritt:</translation>
    </message>
    <message>
        <source>Number of const. time steps:</source>
        <translation>Anzahl konst. Zeitschritte:</translation>
    </message>
    <message>
        <source>Total time:</source>
        <translation>Gesamtzeit:</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Nodes:</source>
        <translation>Knoten:</translation>
    </message>
    <message>
        <source>Edges:</source>
        <translation>Kanten:</translation>
    </message>
    <message>
        <source>Labels:</source>
        <translation>Marken:</translation>
    </message>
    <message>
        <source>Materials:</source>
        <translation>Materialien:</translation>
    </message>
    <message>
        <source>Boundaries:</source>
        <translation>Ränder:</translation>
    </message>
    <message>
        <source>Physical fields</source>
        <translation>Physikalische Felder</translation>
    </message>
    <message>
        <source>Coupled fields</source>
        <translation>Gekoppelte Felder</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>Target:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Coupling type:</source>
        <translation>Kopplungsart:</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>Lösung</translation>
    </message>
    <message>
        <source>Total elapsed time:</source>
        <translation>Gesamte verstrichene Zeit:</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Analysis:</source>
        <translation>Analyse:</translation>
    </message>
    <message>
        <source>Initial condition:</source>
        <translation>Anfangsbedingung:</translation>
    </message>
    <message>
        <source>Number of refinements:</source>
        <translation>Anzahl der Verfeinerungen:</translation>
    </message>
    <message>
        <source>Polynomial order:</source>
        <translation>Polynomgrad:</translation>
    </message>
    <message>
        <source>Adaptivity:</source>
        <translation>Adaptivität:</translation>
    </message>
    <message>
        <source>Steps:</source>
        <translation>Schritte:</translation>
    </message>
    <message>
        <source>Solver:</source>
        <translation>Löser:</translation>
    </message>
    <message>
        <source>Rel. change of solutions:</source>
        <translation>Rel. Änderung der Lösungen:</translation>
    </message>
    <message>
        <source>Residual:</source>
        <translation>Residuum:</translation>
    </message>
    <message>
        <source>Damping factor:</source>
        <translation>Dämpfungsfaktor:</translation>
    </message>
    <message>
        <source>Reuse Jacobian:</source>
        <translation>Jacobi-Matrix wiederverwenden:</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source> (%1, %2) - iterative</source>
        <translation> (%1, %2) - iterativ</translation>
    </message>
    <message>
        <source> (%1, %2) - AMG</source>
        <translation> (%1, %2) - AMG</translation>
    </message>
    <message>
        <source> - direct</source>
        <translation> - direkt</translation>
    </message>
    <message>
        <source>Linear solver:</source>
        <translation>Linearer Löser:</translation>
    </message>
    <message>
        <source>Mesh parameters</source>
        <translation>Netzparameter</translation>
    </message>
    <message>
        <source>Initial mesh:</source>
        <translation>Anfangsnetz:</translation>
    </message>
    <message>
        <source>%1 nodes</source>
        <translation>%1 Knoten</translation>
    </message>
    <message>
        <source>%1 elements</source>
        <translation>%1 Elemente</translation>
    </message>
    <message>
        <source>steps (-)</source>
        <translation>Schritte (-)</translation>
    </message>
    <message>
        <source>Newton residual (-)</source>
        <translation>Newton-Residuum (-)</translation>
    </message>
    <message>
        <source>Solution mesh:</source>
        <translation>Lösungsnetz:</translation>
    </message>
    <message>
        <source>Rel. error (%)</source>
        <translation>Rel. Fehler (%)</translation>
    </message>
    <message>
        <source>Num. of DOFs (-)</source>
        <translation>Anz. Freiheitsgrade (-)</translation>
    </message>
    <message>
        <source>Number of DOFs:</source>
        <translation>Anzahl der Freiheitsgrade:</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Your first problem, step by step</source>
        <translation>Ihr erstes Problem, Schritt für Schritt</translation>
    </message>
    <message>
        <source>Mouse and shortcut keys</source>
        <translation>Maus und Tastenkürzel</translation>
    </message>
    <message>
        <source>Help contents (F1)</source>
        <translation>Hilfe (F1)</translation>
    </message>
    <message>
        <source>Browse all examples</source>
        <translation>Alle Beispiele durchsuchen</translation>
    </message>
    <message>
        <source>Tolerance (%):</source>
        <translation>Toleranz (%):</translation>
    </message>
</context>
<context>
    <name>KeyedSettings</name>
    <message>
        <source>Setting &apos;%1&apos; is &apos;%2&apos;, which is neither 0 nor 1.</source>
        <translation>Die Einstellung &apos;%1&apos; ist &apos;%2&apos;, weder 0 noch 1.</translation>
    </message>
    <message>
        <source>Setting &apos;%1&apos; is %2; allowed: %3.</source>
        <translation>Die Einstellung &apos;%1&apos; ist %2; erlaubt: %3.</translation>
    </message>
    <message>
        <source>Setting &apos;%1&apos; is &apos;%2&apos;, which is not a finite number; allowed: %3.</source>
        <translation>Die Einstellung &apos;%1&apos; ist &apos;%2&apos;, keine endliche Zahl; erlaubt: %3.</translation>
    </message>
    <message>
        <source>Setting &apos;%1&apos; is &apos;%2&apos;, which is not an integer; allowed: %3.</source>
        <translation>Die Einstellung &apos;%1&apos; ist &apos;%2&apos;, keine ganze Zahl; erlaubt: %3.</translation>
    </message>
</context>
<context>
    <name>LocalPointValueDialog</name>
    <message>
        <source>Local point value</source>
        <translation>Wert in einem Punkt</translation>
    </message>
</context>
<context>
    <name>LogDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Show/hide log</source>
        <translation>Protokoll ein-/ausblenden</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Transient problem</source>
        <translation>Transientes Problem</translation>
    </message>
    <message>
        <source>number of steps</source>
        <translation>Anzahl der Schritte</translation>
    </message>
    <message>
        <source>step length</source>
        <translation>Schrittweite</translation>
    </message>
    <message>
        <source>total time</source>
        <translation>Gesamtzeit</translation>
    </message>
    <message>
        <source>Nonlinear solver</source>
        <translation>Nichtlinearer Löser</translation>
    </message>
    <message>
        <source>number of iterations</source>
        <translation>Anzahl der Iterationen</translation>
    </message>
    <message>
        <source>rel. change of sln. (%)</source>
        <translation>rel. Änderung der Lösung (%)</translation>
    </message>
    <message>
        <source>Adaptivity</source>
        <translation>Adaptivität</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>number of DOFs</source>
        <translation>Anzahl der Freiheitsgrade</translation>
    </message>
    <message>
        <source>DOFs</source>
        <translation>Freiheitsgrade</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Solution is being aborted.</source>
        <translation>Die Lösung wird abgebrochen.</translation>
    </message>
    <message>
        <source>Progress...</source>
        <translation>Fortschritt...</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>Application log</source>
        <translation>Protokoll des Programms</translation>
    </message>
</context>
<context>
    <name>LogWidget</name>
    <message>
        <source>Show timestamp</source>
        <translation>Zeitstempel anzeigen</translation>
    </message>
    <message>
        <source>Show debug</source>
        <translation>Debug-Meldungen anzeigen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Physical memory: %1 MB</source>
        <translation>Physischer Speicher: %1 MB</translation>
    </message>
</context>
<context>
    <name>LoopsInfo</name>
    <message>
        <source>Add a label inside it: one with a material, or one without any material to make the area a hole.</source>
        <translation>Setzen Sie eine Marke hinein: eine mit Material, oder eine ohne jedes Material, damit die Fläche ein Loch wird.</translation>
    </message>
    <message>
        <source>Edges between the loops: %1.</source>
        <translation>Kanten zwischen den Schleifen: %1.</translation>
    </message>
    <message>
        <source>The area bounded by the edges %1 has no label.</source>
        <translation>Das von den Kanten %1 begrenzte Gebiet hat keine Marke.</translation>
    </message>
    <message>
        <source>Label %1 lies outside of every area.</source>
        <translation>Die Marke %1 liegt außerhalb jedes Gebiets.</translation>
    </message>
    <message>
        <source>Labels in one area: %1.</source>
        <translation>Marken in einem Gebiet: %1.</translation>
    </message>
    <message>
        <source>Intersection parity failed (tangent &gt; 10).</source>
        <translation>Paritätsprüfung der Schnittpunkte fehlgeschlagen (Tangente &gt; 10).</translation>
    </message>
    <message>
        <source>There are some edges crossed.</source>
        <translation>Einige Kanten kreuzen sich.</translation>
    </message>
    <message>
        <source>Edge %1 begins and ends in the same point %2. Remove the edge.</source>
        <translation>Kante %1 beginnt und endet im selben Punkt %2. Entfernen Sie die Kante.</translation>
    </message>
    <message>
        <source>Node %1 connected by edge %2 already visited.</source>
        <translation>Knoten %1, verbunden durch Kante %2, wurde bereits besucht.</translation>
    </message>
    <message>
        <source>Two loops connected by one edge.</source>
        <translation>Zwei Schleifen sind durch eine Kante verbunden.</translation>
    </message>
    <message>
        <source>Some areas do not have a marker</source>
        <translation>Einige Gebiete haben keine Marke</translation>
    </message>
    <message>
        <source>There is a label outside of the domain</source>
        <translation>Eine Marke liegt außerhalb des Gebiets</translation>
    </message>
    <message>
        <source>There is no label in some subdomain</source>
        <translation>In einem Teilgebiet ist keine Marke</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>There is multiple labels in the domain</source>
        <translation>Im Gebiet sind mehrere Marken</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The problem is being solved. Abort the solve and close the program?</source>
        <translation>Das Problem wird gerade gelöst. Die Lösung abbrechen und das Programm schließen?</translation>
    </message>
    <message>
        <source>&amp;Abort and close</source>
        <translation>&amp;Abbrechen und schließen</translation>
    </message>
    <message>
        <source>&amp;Continue solving</source>
        <translation>&amp;Weiter lösen</translation>
    </message>
    <message>
        <source>Reason: %1.</source>
        <translation>Grund: %1.</translation>
    </message>
    <message>
        <source>The problem keeps its unsaved changes; save it elsewhere.</source>
        <translation>Das Problem behält seine ungespeicherten Änderungen; speichern Sie es anderswo.</translation>
    </message>
    <message>
        <source>Stacktrace:</source>
        <translation>Aufrufliste:</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save solution</source>
        <translation>Lösung speichern</translation>
    </message>
    <message>
        <source>Delete solution</source>
        <translation>Lösung löschen</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Import DXF...</source>
        <translation>DXF importieren...</translation>
    </message>
    <message>
        <source>Export DXF...</source>
        <translation>DXF exportieren...</translation>
    </message>
    <message>
        <source>Export mesh file...</source>
        <translation>Netzdatei exportieren...</translation>
    </message>
    <message>
        <source>Export VTK geometry...</source>
        <translation>VTK-Geometrie exportieren...</translation>
    </message>
    <message>
        <source>Export image...</source>
        <translation>Bild exportieren...</translation>
    </message>
    <message>
        <source>Export geometry...</source>
        <translation>Geometrie exportieren...</translation>
    </message>
    <message>
        <source>Open example...</source>
        <translation>Beispiel öffnen...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Create &amp;video...</source>
        <translation>&amp;Video erstellen...</translation>
    </message>
    <message>
        <source>Load background...</source>
        <translation>Hintergrund laden...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Copy image to clipboard</source>
        <translation>Bild in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>Check version</source>
        <translation>Version prüfen</translation>
    </message>
    <message>
        <source>About &amp;Zarvo2D</source>
        <translation>Über &amp;Zarvo2D</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Unit tests...</source>
        <translation>Modultests...</translation>
    </message>
    <message>
        <source>Fullscreen mode</source>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>Codrel</source>
        <translation>Codrel</translation>
    </message>
    <message>
        <source>Run &amp;script...</source>
        <translation>&amp;Skript ausführen...</translation>
    </message>
    <message>
        <source>Material browser...</source>
        <translation>Materialbibliothek...</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom best fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Ctrl+0</translation>
    </message>
    <message>
        <source>Zoom region</source>
        <translation>Bereich vergrößern</translation>
    </message>
    <message>
        <source>Show/hide control panel</source>
        <translation>Steuerfeld ein-/ausblenden</translation>
    </message>
    <message>
        <source>Alt+0</source>
        <translation>Alt+0</translation>
    </message>
    <message>
        <source>&amp;Recent files</source>
        <translation>&amp;Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>Import/Export</source>
        <translation>Import/Export</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;dit</source>
        <translation>Bearbei&amp;ten</translation>
    </message>
    <message>
        <source>Panels</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Add geometry</source>
        <translation>&amp;Geometrie hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;boundaries and materials</source>
        <translation>&amp;Randbedingungen und Materialien hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Problem</source>
        <translation>&amp;Problem</translation>
    </message>
    <message>
        <source>Custom forms</source>
        <translation>Eigene Formulare</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>Wer&amp;kzeuge</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>The problem has been changed. Do you want to save your changes?</source>
        <translation>Das Problem wurde geändert. Möchten Sie Ihre Änderungen speichern?</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
    <message>
        <source>Cannot close main window. Script is still running.</source>
        <translation>Das Hauptfenster kann nicht geschlossen werden. Ein Skript läuft noch.</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Zarvo2D files (*.z2d *.py);;Zarvo2D data files (*.z2d);;Python script (*.py)</source>
        <translation>Zarvo2D-Dateien (*.z2d *.py);;Zarvo2D-Datendateien (*.z2d);;Python-Skript (*.py)</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not found.</source>
        <translation>Datei &apos;%1&apos; wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown suffix.</source>
        <translation>Unbekannte Dateiendung.</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Zarvo2D files (*.z2d)</source>
        <translation>Zarvo2D-Dateien (*.z2d)</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>Lösung</translation>
    </message>
    <message>
        <source>Solution &apos;%1&apos; doesn&apos;t exists.</source>
        <translation>Lösung &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Access denied &apos;%1&apos;</source>
        <translation>Zugriff verweigert &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Import file</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>DXF files (*.dxf)</source>
        <translation>DXF-Dateien (*.dxf)</translation>
    </message>
    <message>
        <source>Export file</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>The problem is not meshed</source>
        <translation>Das Problem ist nicht vernetzt</translation>
    </message>
    <message>
        <source>Export mesh file</source>
        <translation>Netzdatei exportieren</translation>
    </message>
    <message>
        <source>Mesh files (*.msh)</source>
        <translation>Netzdateien (*.msh)</translation>
    </message>
    <message>
        <source>Mesh file &apos;%1&apos; cannot be written.</source>
        <translation>Netzdatei &apos;%1&apos; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Export VTK file</source>
        <translation>VTK-Datei exportieren</translation>
    </message>
    <message>
        <source>VTK files (*.vtk)</source>
        <translation>VTK-Dateien (*.vtk)</translation>
    </message>
    <message>
        <source>Export image to file</source>
        <translation>Bild in Datei exportieren</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>PNG-Dateien (*.png)</translation>
    </message>
    <message>
        <source>Export geometry to file</source>
        <translation>Geometrie in Datei exportieren</translation>
    </message>
    <message>
        <source>SVG files (*.svg)</source>
        <translation>SVG-Dateien (*.svg)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Python script (*.py)</source>
        <translation>Python-Skript (*.py)</translation>
    </message>
    <message>
        <source>Run script: %1
</source>
        <translation>Skript ausführen: %1
</translation>
    </message>
    <message>
        <source>File open</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; doesn&apos;t exists.</source>
        <translation>Datei &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>unnamed</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Postprocessor 2D</source>
        <translation>Postprozessor 2D</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>The module file &apos;%1&apos; cannot be read, its field is left out: %2</source>
        <translation>Die Moduldatei &apos;%1&apos; kann nicht gelesen werden, ihr Feld wird ausgelassen: %2</translation>
    </message>
    <message>
        <source>The coupling file &apos;%1&apos; cannot be read, its coupling is left out: %2</source>
        <translation>Die Kopplungsdatei &apos;%1&apos; kann nicht gelesen werden, ihre Kopplung wird ausgelassen: %2</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (Kopie)</translation>
    </message>
</context>
<context>
    <name>MaterialBrowserDialog</name>
    <message>
        <source>Material Browser</source>
        <translation>Materialbibliothek</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Custom materials</source>
        <translation>Eigene Materialien</translation>
    </message>
    <message>
        <source>Variable:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Independent variable:</source>
        <translation>Unabhängige Variable:</translation>
    </message>
    <message>
        <source>Independent unit:</source>
        <translation>Einheit der unabhängigen Variablen:</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Konstante:</translation>
    </message>
    <message>
        <source>Add custom material</source>
        <translation>Eigenes Material hinzufügen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Material name &apos;%1&apos; cannot be a file name.</source>
        <translation>Der Materialname &apos;%1&apos; kann kein Dateiname sein.</translation>
    </message>
    <message>
        <source>Material already exists.</source>
        <translation>Das Material existiert bereits.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be written.</source>
        <translation>Datei &apos;%1&apos; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Delete material</source>
        <translation>Material löschen</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; will be pernamently deleted. Are you sure?</source>
        <translation>Das Material &apos;%1&apos; wird endgültig gelöscht. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Use this material</source>
        <translation>Dieses Material verwenden</translation>
    </message>
    <message>
        <source>Electrical steels</source>
        <translation>Elektrobleche</translation>
    </message>
    <message>
        <source>Ferrites</source>
        <translation>Ferrite</translation>
    </message>
    <message>
        <source>Gases</source>
        <translation>Gase</translation>
    </message>
    <message>
        <source>Insulators</source>
        <translation>Isolierstoffe</translation>
    </message>
    <message>
        <source>Liquids</source>
        <translation>Flüssigkeiten</translation>
    </message>
    <message>
        <source>Metals</source>
        <translation>Metalle</translation>
    </message>
    <message>
        <source>Permanent magnets</source>
        <translation>Dauermagnete</translation>
    </message>
    <message>
        <source>Soils</source>
        <translation>Böden</translation>
    </message>
    <message>
        <source>Structural steels</source>
        <translation>Baustähle</translation>
    </message>
</context>
<context>
    <name>MaterialEditDialog</name>
    <message>
        <source>Material editor</source>
        <translation>Materialeditor</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Custom property</source>
        <translation>Eigene Eigenschaft</translation>
    </message>
    <message>
        <source>Thermal conductivity</source>
        <translation>Wärmeleitfähigkeit</translation>
    </message>
    <message>
        <source>Specific heat</source>
        <translation>Spezifische Wärmekapazität</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Magnetic permeability</source>
        <translation>Magnetische Permeabilität</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Zeichnen</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Funktion</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Keys:</source>
        <translation>Schlüssel:</translation>
    </message>
    <message>
        <source>Values:</source>
        <translation>Werte:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Nonlinear function</source>
        <translation>Nichtlineare Funktion</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>Shortname:</source>
        <translation>Kurzname:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Constant value:</source>
        <translation>Konstanter Wert:</translation>
    </message>
    <message>
        <source>Kind of nonlinearity:</source>
        <translation>Art der Nichtlinearität:</translation>
    </message>
    <message>
        <source>Ind. var. shortname:</source>
        <translation>Kurzname der unabh. Var.:</translation>
    </message>
    <message>
        <source>Ind. var. unit:</source>
        <translation>Einheit der unabh. Var.:</translation>
    </message>
    <message>
        <source>Function:</source>
        <translation>Funktion:</translation>
    </message>
    <message>
        <source>Add property</source>
        <translation>Eigenschaft hinzufügen</translation>
    </message>
    <message>
        <source>Delete property</source>
        <translation>Eigenschaft löschen</translation>
    </message>
    <message>
        <source>Property &apos;%1&apos; will be permanently deleted. Are you sure?</source>
        <translation>Die Eigenschaft &apos;%1&apos; wird endgültig gelöscht. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Material name &apos;%1&apos; cannot be a file name.</source>
        <translation>Der Materialname &apos;%1&apos; kann kein Dateiname sein.</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei existiert</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; already exists. Do you wish replace this file?</source>
        <translation>Das Material &apos;%1&apos; existiert bereits. Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be written.</source>
        <translation>Datei &apos;%1&apos; kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>MeshGenerator</name>
    <message>
        <source>The area of label %1 (%2 m2) with the element area bound %3 m2 needs about %4 points; a mesh has at most %5. Give the label a larger area bound.</source>
        <translation>Die Fläche der Beschriftung %1 (%2 m2) mit der Elementflächengrenze %3 m2 braucht etwa %4 Punkte; ein Netz hat höchstens %5. Geben Sie der Beschriftung eine größere Flächengrenze.</translation>
    </message>
    <message>
        <source>Mesh is corrupted (some areas have a negative area)</source>
        <translation>Das Netz ist beschädigt (einige Gebiete haben eine negative Fläche)</translation>
    </message>
    <message>
        <source>Mesh generator</source>
        <translation>Netzgenerator</translation>
    </message>
    <message>
        <source>Boundary condition for %1 is not assigned on following edges: %2</source>
        <translation>Die Randbedingung für %1 ist folgenden Kanten nicht zugewiesen: %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Elements along arcs fold: meshing again with each arc segment cut into %1 pieces</source>
        <translation>Elemente entlang von Bögen falten sich: neue Vernetzung mit jedem Bogensegment in %1 Stücke geteilt</translation>
    </message>
</context>
<context>
    <name>MeshGeneratorGMSH</name>
    <message>
        <source>Mesh generator</source>
        <translation>Netzgenerator</translation>
    </message>
    <message>
        <source>GMSH did not finish within %1 s</source>
        <translation>GMSH wurde nicht innerhalb von %1 s fertig</translation>
    </message>
    <message>
        <source>Could not start GMSH</source>
        <translation>GMSH konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Invalid number of nodes (%1 &lt; 3)</source>
        <translation>Ungültige Anzahl von Knoten (%1 &lt; 3)</translation>
    </message>
    <message>
        <source>Invalid number of edges (%1 &lt; 3)</source>
        <translation>Ungültige Anzahl von Kanten (%1 &lt; 3)</translation>
    </message>
    <message>
        <source>Could not create GMSH geometry file (%1)</source>
        <translation>Die GMSH-Geometriedatei konnte nicht angelegt werden (%1)</translation>
    </message>
    <message>
        <source>Could not read GMSH mesh file</source>
        <translation>Die GMSH-Netzdatei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Could not read GMSH mesh file (%1)</source>
        <translation>Die GMSH-Netzdatei konnte nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>Could not read GMSH mesh file (curve %1 is no edge of the geometry)</source>
        <translation>Die GMSH-Netzdatei konnte nicht gelesen werden (Kurve %1 ist keine Kante der Geometrie)</translation>
    </message>
    <message>
        <source>Could not read GMSH mesh file (surface %1 is no label of the geometry)</source>
        <translation>Die GMSH-Netzdatei konnte nicht gelesen werden (Fläche %1 ist keine Marke der Geometrie)</translation>
    </message>
</context>
<context>
    <name>MeshGeneratorTriangle</name>
    <message>
        <source>Minimum angle %1 degrees; no angle bound requested</source>
        <translation>Kleinster Winkel %1 Grad; keine Winkelgrenze verlangt</translation>
    </message>
    <message>
        <source>Minimum angle %1 degrees; refined to the bound of %2 degrees (%3 requested)</source>
        <translation>Kleinster Winkel %1 Grad; verfeinert bis zur Grenze von %2 Grad (%3 verlangt)</translation>
    </message>
    <message>
        <source>Mesh generator</source>
        <translation>Netzgenerator</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Some areas do not have a marker</source>
        <translation>Einige Gebiete haben keine Marke</translation>
    </message>
</context>
<context>
    <name>MeshGeneratorTriangleExternal</name>
    <message>
        <source>Mesh generator</source>
        <translation>Netzgenerator</translation>
    </message>
    <message>
        <source>Could not start Triangle</source>
        <translation>Triangle konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Could not create Triangle poly mesh file (%1)</source>
        <translation>Die Poly-Datei für Triangle konnte nicht angelegt werden (%1)</translation>
    </message>
    <message>
        <source>Could not read Triangle node file</source>
        <translation>Die Knotendatei von Triangle konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Could not read Triangle edge file</source>
        <translation>Die Kantendatei von Triangle konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Could not read Triangle elements file</source>
        <translation>Die Elementdatei von Triangle konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Could not read Triangle neighbors elements file</source>
        <translation>Die Nachbardatei von Triangle konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Some areas do not have a marker</source>
        <translation>Einige Gebiete haben keine Marke</translation>
    </message>
</context>
<context>
    <name>Module</name>
    <message>
        <source>An axisymmetric problem names its coordinates r and z.</source>
        <translation>Ein axialsymmetrisches Problem nennt seine Koordinaten r und z.</translation>
    </message>
    <message>
        <source>A planar problem names its coordinates x and y.</source>
        <translation>Ein ebenes Problem nennt seine Koordinaten x und y.</translation>
    </message>
    <message>
        <source>A dependence on the field&apos;s solution is given by a table, with a nonlinear solver.</source>
        <translation>Eine Abhängigkeit von der Lösung des Feldes wird durch eine Tabelle angegeben, mit einem nichtlinearen Löser.</translation>
    </message>
    <message>
        <source>material</source>
        <translation>das Material</translation>
    </message>
    <message>
        <source>boundary</source>
        <translation>die Randbedingung</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; of field &apos;%2&apos; at the time %3 s: </source>
        <translation>Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos; zur Zeit %3 s: </translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; of field &apos;%2&apos; at the time %3 s: </source>
        <translation>Material &apos;%1&apos; des Feldes &apos;%2&apos; zur Zeit %3 s: </translation>
    </message>
    <message>
        <source>value &apos;%1&apos; of &apos;%2&apos; cannot be evaluated.</source>
        <translation>der Wert &apos;%1&apos; von &apos;%2&apos; kann nicht ausgewertet werden.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; of field &apos;%2&apos;: </source>
        <translation>Material &apos;%1&apos; des Feldes &apos;%2&apos;: </translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; of field &apos;%2&apos;: </source>
        <translation>Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos;: </translation>
    </message>
    <message>
        <source>value &apos;%1&apos; of &apos;%2&apos; cannot depend on the coordinates: the field evaluates it once for the whole %3.</source>
        <translation>der Wert &apos;%1&apos; von &apos;%2&apos; kann nicht von den Koordinaten abhängen: das Feld wertet ihn einmal für die ganze %3 aus.</translation>
    </message>
    <message>
        <source>value &apos;%1&apos; of &apos;%2&apos; cannot depend on the time: the field does not evaluate it again at each time step.</source>
        <translation>der Wert &apos;%1&apos; von &apos;%2&apos; kann nicht von der Zeit abhängen: das Feld wertet ihn nicht in jedem Zeitschritt neu aus.</translation>
    </message>
    <message>
        <source>value %1 of &apos;%2&apos; is not a finite number.</source>
        <translation>der Wert %1 von &apos;%2&apos; ist keine endliche Zahl.</translation>
    </message>
    <message>
        <source>value %1 of &apos;%2&apos; is not a finite number (valid range: %3).</source>
        <translation>der Wert %1 von &apos;%2&apos; ist keine endliche Zahl (gültiger Bereich: %3).</translation>
    </message>
    <message>
        <source>value %1 of &apos;%2&apos; is outside its valid range (%3).</source>
        <translation>der Wert %1 von &apos;%2&apos; liegt außerhalb seines gültigen Bereichs (%3).</translation>
    </message>
    <message>
        <source>value %1 of &apos;%2&apos; is below 0 K: an absolute temperature is never negative.</source>
        <translation>der Wert %1 von &apos;%2&apos; liegt unter 0 K: eine absolute Temperatur ist nie negativ.</translation>
    </message>
</context>
<context>
    <name>NewLevelMatrices</name>
    <message>
        <source>Matrices of new time-step lengths: sums of two kept ones</source>
        <translation>Matrizen neuer Zeitschrittlängen: Summen zweier beibehaltener</translation>
    </message>
    <message>
        <source>Matrix of the new time-step length summed from the kept ones</source>
        <translation>Matrix der neuen Zeitschrittlänge als Summe der beibehaltenen</translation>
    </message>
</context>
<context>
    <name>ParticleTracing</name>
    <message>
        <source>it is at rest and no force acts on it at its start</source>
        <translation>es ruht und an seinem Start wirkt keine Kraft auf es</translation>
    </message>
    <message>
        <source>its step fell below %1 s (at %2 s)</source>
        <translation>sein Schritt wurde kürzer als %1 s (bei %2 s)</translation>
    </message>
    <message>
        <source>no step could be accepted at %1 s (step %2 s after %3 attempts)</source>
        <translation>bei %1 s konnte kein Schritt angenommen werden (Schritt %2 s nach %3 Versuchen)</translation>
    </message>
    <message>
        <source>it would exceed the speed of light even in a step of %1 s (at %2 s)</source>
        <translation>es würde selbst in einem Schritt von %1 s die Lichtgeschwindigkeit überschreiten (bei %2 s)</translation>
    </message>
    <message>
        <source>Particle %1 stopped early at %2 s after %3 steps: %4.</source>
        <translation>Teilchen %1 hat bei %2 s nach %3 Schritten vorzeitig angehalten: %4.</translation>
    </message>
</context>
<context>
    <name>ParticleTracingWidget</name>
    <message>
        <source>Electrostatic interaction</source>
        <translation>Elektrostatische Wechselwirkung</translation>
    </message>
    <message>
        <source>Magnetic interaction</source>
        <translation>Magnetische Wechselwirkung</translation>
    </message>
    <message>
        <source>Reflection on different material</source>
        <translation>Reflexion an anderem Material</translation>
    </message>
    <message>
        <source>Reflection on boundary</source>
        <translation>Reflexion am Rand</translation>
    </message>
    <message>
        <source>Relativistic correction</source>
        <translation>Relativistische Korrektur</translation>
    </message>
    <message>
        <source>Line color is controlled by velocity</source>
        <translation>Linienfarbe nach Geschwindigkeit</translation>
    </message>
    <message>
        <source>Show points</source>
        <translation>Punkte anzeigen</translation>
    </message>
    <message>
        <source>Show blended faces</source>
        <translation>Überblendete Flächen anzeigen</translation>
    </message>
    <message>
        <source>Equations:</source>
        <translation>Gleichungen:</translation>
    </message>
    <message>
        <source>Number of particles:</source>
        <translation>Anzahl der Teilchen:</translation>
    </message>
    <message>
        <source>Particles dispersion (m):</source>
        <translation>Streuung der Teilchen (m):</translation>
    </message>
    <message>
        <source>Mass (kg):</source>
        <translation>Masse (kg):</translation>
    </message>
    <message>
        <source>Coefficient of restitution (-):</source>
        <translation>Stoßzahl (-):</translation>
    </message>
    <message>
        <source>Equation:</source>
        <translation>Gleichung:</translation>
    </message>
    <message>
        <source>Charge (C):</source>
        <translation>Ladung (C):</translation>
    </message>
    <message>
        <source>Density (kg/m&lt;sup&gt;3&lt;/sup&gt;):</source>
        <translation>Dichte (kg/m&lt;sup&gt;3&lt;/sup&gt;):</translation>
    </message>
    <message>
        <source>Reference area (m&lt;sup&gt;2&lt;/sup&gt;):</source>
        <translation>Bezugsfläche (m&lt;sup&gt;2&lt;/sup&gt;):</translation>
    </message>
    <message>
        <source>Coefficient (-):</source>
        <translation>Beiwert (-):</translation>
    </message>
    <message>
        <source>Lorentz force</source>
        <translation>Lorentzkraft</translation>
    </message>
    <message>
        <source>Drag force</source>
        <translation>Widerstandskraft</translation>
    </message>
    <message>
        <source>Custom force</source>
        <translation>Eigene Kraft</translation>
    </message>
    <message>
        <source>Particle to particle</source>
        <translation>Teilchen zu Teilchen</translation>
    </message>
    <message>
        <source>Butcher tableau:</source>
        <translation>Butcher-Tabelle:</translation>
    </message>
    <message>
        <source>Max. relative error (%):</source>
        <translation>Max. relativer Fehler (%):</translation>
    </message>
    <message>
        <source>Max. step (m):</source>
        <translation>Max. Schritt (m):</translation>
    </message>
    <message>
        <source>Max. number of steps:</source>
        <translation>Max. Anzahl der Schritte:</translation>
    </message>
    <message>
        <source>Show particle multiple times:</source>
        <translation>Teilchen mehrfach anzeigen:</translation>
    </message>
    <message>
        <source>Forces</source>
        <translation>Kräfte</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflexion</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Initial particle position</source>
        <translation>Anfangslage der Teilchen</translation>
    </message>
    <message>
        <source>Initial particle velocity</source>
        <translation>Anfangsgeschwindigkeit der Teilchen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
</context>
<context>
    <name>PhysicalFieldWidget</name>
    <message>
        <source>Postprocessor settings</source>
        <translation>Einstellungen des Postprozessors</translation>
    </message>
    <message>
        <source>Physical field:</source>
        <translation>Physikalisches Feld:</translation>
    </message>
    <message>
        <source>Transient analysis</source>
        <translation>Transiente Analyse</translation>
    </message>
    <message>
        <source>Time step:</source>
        <translation>Zeitschritt:</translation>
    </message>
    <message>
        <source>Space adaptivity</source>
        <translation>Räumliche Adaptivität</translation>
    </message>
    <message>
        <source>Adaptivity step:</source>
        <translation>Adaptivitätsschritt:</translation>
    </message>
    <message>
        <source>Solution type:</source>
        <translation>Art der Lösung:</translation>
    </message>
</context>
<context>
    <name>PostprocessorWidget</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Initial mesh</source>
        <translation>Anfangsnetz</translation>
    </message>
    <message>
        <source>Solution mesh</source>
        <translation>Lösungsnetz</translation>
    </message>
    <message>
        <source>Polynomial order</source>
        <translation>Polynomgrad</translation>
    </message>
    <message>
        <source>Component:</source>
        <translation>Komponente:</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Scalar view</source>
        <translation>Skalaransicht</translation>
    </message>
    <message>
        <source>Contours</source>
        <translation>Höhenlinien</translation>
    </message>
    <message>
        <source>Vectors</source>
        <translation>Vektoren</translation>
    </message>
    <message>
        <source>Postprocessor 2D</source>
        <translation>Postprozessor 2D</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Scalar view solid</source>
        <translation>Skalaransicht als Körper</translation>
    </message>
    <message>
        <source>Postprocessor 3D</source>
        <translation>Postprozessor 3D</translation>
    </message>
    <message>
        <source>Show colorbar</source>
        <translation>Farbskala anzeigen</translation>
    </message>
    <message>
        <source>Show labels</source>
        <translation>Beschriftung anzeigen</translation>
    </message>
    <message>
        <source>Palette:</source>
        <translation>Farbpalette:</translation>
    </message>
    <message>
        <source>Auto range</source>
        <translation>Automatischer Bereich</translation>
    </message>
    <message>
        <source>Variable:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Scalar field</source>
        <translation>Skalarfeld</translation>
    </message>
    <message>
        <source>Contour field</source>
        <translation>Feld der Höhenlinien</translation>
    </message>
    <message>
        <source>Vector field</source>
        <translation>Vektorfeld</translation>
    </message>
    <message>
        <source>Solid view</source>
        <translation>Körperansicht</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Log. scale</source>
        <translation>Log. Skala</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Minimum:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Maximum:</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Steps:</source>
        <translation>Schritte:</translation>
    </message>
    <message>
        <source>Base:</source>
        <translation>Basis:</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Farbpalette</translation>
    </message>
    <message>
        <source>Decimal places:</source>
        <translation>Dezimalstellen:</translation>
    </message>
    <message>
        <source>Colorbar</source>
        <translation>Farbskala</translation>
    </message>
    <message>
        <source>Deform shape</source>
        <translation>Verformte Gestalt</translation>
    </message>
    <message>
        <source>Number of contours:</source>
        <translation>Anzahl der Höhenlinien:</translation>
    </message>
    <message>
        <source>Contour width:</source>
        <translation>Linienbreite:</translation>
    </message>
    <message>
        <source>Proportional</source>
        <translation>Proportional</translation>
    </message>
    <message>
        <source>Color (b/w)</source>
        <translation>Farbe (s/w)</translation>
    </message>
    <message>
        <source>Number of vec.:</source>
        <translation>Anzahl der Vektoren:</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>Maßstab:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Mitte:</translation>
    </message>
    <message>
        <source>Ligthing</source>
        <translation>Beleuchtung</translation>
    </message>
    <message>
        <source>Gradient back.</source>
        <translation>Hintergrund mit Verlauf</translation>
    </message>
    <message>
        <source>Bounding box</source>
        <translation>Begrenzungsrahmen</translation>
    </message>
    <message>
        <source>Show edges</source>
        <translation>Kanten anzeigen</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Width and height of bounding box over vector count.</source>
        <translation>Breite und Höhe des Begrenzungsrahmens durch die Anzahl der Vektoren.</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Skalar</translation>
    </message>
    <message>
        <source>Magnitude</source>
        <translation>Betrag</translation>
    </message>
</context>
<context>
    <name>PreprocessorWidget</name>
    <message>
        <source>Operate on labels: Ctrl and a click adds a label, a click selects one, Space opens the properties of the selection.</source>
        <translation>Auf Marken arbeiten: Strg und ein Klick fügen eine Marke hinzu, ein Klick wählt eine aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>Tooltip_OperateOnLabels</source>
        <translation>Auf Marken arbeiten: Strg und ein Klick fügen eine Marke hinzu, ein Klick wählt eine aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>Operate on edges: Ctrl and clicks on two nodes add an edge, a click selects one, Space opens the properties of the selection.</source>
        <translation>Auf Kanten arbeiten: Strg und Klicks auf zwei Knoten fügen eine Kante hinzu, ein Klick wählt eine aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>Tooltip_OperateOnEdges</source>
        <translation>Auf Kanten arbeiten: Strg und Klicks auf zwei Knoten fügen eine Kante hinzu, ein Klick wählt eine aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>Operate on nodes: Ctrl and a click adds a node, a click selects one, Space opens the properties of the selection.</source>
        <translation>Auf Knoten arbeiten: Strg und ein Klick fügen einen Knoten hinzu, ein Klick wählt einen aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>Tooltip_OperateOnNodes</source>
        <translation>Auf Knoten arbeiten: Strg und ein Klick fügen einen Knoten hinzu, ein Klick wählt einen aus, die Leertaste öffnet die Eigenschaften der Auswahl.</translation>
    </message>
    <message>
        <source>&amp;Properties</source>
        <translation>&amp;Eigenschaften</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>Einrasten</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Grid step:</source>
        <translation>Gitterabstand:</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Boundary conditions</source>
        <translation>Randbedingungen</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Nodes</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Marken</translation>
    </message>
</context>
<context>
    <name>Problem</name>
    <message>
        <source>The solve was aborted by the user.</source>
        <translation>Die Lösung wurde vom Benutzer abgebrochen.</translation>
    </message>
    <message>
        <source>The solve was aborted by the user; the results are those of the steps solved before.</source>
        <translation>Die Lösung wurde vom Benutzer abgebrochen; die Ergebnisse sind die der zuvor gelösten Schritte.</translation>
    </message>
    <message>
        <source>Meshing with the built-in triangulation (mesh type &apos;%1&apos;)</source>
        <translation>Vernetzung mit der eingebauten Triangulation (Netztyp &apos;%1&apos;)</translation>
    </message>
    <message>
        <source>Meshing with the program &apos;%1&apos;</source>
        <translation>Vernetzung mit dem Programm &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Adaptivity ended at its limit of %1 steps with the error %2 % above the tolerance %3 %.</source>
        <translation>Die Adaptivität endete an ihrer Grenze von %1 Schritten mit dem Fehler %2 % über der Toleranz %3 %.</translation>
    </message>
    <message>
        <source>Label %1 has no material in the field &apos;%2&apos;, so its area is left out of the mesh and the edges &apos;%3&apos; around it have no boundary condition. Give the label a material, or the edges a boundary condition.</source>
        <translation>Die Marke %1 hat im Feld &apos;%2&apos; kein Material, daher bleibt ihr Gebiet aus dem Netz ausgespart, und die Kanten &apos;%3&apos; um es herum haben keine Randbedingung. Geben Sie der Marke ein Material oder den Kanten eine Randbedingung.</translation>
    </message>
    <message>
        <source>The edges &apos;%1&apos; lie between two areas of the field &apos;%2&apos;: the values that their boundary conditions prescribe are held on the outer boundary only, not there.</source>
        <translation>Die Kanten &apos;%1&apos; liegen zwischen zwei Gebieten des Feldes &apos;%2&apos;: die Werte, die ihre Randbedingungen vorschreiben, werden nur auf dem äußeren Rand gehalten, nicht dort.</translation>
    </message>
    <message>
        <source>The %1 analysis of field &apos;%2&apos; cannot be solved by %3; choose: %4.</source>
        <translation>Die Analyse %1 des Feldes &apos;%2&apos; kann nicht mit %3 gelöst werden; wählen Sie: %4.</translation>
    </message>
    <message>
        <source>&amp;Mesh area</source>
        <translation>Gebiet &amp;vernetzen</translation>
    </message>
    <message>
        <source>Alt+W</source>
        <translation>Alt+W</translation>
    </message>
    <message>
        <source>&amp;Solve</source>
        <translation>&amp;Lösen</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Loading spaces and solutions from disk</source>
        <translation>Räume und Lösungen werden von der Festplatte geladen</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Aborting calculation...</source>
        <translation>Berechnung wird abgebrochen...</translation>
    </message>
    <message>
        <source>No fields defined</source>
        <translation>Keine Felder definiert</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>An unknown exception occurred and has been ignored</source>
        <translation>Eine unbekannte Ausnahme ist aufgetreten und wurde übergangen</translation>
    </message>
    <message>
        <source>Mesh Generator</source>
        <translation>Netzgenerator</translation>
    </message>
    <message>
        <source>Initial mesh generation</source>
        <translation>Erzeugung des Anfangsnetzes</translation>
    </message>
    <message>
        <source>Mesh generator
%1</source>
        <translation>Netzgenerator
%1</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>Vernetzung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Loading initial mesh from disk</source>
        <translation>Anfangsnetz wird von der Festplatte geladen</translation>
    </message>
    <message>
        <source>Marker index is out of range.</source>
        <translation>Markenindex außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>Edges without a boundary condition in the field &apos;%2&apos;: %1. They are selected in the geometry editor: press Space (Object properties) and choose a boundary condition of the field for them; New boundary condition (Alt+B) makes a new one.</source>
        <translation>Kanten ohne Randbedingung im Feld &apos;%2&apos;: %1. Sie sind im Geometrie-Editor ausgewählt: Drücken Sie die Leertaste (Eigenschaften des Objekts) und wählen Sie für sie eine Randbedingung des Feldes; Neue Randbedingung (Alt+B) legt eine neue an.</translation>
    </message>
    <message>
        <source>Space adaptivity for transient coupled problems not possible at the moment.</source>
        <translation>Räumliche Adaptivität für transiente gekoppelte Probleme ist derzeit nicht möglich.</translation>
    </message>
    <message>
        <source>Both space and time adaptivity at the same time not possible at the moment.</source>
        <translation>Räumliche und zeitliche Adaptivität gleichzeitig sind derzeit nicht möglich.</translation>
    </message>
    <message>
        <source>Select higher order of time method to use adaptivity.</source>
        <translation>Wählen Sie ein Zeitverfahren höherer Ordnung, um Adaptivität zu verwenden.</translation>
    </message>
    <message>
        <source>Matrix and RHS will be saved on the disk and this will slow down the calculation. You may disable it in application settings.</source>
        <translation>Matrix und rechte Seite werden auf die Festplatte geschrieben, was die Berechnung verlangsamt. Sie können dies in den Programmeinstellungen abschalten.</translation>
    </message>
    <message>
        <source>Elapsed time: %1 s</source>
        <translation>Verstrichene Zeit: %1 s</translation>
    </message>
    <message>
        <source>Damping coefficient below minimum.</source>
        <translation>Dämpfungsbeiwert unter dem Minimum.</translation>
    </message>
    <message>
        <source>Residual norm exceeded limit.</source>
        <translation>Norm des Residuums überschritt die Grenze.</translation>
    </message>
    <message>
        <source>Number of iterations exceeded limit.</source>
        <translation>Anzahl der Iterationen überschritt die Grenze.</translation>
    </message>
    <message>
        <source>An unknown exception occurred in solver and has been ignored</source>
        <translation>Im Löser ist eine unbekannte Ausnahme aufgetreten und wurde übergangen</translation>
    </message>
    <message>
        <source>No field defined</source>
        <translation>Kein Feld definiert</translation>
    </message>
    <message>
        <source>Total time is zero</source>
        <translation>Die Gesamtzeit ist null</translation>
    </message>
    <message>
        <source>Time method tolerance is zero</source>
        <translation>Die Toleranz des Zeitverfahrens ist null</translation>
    </message>
    <message>
        <source>Initial step size is negative</source>
        <translation>Die anfängliche Schrittweite ist negativ</translation>
    </message>
    <message>
        <source>Could not create mesh</source>
        <translation>Das Netz konnte nicht erzeugt werden</translation>
    </message>
    <message>
        <source>Cannot create solver.</source>
        <translation>Der Löser kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Transient callback</source>
        <translation>Rückruf des Zeitschritts</translation>
    </message>
    <message>
        <source>Adaptivity callback</source>
        <translation>Rückruf der Adaptivität</translation>
    </message>
    <message>
        <source>Solver (%1)</source>
        <translation>Löser (%1)</translation>
    </message>
    <message>
        <source>Transient step %1 (actual time: %3 s, %2 %)</source>
        <translation>Zeitschritt %1 (aktuelle Zeit: %3 s, %2 %)</translation>
    </message>
    <message>
        <source>Transient step %1/%2 (actual time: %3 s)</source>
        <translation>Zeitschritt %1/%2 (aktuelle Zeit: %3 s)</translation>
    </message>
    <message>
        <source>Field solving (single analysis)</source>
        <translation>Lösung des Feldes (einzelne Analyse)</translation>
    </message>
    <message>
        <source>Fields solving (coupled analysis)</source>
        <translation>Lösung der Felder (gekoppelte Analyse)</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; gives &apos;%2&apos; as a table, which a linear solver does not use: choose the Picard or Newton solver for field &apos;%3&apos;.</source>
        <translation>Das Material &apos;%1&apos; gibt &apos;%2&apos; als Tabelle an, die ein linearer Löser nicht verwendet: wählen Sie für das Feld &apos;%3&apos; den Picard- oder den Newton-Löser.</translation>
    </message>
    <message>
        <source>%1 solver did not converge.</source>
        <translation>Der %1-Löser ist nicht konvergiert.</translation>
    </message>
    <message>
        <source>An error occurred in %1 solver.</source>
        <translation>Im %1-Löser ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>%1 solver failed from unknown reason.</source>
        <translation>Der %1-Löser ist aus unbekanntem Grund gescheitert.</translation>
    </message>
    <message>
        <source>Removing solutions on time step %1</source>
        <translation>Lösungen im Zeitschritt %1 werden entfernt</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; has no area with a material: give at least one label a material of the field.</source>
        <translation>Das Feld &apos;%1&apos; hat keinen Bereich mit einem Material: geben Sie mindestens einer Marke ein Material des Feldes.</translation>
    </message>
    <message>
        <source>Time step %1 fails at the shortest step length %2 s.</source>
        <translation>Zeitschritt %1 scheitert auch bei der kürzesten Schrittweite %2 s.</translation>
    </message>
    <message>
        <source>Time step %1 of %2 s failed (%3): solved again with %4 s</source>
        <translation>Zeitschritt %1 von %2 s gescheitert (%3): erneut gelöst mit %4 s</translation>
    </message>
    <message>
        <source>Picard solver stagnates: the change of the solution no longer falls. Newton&apos;s method or Anderson acceleration of Picard&apos;s may converge.</source>
        <translation>Der Picard-Löser stagniert: die Änderung der Lösung nimmt nicht mehr ab. Das Newton-Verfahren oder die Anderson-Beschleunigung des Picard-Verfahrens können konvergieren.</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; of field &apos;%2&apos;: value &apos;%3&apos; of &apos;%4&apos; is not finite at the point (%5, %6), an end of edge %7 (%8): a boundary value must be finite on the whole of its edges.</source>
        <translation>Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos;: der Wert &apos;%3&apos; von &apos;%4&apos; ist im Punkt (%5, %6), einem Ende der Kante %7, nicht endlich (%8): ein Randwert muss auf seinen ganzen Kanten endlich sein.</translation>
    </message>
</context>
<context>
    <name>ProblemSolver</name>
    <message>
        <source>the solution of field &apos;%1&apos; is not accepted: %2</source>
        <translation>die Lösung des Feldes &apos;%1&apos; wird nicht angenommen: %2</translation>
    </message>
    <message>
        <source>A start closer to the solution (a coarser mesh, a lower order or a smaller load first) or Picard&apos;s iteration may converge.</source>
        <translation>Ein Start näher an der Lösung (zuerst ein gröberes Netz, eine niedrigere Ordnung oder eine kleinere Last) oder die Picard-Iteration kann konvergieren.</translation>
    </message>
    <message>
        <source>Automatic damping (damping type &quot;automatic&quot;) shortens the steps that make the residual grow and may converge.</source>
        <translation>Automatische Dämpfung (Dämpfungsart &quot;automatic&quot;) verkürzt die Schritte, die das Residuum wachsen lassen, und kann konvergieren.</translation>
    </message>
    <message>
        <source>Newton solver diverged: the residual norm grew from %1 to %2 in %3 iterations</source>
        <translation>Newton-Löser divergiert: die Residuumsnorm wuchs in %3 Iterationen von %1 auf %2</translation>
    </message>
    <message>
        <source>, and the linear solver failed on the Jacobian there (%1)</source>
        <translation>, und der lineare Löser scheiterte dort an der Jacobi-Matrix (%1)</translation>
    </message>
    <message>
        <source>Number of iterations exceeded limit.</source>
        <translation>Anzahl der Iterationen überschritt die Grenze.</translation>
    </message>
    <message>
        <source>Newton&apos;s method or more iterations (the limit is %1) may converge.</source>
        <translation>Das Newton-Verfahren oder mehr Iterationen (die Grenze ist %1) können konvergieren.</translation>
    </message>
    <message>
        <source>Newton&apos;s method, Anderson acceleration of Picard&apos;s iteration or more iterations (the limit is %1) may converge.</source>
        <translation>Das Newton-Verfahren, die Anderson-Beschleunigung der Picard-Iteration oder mehr Iterationen (die Grenze ist %1) können konvergieren.</translation>
    </message>
    <message>
        <source>More iterations (the limit is %1) may converge.</source>
        <translation>Mehr Iterationen (die Grenze ist %1) können konvergieren.</translation>
    </message>
    <message>
        <source>Automatic damping or more iterations (the limit is %1) may converge.</source>
        <translation>Automatische Dämpfung oder mehr Iterationen (die Grenze ist %1) können konvergieren.</translation>
    </message>
    <message>
        <source>Adaptivity stopped at step %1 with the error %2 % above the tolerance %3 %: no element can be refined further (%4).</source>
        <translation>Die Adaptivität hielt bei Schritt %1 mit dem Fehler %2 % über der Toleranz %3 % an: kein Element kann weiter verfeinert werden (%4).</translation>
    </message>
    <message>
        <source>the elements of the largest errors have the highest polynomial order; h- or hp-adaptivity can go on</source>
        <translation>die Elemente der größten Fehler haben die höchste Polynomordnung; h- oder hp-Adaptivität kann weitergehen</translation>
    </message>
    <message>
        <source>no refinement lowers the error</source>
        <translation>keine Verfeinerung senkt den Fehler</translation>
    </message>
    <message>
        <source>Solver (%1)</source>
        <translation>Löser (%1)</translation>
    </message>
    <message>
        <source>Linear solver: %1</source>
        <translation>Linearer Löser: %1</translation>
    </message>
    <message>
        <source>The equations have a component without a diagonal block (a saddle point): the iterative solver is preconditioned by a field split.</source>
        <translation>Die Gleichungen haben eine Komponente ohne Diagonalblock (einen Sattelpunkt): der iterative Löser wird durch eine Aufteilung nach Feldern vorkonditioniert.</translation>
    </message>
    <message>
        <source>Space type %1 is not supported</source>
        <translation>Der Raumtyp %1 wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Problem is not meshed</source>
        <translation>Das Problem ist nicht vernetzt</translation>
    </message>
    <message>
        <source>Iterative solver statistics: %1 iterations, residual %2</source>
        <translation>Statistik des iterativen Lösers: %1 Iterationen, Residuum %2</translation>
    </message>
    <message>
        <source>DOF is zero</source>
        <translation>Die Anzahl der Freiheitsgrade ist null</translation>
    </message>
    <message>
        <source>Number of DOFs: %1</source>
        <translation>Anzahl der Freiheitsgrade: %1</translation>
    </message>
    <message>
        <source>Solver failed: %1</source>
        <translation>Der Löser ist gescheitert: %1</translation>
    </message>
    <message>
        <source>Initial time step</source>
        <translation>Anfangszeitschritt</translation>
    </message>
    <message>
        <source>Adaptivity step: %1 (error: %2, DOFs: %3/%4)</source>
        <translation>Adaptivitätsschritt: %1 (Fehler: %2, Freiheitsgrade: %3/%4)</translation>
    </message>
    <message>
        <source>Adaptive process failed: %1</source>
        <translation>Der adaptive Vorgang ist gescheitert: %1</translation>
    </message>
    <message>
        <source>The %1 of field &apos;%2&apos; falls to %3 K, below absolute zero, where the solution of %4 has no physical meaning: give the field&apos;s temperatures in kelvin, and damp the iteration or start it nearer to the solution.</source>
        <translation>Die Größe %1 des Feldes &apos;%2&apos; fällt auf %3 K, unter den absoluten Nullpunkt, wo die Lösung von %4 keine physikalische Bedeutung hat: geben Sie die Temperaturen des Feldes in Kelvin an und dämpfen Sie die Iteration oder beginnen Sie näher an der Lösung.</translation>
    </message>
    <message>
        <source>The solution of field &apos;%1&apos; holds numbers that are not finite: a boundary value, a source or a material value is too large for the equations (its square or product overflows), or the values leave the system singular.</source>
        <translation>Die Lösung des Feldes &apos;%1&apos; enthält Zahlen, die nicht endlich sind: ein Randwert, eine Quelle oder ein Materialwert ist für die Gleichungen zu groß (sein Quadrat oder Produkt läuft über), oder die Werte machen das System singulär.</translation>
    </message>
</context>
<context>
    <name>ProblemWidget</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Coordinate type:</source>
        <translation>Koordinatentyp:</translation>
    </message>
    <message>
        <source>Mesh type:</source>
        <translation>Netztyp:</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Physical fields</source>
        <translation>Physikalische Felder</translation>
    </message>
    <message>
        <source>Couplings</source>
        <translation>Kopplungen</translation>
    </message>
    <message>
        <source>Frequency (Hz):</source>
        <translation>Frequenz (Hz):</translation>
    </message>
    <message>
        <source>Harmonic analysis</source>
        <translation>Harmonische Analyse</translation>
    </message>
    <message>
        <source>Number of constant steps:</source>
        <translation>Anzahl der konstanten Schritte:</translation>
    </message>
    <message>
        <source>Method:</source>
        <translation>Verfahren:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Ordnung:</translation>
    </message>
    <message>
        <source>Initial time step:</source>
        <translation>Anfänglicher Zeitschritt:</translation>
    </message>
    <message>
        <source>Constant time step:</source>
        <translation>Konstanter Zeitschritt:</translation>
    </message>
    <message>
        <source>Transient analysis</source>
        <translation>Transiente Analyse</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
    <message>
        <source>Number of steps:</source>
        <translation>Anzahl der Schritte:</translation>
    </message>
    <message>
        <source>Approx. number of steps:</source>
        <translation>Ungefähre Anzahl der Schritte:</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Tolerance (%):</source>
        <translation>Toleranz (%):</translation>
    </message>
</context>
<context>
    <name>PyField</name>
    <message>
        <source>Matrix file does not exist.</source>
        <translation>Die Matrixdatei existiert nicht.</translation>
    </message>
    <message>
        <source>RHS file does not exist.</source>
        <translation>Die Datei der rechten Seite existiert nicht.</translation>
    </message>
    <message>
        <source>Invalid argument. Valid keys: %1</source>
        <translation>Ungültiges Argument. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Invalid field id. Valid keys: %1</source>
        <translation>Ungültige Feldkennung. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Invalid field id. Plugin %1 cannot be loaded</source>
        <translation>Ungültige Feldkennung. Das Plug-in %1 kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; is no longer part of the problem.</source>
        <translation>Das Feld &apos;%1&apos; gehört nicht mehr zum Problem.</translation>
    </message>
    <message>
        <source>Number of refinements is out of range (0 - 5).</source>
        <translation>Die Anzahl der Verfeinerungen liegt außerhalb des Bereichs (0 - 5).</translation>
    </message>
    <message>
        <source>Polynomial order is out of range (1 - 10).</source>
        <translation>Der Polynomgrad liegt außerhalb des Bereichs (1 - 10).</translation>
    </message>
    <message>
        <source>Time skip must be greater than or equal to zero.</source>
        <translation>Der Zeitabstand muss größer oder gleich null sein.</translation>
    </message>
    <message>
        <source>Wrong boundary type &apos;%1&apos;.</source>
        <translation>Falscher Randbedingungstyp &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Wrong parameter &apos;%1&apos;.</source>
        <translation>Falscher Parameter &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Size doesn&apos;t match (%1 &gt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &gt; %2).</translation>
    </message>
    <message>
        <source>Size doesn&apos;t match (%1 &lt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &lt; %2).</translation>
    </message>
    <message>
        <source>Invalid parameter &apos;%1&apos;. Valid parameters: %2</source>
        <translation>Ungültiger Parameter &apos;%1&apos;. Gültige Parameter: %2</translation>
    </message>
    <message>
        <source>Invalid parameter &apos;%1&apos;. Valid parameters are &apos;constant&apos; or &apos;linear&apos;.</source>
        <translation>Ungültiger Parameter &apos;%1&apos;. Gültige Parameter sind &apos;constant&apos; oder &apos;linear&apos;.</translation>
    </message>
    <message>
        <source>Invalid parameter &apos;%1&apos;. Valid parameters are &apos;first&apos; or &apos;second&apos;.</source>
        <translation>Ungültiger Parameter &apos;%1&apos;. Gültige Parameter sind &apos;first&apos; oder &apos;second&apos;.</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; already exists.</source>
        <translation>Die Randbedingung &apos;%1&apos; existiert bereits.</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; doesn&apos;t exist.</source>
        <translation>Die Randbedingung &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; already exists.</source>
        <translation>Das Material &apos;%1&apos; existiert bereits.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; doesn&apos;t exist.</source>
        <translation>Das Material &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Problem is not solved.</source>
        <translation>Das Problem ist nicht gelöst.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; has no %2 solution.</source>
        <translation>Das Feld &apos;%1&apos; hat keine Lösung der Art %2.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; has no %2 solution at time step %3 and adaptivity step %4.</source>
        <translation>Das Feld &apos;%1&apos; hat keine Lösung der Art %2 im Zeitschritt %3 und Adaptivitätsschritt %4.</translation>
    </message>
    <message>
        <source>Reference solution does not exist.</source>
        <translation>Die Referenzlösung existiert nicht.</translation>
    </message>
    <message>
        <source>Time step is out of range (0 - %1).</source>
        <translation>Der Zeitschritt liegt außerhalb des Bereichs (0 - %1).</translation>
    </message>
    <message>
        <source>Adaptivity step is out of range. (0 to %1).</source>
        <translation>Der Adaptivitätsschritt liegt außerhalb des Bereichs (0 bis %1).</translation>
    </message>
    <message>
        <source>Solution is not adaptive.</source>
        <translation>Die Lösung ist nicht adaptiv.</translation>
    </message>
    <message>
        <source>Problem is not meshed.</source>
        <translation>Das Problem ist nicht vernetzt.</translation>
    </message>
    <message>
        <source>The solution has no components.</source>
        <translation>Die Lösung hat keine Komponenten.</translation>
    </message>
    <message>
        <source>Edge index must be between 0 and &apos;%1&apos;.</source>
        <translation>Der Index der Kante muss zwischen 0 und &apos;%1&apos; liegen.</translation>
    </message>
    <message>
        <source>Label index must be between 0 and &apos;%1&apos;.</source>
        <translation>Der Index der Marke muss zwischen 0 und &apos;%1&apos; liegen.</translation>
    </message>
    <message>
        <source>Label with index &apos;%1&apos; is &apos;none&apos;.</source>
        <translation>Die Marke mit dem Index &apos;%1&apos; ist &apos;none&apos;.</translation>
    </message>
    <message>
        <source>The %1 analysis of field &apos;%2&apos; cannot be solved by the %3 solver. Valid keys: %4</source>
        <translation>Die Analyse %1 des Feldes &apos;%2&apos; kann nicht mit dem Löser %3 gelöst werden. Gültige Schlüssel: %4</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; has no area with a material at the point [%2, %3].</source>
        <translation>Das Feld &apos;%1&apos; hat im Punkt [%2, %3] keinen Bereich mit einem Material.</translation>
    </message>
    <message>
        <source>The integral &apos;%1&apos; (%2) of field &apos;%3&apos; is %4, not a finite number: the field&apos;s values are too large for its numbers to hold.</source>
        <translation>Das Integral &apos;%1&apos; (%2) des Feldes &apos;%3&apos; ist %4, keine endliche Zahl: die Werte des Feldes sind zu groß für seine Zahlen.</translation>
    </message>
</context>
<context>
    <name>PyGeometry</name>
    <message>
        <source>Radial component must be greater then or equal to zero.</source>
        <translation>Die radiale Komponente muss größer oder gleich null sein.</translation>
    </message>
    <message>
        <source>Angle &apos;%1&apos; is out of range.</source>
        <translation>Der Winkel &apos;%1&apos; liegt außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>Segments &apos;%1&apos; is out of range.</source>
        <translation>Die Anzahl der Segmente &apos;%1&apos; liegt außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>Area must be positive.</source>
        <translation>Die Fläche muss positiv sein.</translation>
    </message>
    <message>
        <source>Invalid field id &apos;%1&apos;.</source>
        <translation>Ungültige Feldkennung &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Number of refinements &apos;%1&apos; is out of range (0 - 10).</source>
        <translation>Die Anzahl der Verfeinerungen &apos;%1&apos; liegt außerhalb des Bereichs (0 - 10).</translation>
    </message>
    <message>
        <source>Polynomial order &apos;%1&apos; is out of range (1 - 10).</source>
        <translation>Der Polynomgrad &apos;%1&apos; liegt außerhalb des Bereichs (1 - 10).</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; doesn&apos;t exist.</source>
        <translation>Die Randbedingung &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; doesn&apos;t exist.</source>
        <translation>Das Material &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Node already exists.</source>
        <translation>Der Knoten existiert bereits.</translation>
    </message>
    <message>
        <source>Edge already exists.</source>
        <translation>Die Kante existiert bereits.</translation>
    </message>
    <message>
        <source>Geometry does not contain nodes.</source>
        <translation>Die Geometrie enthält keine Knoten.</translation>
    </message>
    <message>
        <source>Start node index is the same as index of end node.</source>
        <translation>Der Index des Anfangsknotens ist gleich dem des Endknotens.</translation>
    </message>
    <message>
        <source>Node with index &apos;%1&apos; does not exist.</source>
        <translation>Der Knoten mit dem Index &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>No edges are defined.</source>
        <translation>Es sind keine Kanten definiert.</translation>
    </message>
    <message>
        <source>Edge index must be between 0 and &apos;%1&apos;.</source>
        <translation>Der Index der Kante muss zwischen 0 und &apos;%1&apos; liegen.</translation>
    </message>
    <message>
        <source>Label already exists.</source>
        <translation>Die Marke existiert bereits.</translation>
    </message>
    <message>
        <source>No labels are defined.</source>
        <translation>Es sind keine Marken definiert.</translation>
    </message>
    <message>
        <source>Label index must be between 0 and &apos;%1&apos;.</source>
        <translation>Der Index der Marke muss zwischen 0 und &apos;%1&apos; liegen.</translation>
    </message>
    <message>
        <source>Node index must be between 0 and &apos;%1&apos;.</source>
        <translation>Der Index des Knotens muss zwischen 0 und &apos;%1&apos; liegen.</translation>
    </message>
    <message>
        <source>There are no nodes around the point [%1, %2].</source>
        <translation>Um den Punkt [%1, %2] liegen keine Knoten.</translation>
    </message>
    <message>
        <source>There are no edges around the point [%1, %2].</source>
        <translation>Um den Punkt [%1, %2] liegen keine Kanten.</translation>
    </message>
    <message>
        <source>There are no labels around the point [%1, %2].</source>
        <translation>Um den Punkt [%1, %2] liegen keine Marken.</translation>
    </message>
    <message>
        <source>The geometry cannot be written to the VTK file &apos;%1&apos;.</source>
        <translation>Die Geometrie kann nicht in die VTK-Datei &apos;%1&apos; geschrieben werden.</translation>
    </message>
    <message>
        <source>The start and the end point of an edge are the same point [%1, %2].</source>
        <translation>Anfangs- und Endpunkt einer Kante sind derselbe Punkt [%1, %2].</translation>
    </message>
</context>
<context>
    <name>PyOptions</name>
    <message>
        <source>Number of threads is out of range (1 - %1).</source>
        <translation>Die Anzahl der Threads liegt außerhalb des Bereichs (1 - %1).</translation>
    </message>
    <message>
        <source>Invalid argument. Valid keys: %1</source>
        <translation>Ungültiges Argument. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Cache size is out of range (2 - 50).</source>
        <translation>Die Größe des Caches liegt außerhalb des Bereichs (2 - 50).</translation>
    </message>
</context>
<context>
    <name>PyParticleTracing</name>
    <message>
        <source>Number of particles is out of range (1 - 200).</source>
        <translation>Die Anzahl der Teilchen liegt außerhalb des Bereichs (1 - 200).</translation>
    </message>
    <message>
        <source>Particles dispersion cannot be negative.</source>
        <translation>Die Streuung der Teilchen kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Value of position is not defined.</source>
        <translation>Der Wert der Position ist nicht definiert.</translation>
    </message>
    <message>
        <source>The x coordinate is out of range.</source>
        <translation>Die x-Koordinate liegt außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>The y coordinate is out of range.</source>
        <translation>Die y-Koordinate liegt außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>Value of velocity is not defined.</source>
        <translation>Der Wert der Geschwindigkeit ist nicht definiert.</translation>
    </message>
    <message>
        <source>Particle mass cannot be negative.</source>
        <translation>Die Masse des Teilchens kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Coefficient of restitution must be between 0 (collide inelastically) and 1 (collide elastically).</source>
        <translation>Die Stoßzahl muss zwischen 0 (unelastischer Stoß) und 1 (elastischer Stoß) liegen.</translation>
    </message>
    <message>
        <source>Drag force density cannot be negative.</source>
        <translation>Die Dichte für die Widerstandskraft kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Drag force area cannot be negative.</source>
        <translation>Die Bezugsfläche der Widerstandskraft kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Drag force coefficient cannot be negative.</source>
        <translation>Der Widerstandsbeiwert kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Value of force is not defined.</source>
        <translation>Der Wert der Kraft ist nicht definiert.</translation>
    </message>
    <message>
        <source>Invalid argument. Valid keys: %1</source>
        <translation>Ungültiges Argument. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Maximum relative error cannot be negative.</source>
        <translation>Der größte relative Fehler kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Maximum number of steps is out of range (10 - 1e5).</source>
        <translation>Die größte Anzahl der Schritte liegt außerhalb des Bereichs (10 - 1e5).</translation>
    </message>
    <message>
        <source>Maximum step cannot be negative.</source>
        <translation>Der größte Schritt kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>Number of multiple show particles is out of range (1 - 500).</source>
        <translation>Die Anzahl der mehrfach gezeigten Teilchen liegt außerhalb des Bereichs (1 - 500).</translation>
    </message>
    <message>
        <source>Problem is not solved.</source>
        <translation>Das Problem ist nicht gelöst.</translation>
    </message>
    <message>
        <source>Number of initial positions is not equal to number of particles.</source>
        <translation>Die Anzahl der Anfangspositionen ist ungleich der Anzahl der Teilchen.</translation>
    </message>
    <message>
        <source>Number of initial velocities is not equal to number of particles.</source>
        <translation>Die Anzahl der Anfangsgeschwindigkeiten ist ungleich der Anzahl der Teilchen.</translation>
    </message>
    <message>
        <source>Number of particle charges is not equal to number of particles.</source>
        <translation>Die Anzahl der Teilchenladungen ist ungleich der Anzahl der Teilchen.</translation>
    </message>
    <message>
        <source>Number of partical masses is not equal to number of particles.</source>
        <translation>Die Anzahl der Teilchenmassen ist ungleich der Anzahl der Teilchen.</translation>
    </message>
    <message>
        <source>Trajectories of particles are not solved.</source>
        <translation>Die Bahnen der Teilchen sind nicht berechnet.</translation>
    </message>
    <message>
        <source>The initial position [%1, %2] of particle %3 lies outside the problem&apos;s area.</source>
        <translation>Die Anfangsposition [%1, %2] des Teilchens %3 liegt außerhalb des Gebiets des Problems.</translation>
    </message>
    <message>
        <source>The mass of particle %1 must be positive, not %2.</source>
        <translation>Die Masse des Teilchens %1 muss positiv sein, nicht %2.</translation>
    </message>
</context>
<context>
    <name>PyProblem</name>
    <message>
        <source>Invalid argument. Valid keys: %1</source>
        <translation>Ungültiges Argument. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Problem is not solved.</source>
        <translation>Das Problem ist nicht gelöst.</translation>
    </message>
    <message>
        <source>No fields are defined.</source>
        <translation>Es sind keine Felder definiert.</translation>
    </message>
    <message>
        <source>Source field &apos;%1&apos; is not defined.</source>
        <translation>Das Quellfeld &apos;%1&apos; ist nicht definiert.</translation>
    </message>
    <message>
        <source>Target field &apos;%1&apos; is not defined.</source>
        <translation>Das Zielfeld &apos;%1&apos; ist nicht definiert.</translation>
    </message>
    <message>
        <source>Coupling &apos;%1&apos; + &apos;%2&apos; doesn&apos;t exist.</source>
        <translation>Die Kopplung &apos;%1&apos; + &apos;%2&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Invalid coupling type key. Valid keys: %1</source>
        <translation>Ungültiger Schlüssel des Kopplungstyps. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>Problem is not meshed.</source>
        <translation>Das Problem ist nicht vernetzt.</translation>
    </message>
    <message>
        <source>Problem is not transient.</source>
        <translation>Das Problem ist nicht zeitabhängig.</translation>
    </message>
</context>
<context>
    <name>PyView</name>
    <message>
        <source>No picture saved to &apos;%1&apos;: %2.</source>
        <translation>Kein Bild in &apos;%1&apos; gespeichert: %2.</translation>
    </message>
    <message>
        <source>Image cannot be saved to the file &apos;%1&apos;.</source>
        <translation>Das Bild kann nicht in die Datei &apos;%1&apos; gespeichert werden.</translation>
    </message>
    <message>
        <source>No view is available.</source>
        <translation>Es ist keine Ansicht verfügbar.</translation>
    </message>
    <message>
        <source>Component must be in the range from 1 to %1.</source>
        <translation>Die Komponente muss im Bereich von 1 bis %1 liegen.</translation>
    </message>
    <message>
        <source>Problem is not solved.</source>
        <translation>Das Problem ist nicht gelöst.</translation>
    </message>
    <message>
        <source>Time step must be in the range from 0 to %1.</source>
        <translation>Der Zeitschritt muss im Bereich von 0 bis %1 liegen.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; does not have solution for time step %2 (%3 s).</source>
        <translation>Das Feld &apos;%1&apos; hat keine Lösung für den Zeitschritt %2 (%3 s).</translation>
    </message>
    <message>
        <source>Adaptivity step for active field (%1) must be in the range from 0 to %2.</source>
        <translation>Der Adaptivitätsschritt des aktiven Feldes (%1) muss im Bereich von 0 bis %2 liegen.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; was not solved with space adaptivity.</source>
        <translation>Das Feld &apos;%1&apos; wurde nicht mit räumlicher Adaptivität gelöst.</translation>
    </message>
    <message>
        <source>The 2-D post-processor is not available.</source>
        <translation>Der 2D-Postprozessor ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Invalid argument. Valid keys: %1</source>
        <translation>Ungültiges Argument. Gültige Schlüssel: %1</translation>
    </message>
    <message>
        <source>No field is active.</source>
        <translation>Es ist kein Feld aktiv.</translation>
    </message>
    <message>
        <source>Problem is not meshed.</source>
        <translation>Das Problem ist nicht vernetzt.</translation>
    </message>
</context>
<context>
    <name>PythonBrowserView</name>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Copy name</source>
        <translation>Namen kopieren</translation>
    </message>
    <message>
        <source>Copy value</source>
        <translation>Wert kopieren</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Functions</source>
        <translation>Funktionen</translation>
    </message>
    <message>
        <source>Classes</source>
        <translation>Klassen</translation>
    </message>
</context>
<context>
    <name>PythonEditorDialog</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save console output as...</source>
        <translation>Konsolenausgabe speichern unter...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Find &amp;next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Indent</source>
        <translation>Einrücken</translation>
    </message>
    <message>
        <source>Ctrl+&gt;</source>
        <translation>Ctrl+&gt;</translation>
    </message>
    <message>
        <source>Unindent</source>
        <translation>Ausrücken</translation>
    </message>
    <message>
        <source>Ctrl+&lt;</source>
        <translation>Ctrl+&lt;</translation>
    </message>
    <message>
        <source>Toggle comment selection</source>
        <translation>Auswahl aus-/einkommentieren</translation>
    </message>
    <message>
        <source>Ctrl+/</source>
        <translation>Ctrl+/</translation>
    </message>
    <message>
        <source>Goto line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Alt+G</source>
        <translation>Alt+G</translation>
    </message>
    <message>
        <source>&amp;Run Python script</source>
        <translation>Python-Skript &amp;ausführen</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Stop Python script</source>
        <translation>Python-Skript anhalten</translation>
    </message>
    <message>
        <source>Replace tabs with spaces</source>
        <translation>Tabulatoren durch Leerzeichen ersetzen</translation>
    </message>
    <message>
        <source>&amp;Check Python script (PyLint)</source>
        <translation>Python-Skript &amp;prüfen (PyLint)</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>PyFlakes enabled</source>
        <translation>PyFlakes eingeschaltet</translation>
    </message>
    <message>
        <source>PyLint enabled</source>
        <translation>PyLint eingeschaltet</translation>
    </message>
    <message>
        <source>Print stacktrace</source>
        <translation>Aufrufliste ausgeben</translation>
    </message>
    <message>
        <source>Profiler enabled</source>
        <translation>Profiler eingeschaltet</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Keyword List</source>
        <translation>&amp;Schlüsselwörter</translation>
    </message>
    <message>
        <source>About &amp;Codrel</source>
        <translation>Über &amp;Codrel</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>File browser</source>
        <translation>Dateibrowser</translation>
    </message>
    <message>
        <source>&amp;Recent files</source>
        <translation>&amp;Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>Wer&amp;kzeuge</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Working directory: </source>
        <translation>Arbeitsverzeichnis: </translation>
    </message>
    <message>
        <source>Add new document</source>
        <translation>Neues Dokument hinzufügen</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Codrel - %1</source>
        <translation>Codrel - %1</translation>
    </message>
    <message>
        <source>Line: %1, Col: %2</source>
        <translation>Zeile: %1, Spalte: %2</translation>
    </message>
    <message>
        <source>Select directory</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Run script: %1
</source>
        <translation>Skript ausführen: %1
</translation>
    </message>
    <message>
        <source>Finish script: %1
</source>
        <translation>Skript beendet: %1
</translation>
    </message>
    <message>
        <source>
Script is being aborted.
</source>
        <translation>
Das Skript wird abgebrochen.
</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Script is already opened.</source>
        <translation>Das Skript ist bereits geöffnet.</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be saved.</source>
        <translation>Datei &apos;%1&apos; kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Html files (*.html)</source>
        <translation>HTML-Dateien (*.html)</translation>
    </message>
    <message>
        <source>Print Document</source>
        <translation>Dokument drucken</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; has been modified.
Do you want to save your changes?</source>
        <translation>Die Datei &apos;%1&apos; wurde geändert.
Möchten Sie Ihre Änderungen speichern?</translation>
    </message>
    <message>
        <source>Python scripts (*.py)</source>
        <translation>Python-Skripte (*.py)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (Kopie)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not found.</source>
        <translation>Die Datei &apos;%1&apos; wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>PythonEditorWidget</name>
    <message>
        <source>Could not start PyLint: </source>
        <translation>PyLint konnte nicht gestartet werden: </translation>
    </message>
    <message>
        <source>PyLint did not finish within %1 s.</source>
        <translation>PyLint wurde nicht innerhalb von %1 s fertig.</translation>
    </message>
    <message>
        <source>Convention</source>
        <translation>Konvention</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>PythonEditorZarvoDialog</name>
    <message>
        <source>&amp;Create script from model</source>
        <translation>Skript aus dem Modell &amp;erzeugen</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Console output</source>
        <translation>Konsolenausgabe</translation>
    </message>
</context>
<context>
    <name>PythonEngine</name>
    <message>
        <source>Script input</source>
        <translation>Skripteingabe</translation>
    </message>
    <message>
        <source>Script message</source>
        <translation>Skriptmeldung</translation>
    </message>
    <message>
        <source>quit() ends only a script run at start-up; the program goes on.</source>
        <translation>quit() beendet nur ein beim Start ausgeführtes Skript; das Programm läuft weiter.</translation>
    </message>
    <message>
        <source>codrel.input() has no display to ask in, and the standard input has no line to read.</source>
        <translation>codrel.input() hat keine Anzeige zum Fragen, und die Standardeingabe hat keine Zeile mehr.</translation>
    </message>
</context>
<context>
    <name>PythonEngineZarvo</name>
    <message>
        <source>The problem has unsaved changes and was kept.</source>
        <translation>Das Problem hat ungespeicherte Änderungen und wurde behalten.</translation>
    </message>
</context>
<context>
    <name>PythonScriptingConsoleView</name>
    <message>
        <source>Console</source>
        <translation>Konsole</translation>
    </message>
</context>
<context>
    <name>PythonScriptingHistoryView</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Initial step</source>
        <translation>Anfangsschritt</translation>
    </message>
    <message>
        <source>Step: %1, time: %2 %3</source>
        <translation>Schritt: %1, Zeit: %2 %3</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannte Ausnahme</translation>
    </message>
    <message>
        <source>Invalid number of nodes (%1 &lt; 3)</source>
        <translation>Ungültige Anzahl von Knoten (%1 &lt; 3)</translation>
    </message>
    <message>
        <source>Invalid number of edges (%1 &lt; 3)</source>
        <translation>Ungültige Anzahl von Kanten (%1 &lt; 3)</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Point %1 and %2 has the same coordinates.</source>
        <translation>Punkt %1 und %2 haben dieselben Koordinaten.</translation>
    </message>
    <message>
        <source>Node %1: %2</source>
        <translation>Knoten %1: %2</translation>
    </message>
    <message>
        <source>Edge %1: %2</source>
        <translation>Kante %1: %2</translation>
    </message>
    <message>
        <source>Label %1: %2</source>
        <translation>Marke %1: %2</translation>
    </message>
    <message>
        <source>Undefined variable</source>
        <translation>Undefinierte Variable</translation>
    </message>
    <message>
        <source>Planar</source>
        <translation>Eben</translation>
    </message>
    <message>
        <source>Axisymmetric</source>
        <translation>Achsensymmetrisch</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Transient</source>
        <translation>Transient</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonisch</translation>
    </message>
    <message>
        <source>Not used</source>
        <translation>Nicht verwendet</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Matrix volume</source>
        <translation>Matrix Volumen</translation>
    </message>
    <message>
        <source>Matrix surface</source>
        <translation>Matrix Rand</translation>
    </message>
    <message>
        <source>Vector volume</source>
        <translation>Vektor Volumen</translation>
    </message>
    <message>
        <source>Vector surface</source>
        <translation>Vektor Rand</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>Residuum</translation>
    </message>
    <message>
        <source>Time residual</source>
        <translation>Zeitresiduum</translation>
    </message>
    <message>
        <source>Triangle - triangle</source>
        <translation>Triangle - Dreiecke</translation>
    </message>
    <message>
        <source>Triangle - quad fine div.</source>
        <translation>Triangle - Vierecke feine Teilung</translation>
    </message>
    <message>
        <source>Triangle - quad rough div.</source>
        <translation>Triangle - Vierecke grobe Teilung</translation>
    </message>
    <message>
        <source>Triangle - quad join</source>
        <translation>Triangle - Vierecke verbunden</translation>
    </message>
    <message>
        <source>GMSH (exp.) - triangle</source>
        <translation>GMSH (exp.) - Dreiecke</translation>
    </message>
    <message>
        <source>GMSH (exp.) - quad</source>
        <translation>GMSH (exp.) - Vierecke</translation>
    </message>
    <message>
        <source>GMSH (exp.) - quad Delaunay</source>
        <translation>GMSH (exp.) - Vierecke Delaunay</translation>
    </message>
    <message>
        <source>Triangle ext. - triangle</source>
        <translation>Triangle ext. - Dreiecke</translation>
    </message>
    <message>
        <source>Triangle ext. - quad fine div.</source>
        <translation>Triangle ext. - Vierecke feine Teilung</translation>
    </message>
    <message>
        <source>Triangle ext. - quad rough div.</source>
        <translation>Triangle ext. - Vierecke grobe Teilung</translation>
    </message>
    <message>
        <source>Triangle ext. - quad join</source>
        <translation>Triangle ext. - Vierecke verbunden</translation>
    </message>
    <message>
        <source>Fixed step</source>
        <translation>Fester Schritt</translation>
    </message>
    <message>
        <source>Adaptive (tolerance)</source>
        <translation>Adaptiv (Toleranz)</translation>
    </message>
    <message>
        <source>Adaptive (num steps)</source>
        <translation>Adaptiv (Anzahl der Schritte)</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Skalar</translation>
    </message>
    <message>
        <source>Magnitude</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Undefiniert</translation>
    </message>
    <message>
        <source>hp-adaptivity</source>
        <translation>hp-Adaptivität</translation>
    </message>
    <message>
        <source>h-adaptivity</source>
        <translation>h-Adaptivität</translation>
    </message>
    <message>
        <source>p-adaptivity</source>
        <translation>p-Adaptivität</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Ausgeschaltet</translation>
    </message>
    <message>
        <source>Cumulative</source>
        <translation>Kumulativ</translation>
    </message>
    <message>
        <source>Single element</source>
        <translation>Einzelnes Element</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Stufen</translation>
    </message>
    <message>
        <source>L2 norm</source>
        <translation>L2-Norm</translation>
    </message>
    <message>
        <source>H1 norm</source>
        <translation>H1-Norm</translation>
    </message>
    <message>
        <source>H1 seminorm</source>
        <translation>H1-Halbnorm</translation>
    </message>
    <message>
        <source>Hcurl norm</source>
        <translation>Hcurl-Norm</translation>
    </message>
    <message>
        <source>Hdiv norm</source>
        <translation>Hdiv-Norm</translation>
    </message>
    <message>
        <source>Custom norm</source>
        <translation>Eigene Norm</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Referenz</translation>
    </message>
    <message>
        <source>Finer</source>
        <translation>Feiner</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Picard&apos;s method</source>
        <translation>Picard-Verfahren</translation>
    </message>
    <message>
        <source>Newton&apos;s method</source>
        <translation>Newton-Verfahren</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fest</translation>
    </message>
    <message>
        <source>No damping</source>
        <translation>Keine Dämpfung</translation>
    </message>
    <message>
        <source>UMFPACK</source>
        <translation>UMFPACK</translation>
    </message>
    <message>
        <source>PARALUTION iter. (exp.)</source>
        <translation>PARALUTION iter. (exp.)</translation>
    </message>
    <message>
        <source>PARALUTION AMG (exp.)</source>
        <translation>PARALUTION AMG (exp.)</translation>
    </message>
    <message>
        <source>PETSc</source>
        <translation>PETSc</translation>
    </message>
    <message>
        <source>MUMPS</source>
        <translation>MUMPS</translation>
    </message>
    <message>
        <source>SuperLU</source>
        <translation>SuperLU</translation>
    </message>
    <message>
        <source>Trilinos/Amesos</source>
        <translation>Trilinos/Amesos</translation>
    </message>
    <message>
        <source>Trilinos/AztecOO</source>
        <translation>Trilinos/AztecOO</translation>
    </message>
    <message>
        <source>MUMPS (out of core)</source>
        <translation>MUMPS (außerhalb des Speichers)</translation>
    </message>
    <message>
        <source>EMPTY</source>
        <translation>LEER</translation>
    </message>
    <message>
        <source>Plain ASCII</source>
        <translation>Reiner ASCII-Text</translation>
    </message>
    <message>
        <source>Matrix Market</source>
        <translation>Matrix Market</translation>
    </message>
    <message>
        <source>MATLAB MAT</source>
        <translation>MATLAB MAT</translation>
    </message>
    <message>
        <source>Zarvo2D</source>
        <translation>Zarvo2D</translation>
    </message>
    <message>
        <source>Jet</source>
        <translation>Jet</translation>
    </message>
    <message>
        <source>Copper</source>
        <translation>Kupfer</translation>
    </message>
    <message>
        <source>Hot</source>
        <translation>Heiß</translation>
    </message>
    <message>
        <source>Cool</source>
        <translation>Kühl</translation>
    </message>
    <message>
        <source>Bone</source>
        <translation>Knochen</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Spring</source>
        <translation>Frühling</translation>
    </message>
    <message>
        <source>Summer</source>
        <translation>Sommer</translation>
    </message>
    <message>
        <source>Autumn</source>
        <translation>Herbst</translation>
    </message>
    <message>
        <source>Winter</source>
        <translation>Winter</translation>
    </message>
    <message>
        <source>HSV</source>
        <translation>HSV</translation>
    </message>
    <message>
        <source>B/W ascending</source>
        <translation>S/W aufsteigend</translation>
    </message>
    <message>
        <source>B/W descending</source>
        <translation>S/W absteigend</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Pfeil</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Kegel</translation>
    </message>
    <message>
        <source>Tail</source>
        <translation>Schaft</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Spitze</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Cubic spline</source>
        <translation>Kubischer Spline</translation>
    </message>
    <message>
        <source>Piecewise linear</source>
        <translation>Stückweise linear</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Konstant</translation>
    </message>
    <message>
        <source>1D function</source>
        <translation>1D-Funktion</translation>
    </message>
    <message>
        <source>Heun-Euler (2,1)</source>
        <translation>Heun-Euler (2,1)</translation>
    </message>
    <message>
        <source>Bogacki-Shampine (2,3)</source>
        <translation>Bogacki-Shampine (2,3)</translation>
    </message>
    <message>
        <source>Fehlberg (4,5)</source>
        <translation>Fehlberg (4,5)</translation>
    </message>
    <message>
        <source>Cash-Karp (4,5)</source>
        <translation>Cash-Karp (4,5)</translation>
    </message>
    <message>
        <source>Dormand-Prince (4,5)</source>
        <translation>Dormand-Prince (4,5)</translation>
    </message>
    <message>
        <source>CG</source>
        <translation>CG</translation>
    </message>
    <message>
        <source>GMRES</source>
        <translation>GMRES</translation>
    </message>
    <message>
        <source>BiCGStab</source>
        <translation>BiCGStab</translation>
    </message>
    <message>
        <source>CR</source>
        <translation>CR</translation>
    </message>
    <message>
        <source>IDR</source>
        <translation>IDR</translation>
    </message>
    <message>
        <source>Jacobi</source>
        <translation>Jacobi</translation>
    </message>
    <message>
        <source>MultiColoredSGS</source>
        <translation>MultiColoredSGS</translation>
    </message>
    <message>
        <source>ILU</source>
        <translation>ILU</translation>
    </message>
    <message>
        <source>MultiColoredILU</source>
        <translation>MultiColoredILU</translation>
    </message>
    <message>
        <source>IC</source>
        <translation>IC</translation>
    </message>
    <message>
        <source>AIChebyshev</source>
        <translation>AIChebyshev</translation>
    </message>
    <message>
        <source>MultiElimination</source>
        <translation>MultiElimination</translation>
    </message>
    <message>
        <source>SaddlePoint</source>
        <translation>SaddlePoint</translation>
    </message>
    <message>
        <source>Duplicities in forms</source>
        <translation>Doppelte Formen</translation>
    </message>
    <message>
        <source>Unknown form variant</source>
        <translation>Unbekannte Variante der Form</translation>
    </message>
    <message>
        <source>Module &apos;%1&apos; has no volume weak forms for the analysis &apos;%2&apos; and the linearity &apos;%3&apos;.</source>
        <translation>Das Modul &apos;%1&apos; hat keine schwachen Volumenformen für die Analyse &apos;%2&apos; und die Linearität &apos;%3&apos;.</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; has no weak forms for the linearity &apos;%2&apos;.</source>
        <translation>Die Randbedingung &apos;%1&apos; hat keine schwachen Formen für die Linearität &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>Coupling &apos;%1&apos; has no weak forms for the source analysis &apos;%2&apos;, the target analysis &apos;%3&apos;, the coupling type &apos;%4&apos; and the linearity &apos;%5&apos;.</source>
        <translation>Die Kopplung &apos;%1&apos; hat keine schwachen Formen für die Quellanalyse &apos;%2&apos;, die Zielanalyse &apos;%3&apos;, die Kopplungsart &apos;%4&apos; und die Linearität &apos;%5&apos;.</translation>
    </message>
    <message>
        <source>Form %1 not found</source>
        <translation>Form %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; info mismatch.</source>
        <translation>Die Angaben des Feldes &apos;%1&apos; passen nicht.</translation>
    </message>
    <message>
        <source>Goto line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Line number:</source>
        <translation>Zeilennummer:</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not found.</source>
        <translation>Datei &apos;%1&apos; wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown suffix.</source>
        <translation>Unbekannte Dateiendung.</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>The %1 &apos;%2&apos; of the module file has no attribute &apos;%3&apos;.</source>
        <translation>Das %1 &apos;%2&apos; der Moduldatei hat kein Attribut &apos;%3&apos;.</translation>
    </message>
    <message>
        <source>The script cannot be written from the model: %1</source>
        <translation>Das Skript kann nicht aus dem Modell geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>ResultsView</name>
    <message>
        <source>Results view</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Problem is not solved.</source>
        <translation>Das Problem ist nicht gelöst.</translation>
    </message>
    <message>
        <source>Local point values</source>
        <translation>Werte in einem Punkt</translation>
    </message>
    <message>
        <source>Surface integrals</source>
        <translation>Randintegrale</translation>
    </message>
    <message>
        <source>Volume integrals</source>
        <translation>Volumenintegrale</translation>
    </message>
    <message>
        <source>cannot be computed</source>
        <translation>nicht berechenbar</translation>
    </message>
    <message>
        <source>not finite: the field&apos;s values are too large for its numbers to hold</source>
        <translation>nicht endlich: die Werte des Feldes sind zu groß für seine Zahlen</translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <source>Field:</source>
        <translation>Feld:</translation>
    </message>
    <message>
        <source>It is impossible to transform data file &apos;%1&apos;: its version %2 is none of %3.</source>
        <translation>Die Datendatei &apos;%1&apos; kann nicht umgewandelt werden: ihre Version %2 ist keine von %3.</translation>
    </message>
    <message>
        <source>It is impossible to transform data file &apos;%1&apos;: the element &apos;document&apos; ending at line %2, column %3 gives the version &apos;%4&apos;, which is none of %5.</source>
        <translation>Die Datendatei &apos;%1&apos; kann nicht umgewandelt werden: das Element &apos;document&apos;, das in Zeile %2, Spalte %3 endet, gibt die Version &apos;%4&apos;, die keine von %5 ist.</translation>
    </message>
    <message>
        <source>The problem couples field &apos;%1&apos; (%2) into field &apos;%3&apos; (%4), which no installed coupling does.</source>
        <translation>Das Problem koppelt das Feld &apos;%1&apos; (%2) in das Feld &apos;%3&apos; (%4), was keine installierte Kopplung tut.</translation>
    </message>
    <message>
        <source>The problem couples field &apos;%1&apos; into field &apos;%2&apos;, but the definition file &apos;%3&apos; of that coupling cannot be read: %4</source>
        <translation>Das Problem koppelt das Feld &apos;%1&apos; in das Feld &apos;%2&apos;, aber die Definitionsdatei &apos;%3&apos; dieser Kopplung kann nicht gelesen werden: %4</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; of field &apos;%2&apos; has no value of &apos;%3&apos;; the field&apos;s default %4 is used.</source>
        <translation>Das Material &apos;%1&apos; des Feldes &apos;%2&apos; hat keinen Wert von &apos;%3&apos;; der Standardwert %4 des Feldes wird verwendet.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; of field &apos;%2&apos;: &apos;%3&apos; is no quantity of the field and is left out.</source>
        <translation>Material &apos;%1&apos; des Feldes &apos;%2&apos;: &apos;%3&apos; ist keine Größe des Feldes und wird ausgelassen.</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; of field &apos;%2&apos; has no value of &apos;%3&apos;; the field&apos;s default %4 is used.</source>
        <translation>Die Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos; hat keinen Wert von &apos;%3&apos;; der Standardwert %4 des Feldes wird verwendet.</translation>
    </message>
    <message>
        <source>The problem needs field &apos;%1&apos;, but its definition file &apos;%2&apos; cannot be read: %3</source>
        <translation>Das Problem braucht das Feld &apos;%1&apos;, aber seine Definitionsdatei &apos;%2&apos; kann nicht gelesen werden: %3</translation>
    </message>
    <message>
        <source>Nodes not connected: %1.</source>
        <translation>Nicht verbundene Knoten: %1.</translation>
    </message>
    <message>
        <source>Nodes with one edge: %1.</source>
        <translation>Knoten mit nur einer Kante: %1.</translation>
    </message>
    <message>
        <source>Nodes on an edge: %1.</source>
        <translation>Knoten auf einer Kante: %1.</translation>
    </message>
    <message>
        <source>Crossing edges: %1.</source>
        <translation>Sich kreuzende Kanten: %1.</translation>
    </message>
    <message>
        <source>unnamed</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>New &amp;node...</source>
        <translation>Neuer Kn&amp;oten...</translation>
    </message>
    <message>
        <source>Alt+N</source>
        <translation>Alt+N</translation>
    </message>
    <message>
        <source>New &amp;edge...</source>
        <translation>Neue &amp;Kante...</translation>
    </message>
    <message>
        <source>Alt+E</source>
        <translation>Alt+E</translation>
    </message>
    <message>
        <source>New &amp;label...</source>
        <translation>Neue &amp;Marke...</translation>
    </message>
    <message>
        <source>Alt+L</source>
        <translation>Alt+L</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>Ausgewählte Objekte löschen</translation>
    </message>
    <message>
        <source>New &amp;boundary condition...</source>
        <translation>Neue &amp;Randbedingung...</translation>
    </message>
    <message>
        <source>Alt+B</source>
        <translation>Alt+B</translation>
    </message>
    <message>
        <source>New &amp;material...</source>
        <translation>Neues &amp;Material...</translation>
    </message>
    <message>
        <source>Alt+M</source>
        <translation>Alt+M</translation>
    </message>
    <message>
        <source>&amp;Transform</source>
        <translation>&amp;Transformieren</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>New boundary condition</source>
        <translation>Neue Randbedingung</translation>
    </message>
    <message>
        <source>New material</source>
        <translation>Neues Material</translation>
    </message>
    <message>
        <source>new boundary</source>
        <translation>neuer Rand</translation>
    </message>
    <message>
        <source>new material</source>
        <translation>neues Material</translation>
    </message>
    <message>
        <source>Delete selected</source>
        <translation>Ausgewählte löschen</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Cannot perform transformation, existing point would be overwritten</source>
        <translation>Die Transformation ist nicht möglich, ein vorhandener Punkt würde überschrieben</translation>
    </message>
    <message>
        <source>Cannot perform transformation, existing edge would be overwritten</source>
        <translation>Die Transformation ist nicht möglich, eine vorhandene Kante würde überschrieben</translation>
    </message>
    <message>
        <source>Cannot perform transformation, existing label would be overwritten</source>
        <translation>Die Transformation ist nicht möglich, eine vorhandene Marke würde überschrieben</translation>
    </message>
    <message>
        <source>There are nodes &apos;%1&apos; with negative radial component.</source>
        <translation>Es gibt Knoten &apos;%1&apos; mit negativer radialer Komponente.</translation>
    </message>
    <message>
        <source>There are nodes which are not connected to any edge (red highlighted). All nodes should be connected.</source>
        <translation>Es gibt Knoten, die mit keiner Kante verbunden sind (rot hervorgehoben). Alle Knoten müssen verbunden sein.</translation>
    </message>
    <message>
        <source>There are nodes which are connected to one edge only (red highlighted). This is not allowed in Zarvo.</source>
        <translation>Es gibt Knoten, die nur mit einer Kante verbunden sind (rot hervorgehoben). Das ist in Zarvo nicht erlaubt.</translation>
    </message>
    <message>
        <source>There are nodes which lie on the edge but they are not connected to the edge. Remove these nodes first.</source>
        <translation>Es gibt Knoten, die auf einer Kante liegen, aber nicht mit ihr verbunden sind. Entfernen Sie diese Knoten zuerst.</translation>
    </message>
    <message>
        <source>There are crossings in the geometry (red highlighted). Remove the crossings first.</source>
        <translation>Die Geometrie enthält Kreuzungen (rot hervorgehoben). Entfernen Sie die Kreuzungen zuerst.</translation>
    </message>
    <message>
        <source>At least one boundary condition has to be assigned</source>
        <translation>Mindestens eine Randbedingung muss zugewiesen sein</translation>
    </message>
    <message>
        <source>At least one label has to be created</source>
        <translation>Mindestens eine Marke muss angelegt sein</translation>
    </message>
    <message>
        <source>At least one material has to be assigned</source>
        <translation>Mindestens ein Material muss zugewiesen sein</translation>
    </message>
    <message>
        <source>Invalid number of boundary conditions (%1 &lt; 1)</source>
        <translation>Ungültige Anzahl von Randbedingungen (%1 &lt; 1)</translation>
    </message>
    <message>
        <source>Invalid number of materials (%1 &lt; 1)</source>
        <translation>Ungültige Anzahl von Materialien (%1 &lt; 1)</translation>
    </message>
    <message>
        <source>Material %1: %2</source>
        <translation>Material %1: %2</translation>
    </message>
    <message>
        <source>Boundary %1: %2</source>
        <translation>Rand %1: %2</translation>
    </message>
    <message>
        <source>VTK Geometry export</source>
        <translation>Export der VTK-Geometrie</translation>
    </message>
    <message>
        <source>Could not create VTK file (%1)</source>
        <translation>Die VTK-Datei konnte nicht angelegt werden (%1)</translation>
    </message>
    <message>
        <source>Could not write VTK file (%1)</source>
        <translation>Die VTK-Datei konnte nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be saved.</source>
        <translation>Datei &apos;%1&apos; kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Loading problem from disk: %1.z2d</source>
        <translation>Problem wird von der Festplatte geladen: %1.z2d</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be opened (%2).</source>
        <translation>Datei &apos;%1&apos; kann nicht geöffnet werden (%2).</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not valid Zarvo2D data file.</source>
        <translation>Datei &apos;%1&apos; ist keine gültige Zarvo2D-Datendatei.</translation>
    </message>
    <message>
        <source>Data file was transformed to new version and saved to temp dictionary.</source>
        <translation>Die Datendatei wurde in die neue Version umgewandelt und im temporären Ordner gespeichert.</translation>
    </message>
    <message>
        <source>It is impossible to transform data file.</source>
        <translation>Die Datendatei kann nicht umgewandelt werden.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be converted.</source>
        <translation>Datei &apos;%1&apos; kann nicht umgewandelt werden.</translation>
    </message>
    <message>
        <source>File cannot be saved (%2).</source>
        <translation>Die Datei kann nicht gespeichert werden (%2).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be written</source>
        <translation>&apos;%1&apos; kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Convert file?</source>
        <translation>Datei umwandeln?</translation>
    </message>
    <message>
        <source>File %1 must be converted to the new version. Do you want to convert it? The original file is kept.</source>
        <translation>Die Datei %1 muss in die neue Version umgewandelt werden. Möchten Sie sie umwandeln? Die ursprüngliche Datei bleibt erhalten.</translation>
    </message>
    <message>
        <source>The problem file refers to %1 %2, which it does not hold.</source>
        <translation>Die Problemdatei verweist auf %1 %2, den sie nicht enthält.</translation>
    </message>
    <message>
        <source>node</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>edge</source>
        <translation>Kante</translation>
    </message>
    <message>
        <source>label</source>
        <translation>Marke</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not valid Zarvo2D file.</source>
        <translation>Datei &apos;%1&apos; ist keine gültige Zarvo2D-Datei.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be saved (%2).</source>
        <translation>Datei &apos;%1&apos; kann nicht gespeichert werden (%2).</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Saving solution to disk</source>
        <translation>Lösung wird auf die Festplatte geschrieben</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Access denied &apos;%1&apos;</source>
        <translation>Zugriff verweigert &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Solution archive &apos;%1&apos; cannot be written.</source>
        <translation>Das Lösungsarchiv &apos;%1&apos; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Loading solution from disk</source>
        <translation>Lösung wird von der Festplatte geladen</translation>
    </message>
    <message>
        <source>Solution archive &apos;%1&apos; cannot be read.</source>
        <translation>Das Lösungsarchiv &apos;%1&apos; kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Initial mesh is corrupted (%1)</source>
        <translation>Das Anfangsnetz ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>The geometry has changed: the mesh and the solution are discarded.</source>
        <translation>Die Geometrie hat sich geändert: das Netz und die Lösung werden verworfen.</translation>
    </message>
    <message>
        <source>Cannot perform transformation, the scaling factor is 0</source>
        <translation>Die Transformation ist nicht möglich, der Skalierungsfaktor ist 0</translation>
    </message>
    <message>
        <source>The attribute %1 of %2 holds &apos;%3&apos;, which is %4.</source>
        <translation>Das Attribut %1 von %2 enthält &apos;%3&apos;, das ist %4.</translation>
    </message>
    <message>
        <source>no finite number</source>
        <translation>keine endliche Zahl</translation>
    </message>
    <message>
        <source>no integer</source>
        <translation>keine ganze Zahl</translation>
    </message>
    <message>
        <source>Value &apos;%1&apos; of the geometry is not a finite number.</source>
        <translation>Der Wert &apos;%1&apos; der Geometrie ist keine endliche Zahl.</translation>
    </message>
    <message>
        <source>The edge from node %1 to node %2 has the angle %3 deg.; an arc spans less than 360 deg.</source>
        <translation>Die Kante von Knoten %1 zu Knoten %2 hat den Winkel %3 Grad; ein Bogen umfasst weniger als 360 Grad.</translation>
    </message>
    <message>
        <source>Entry &apos;%1&apos; of the solution archive is refused: it does not stay inside the solution folder.</source>
        <translation>Der Eintrag &apos;%1&apos; des Lösungsarchivs wird abgelehnt: er bleibt nicht im Lösungsordner.</translation>
    </message>
    <message>
        <source>Entry &apos;%1&apos; of the solution archive cannot be read.</source>
        <translation>Der Eintrag &apos;%1&apos; des Lösungsarchivs kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Entry &apos;%1&apos; of the solution archive is refused: it is larger than %2 bytes.</source>
        <translation>Der Eintrag &apos;%1&apos; des Lösungsarchivs wird abgelehnt: er ist größer als %2 Bytes.</translation>
    </message>
    <message>
        <source>Entry &apos;%1&apos; of the solution archive cannot be unpacked.</source>
        <translation>Der Eintrag &apos;%1&apos; des Lösungsarchivs kann nicht entpackt werden.</translation>
    </message>
    <message>
        <source>The coupling &apos;%1&apos; has the type &apos;%2&apos;; the coupling types are %3.</source>
        <translation>Die Kopplung &apos;%1&apos; hat den Typ &apos;%2&apos;; die Kopplungstypen sind %3.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a problem file: its root element is &apos;%2&apos;, not &apos;document&apos;.</source>
        <translation>Die Datei &apos;%1&apos; ist keine Problemdatei: ihr Wurzelelement ist &apos;%2&apos;, nicht &apos;document&apos;.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a problem file: its element &apos;document&apos; has no version.</source>
        <translation>Die Datei &apos;%1&apos; ist keine Problemdatei: ihr Element &apos;document&apos; hat keine Version.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a problem file: its version &apos;%2&apos; is no number.</source>
        <translation>Die Datei &apos;%1&apos; ist keine Problemdatei: ihre Version &apos;%2&apos; ist keine Zahl.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos;, %2, key &apos;%3&apos;: value &apos;%4&apos; must be a number or an expression giving one.</source>
        <translation>Datei &apos;%1&apos;, %2, Schlüssel &apos;%3&apos;: der Wert &apos;%4&apos; muss eine Zahl oder ein Ausdruck sein, der eine Zahl ergibt.</translation>
    </message>
    <message>
        <source>node %1</source>
        <translation>Knoten %1</translation>
    </message>
    <message>
        <source>edge %1</source>
        <translation>Kante %1</translation>
    </message>
    <message>
        <source>label %1</source>
        <translation>Marke %1</translation>
    </message>
    <message>
        <source>boundary condition &apos;%1&apos; of field &apos;%2&apos;</source>
        <translation>Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos;</translation>
    </message>
    <message>
        <source>material &apos;%1&apos; of field &apos;%2&apos;</source>
        <translation>Material &apos;%1&apos; des Feldes &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; of field &apos;%2&apos;: </source>
        <translation>Randbedingung &apos;%1&apos; des Feldes &apos;%2&apos;: </translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; of field &apos;%2&apos;: </source>
        <translation>Material &apos;%1&apos; des Feldes &apos;%2&apos;: </translation>
    </message>
    <message>
        <source>The start-up script of &apos;%1&apos; was not run: values that use its names cannot be evaluated.</source>
        <translation>Das Startskript von &apos;%1&apos; wurde nicht ausgeführt: Werte, die seine Namen verwenden, können nicht ausgewertet werden.</translation>
    </message>
</context>
<context>
    <name>SceneBasicSelectDialog</name>
    <message>
        <source>Select edge</source>
        <translation>Kante auswählen</translation>
    </message>
</context>
<context>
    <name>SceneBoundaryDialog</name>
    <message>
        <source>Boundary condition - %1</source>
        <translation>Randbedingung - %1</translation>
    </message>
    <message>
        <source>Boundary marker</source>
        <translation>Randmarke</translation>
    </message>
    <message>
        <source>Boundary condition with the same name already exists.</source>
        <translation>Eine Randbedingung mit diesem Namen existiert bereits.</translation>
    </message>
</context>
<context>
    <name>SceneDialogs</name>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Boundary condition &apos;%1&apos; has changed: the mesh and the solution are discarded.</source>
        <translation>Die Randbedingung &apos;%1&apos; hat sich geändert: Netz und Lösung werden verworfen.</translation>
    </message>
    <message>
        <source>Material &apos;%1&apos; has changed: the mesh and the solution are discarded.</source>
        <translation>Das Material &apos;%1&apos; hat sich geändert: Netz und Lösung werden verworfen.</translation>
    </message>
    <message>
        <source>Boundary dialog doesn&apos;t exists.</source>
        <translation>Der Dialog der Randbedingung existiert nicht.</translation>
    </message>
    <message>
        <source>Material dialog doesn&apos;t exists.</source>
        <translation>Der Dialog des Materials existiert nicht.</translation>
    </message>
</context>
<context>
    <name>SceneEdgeDialog</name>
    <message>
        <source>Edge</source>
        <translation>Kante</translation>
    </message>
    <message>
        <source>Curvilinear</source>
        <translation>Gekrümmt</translation>
    </message>
    <message>
        <source>Angle (deg.):</source>
        <translation>Winkel (Grad):</translation>
    </message>
    <message>
        <source>Segments (-):</source>
        <translation>Segmente (-):</translation>
    </message>
    <message>
        <source>Start node:</source>
        <translation>Anfangsknoten:</translation>
    </message>
    <message>
        <source>End node:</source>
        <translation>Endknoten:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Edge parameters</source>
        <translation>Parameter der Kante</translation>
    </message>
    <message>
        <source>Swap direction</source>
        <translation>Richtung umkehren</translation>
    </message>
    <message>
        <source>Start and end node are same.</source>
        <translation>Anfangs- und Endknoten sind gleich.</translation>
    </message>
    <message>
        <source>Edge already exists.</source>
        <translation>Die Kante existiert bereits.</translation>
    </message>
</context>
<context>
    <name>SceneEdgeMarker</name>
    <message>
        <source>Boundary condition:</source>
        <translation>Randbedingung:</translation>
    </message>
    <message>
        <source>Refine towards edge:</source>
        <translation>Zur Kante hin verfeinern:</translation>
    </message>
</context>
<context>
    <name>SceneEdgeSelectDialog</name>
    <message>
        <source>Edges</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Boundary conditions</source>
        <translation>Randbedingungen</translation>
    </message>
</context>
<context>
    <name>SceneFieldWidget</name>
    <message>
        <source>Equation</source>
        <translation>Gleichung</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
</context>
<context>
    <name>SceneFieldWidgetBoundary</name>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Boundary condition</source>
        <translation>Randbedingung</translation>
    </message>
</context>
<context>
    <name>SceneFieldWidgetMaterial</name>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
</context>
<context>
    <name>SceneLabelDialog</name>
    <message>
        <source>Label</source>
        <translation>Marke</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Koordinaten</translation>
    </message>
    <message>
        <source>Element area (Triangle) (m&lt;sup&gt;2&lt;/sup&gt;):</source>
        <translation>Elementfläche (Triangle) (m&lt;sup&gt;2&lt;/sup&gt;):</translation>
    </message>
    <message>
        <source>Mesh parameters</source>
        <translation>Netzparameter</translation>
    </message>
</context>
<context>
    <name>SceneLabelMarker</name>
    <message>
        <source>Material:</source>
        <translation>Material:</translation>
    </message>
    <message>
        <source>Area refinement (-):</source>
        <translation>Verfeinerung des Gebiets (-):</translation>
    </message>
    <message>
        <source>Global refinement is %1.</source>
        <translation>Die globale Verfeinerung ist %1.</translation>
    </message>
    <message>
        <source>Polynomial order (-):</source>
        <translation>Polynomgrad (-):</translation>
    </message>
    <message>
        <source>Global order is %1.</source>
        <translation>Der globale Grad ist %1.</translation>
    </message>
</context>
<context>
    <name>SceneLabelSelectDialog</name>
    <message>
        <source>Labels</source>
        <translation>Marken</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
</context>
<context>
    <name>SceneMarkerDialog</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>%1 has no value of: %2. These keep the values shown.</source>
        <translation>%1 hat keinen Wert für: %2. Diese behalten die angezeigten Werte.</translation>
    </message>
    <message>
        <source>The material</source>
        <translation>Das Material</translation>
    </message>
</context>
<context>
    <name>SceneMarkerSelectDialog</name>
    <message>
        <source>Select by marker</source>
        <translation>Nach Marke auswählen</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
</context>
<context>
    <name>SceneMaterialDialog</name>
    <message>
        <source>Material - %1</source>
        <translation>Material - %1</translation>
    </message>
    <message>
        <source>Material marker</source>
        <translation>Materialmarke</translation>
    </message>
    <message>
        <source>Material marker with the same name already exists.</source>
        <translation>Eine Materialmarke mit diesem Namen existiert bereits.</translation>
    </message>
</context>
<context>
    <name>SceneNodeDialog</name>
    <message>
        <source>Node</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Node already exists.</source>
        <translation>Der Knoten existiert bereits.</translation>
    </message>
</context>
<context>
    <name>SceneTransformDialog</name>
    <message>
        <source>Transform</source>
        <translation>Transformieren</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Scaling factor:</source>
        <translation>Skalierungsfaktor:</translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Copy objects</source>
        <translation>Objekte kopieren</translation>
    </message>
    <message>
        <source>Copy with markers</source>
        <translation>Mit Marken kopieren</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SceneViewCommon</name>
    <message>
        <source>the view cannot be drawn without OpenGL, which the platform &apos;%1&apos; does not offer (run under a display or xvfb-run)</source>
        <translation>die Ansicht kann ohne OpenGL nicht gezeichnet werden, das die Plattform &apos;%1&apos; nicht bietet (unter einer Anzeige oder xvfb-run ausführen)</translation>
    </message>
    <message>
        <source>Reason: %1.</source>
        <translation>Grund: %1.</translation>
    </message>
    <message>
        <source>Export VTK file</source>
        <translation>VTK-Datei exportieren</translation>
    </message>
    <message>
        <source>VTK files (*.vtk)</source>
        <translation>VTK-Dateien (*.vtk)</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Image cannot be saved to the file &apos;%1&apos;.</source>
        <translation>Das Bild kann nicht in die Datei &apos;%1&apos; gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>SceneViewCommon2D</name>
    <message>
        <source>Position: [%1; %2]</source>
        <translation>Position: [%1; %2]</translation>
    </message>
</context>
<context>
    <name>SceneViewCommon3D</name>
    <message>
        <source>Projection to %1%2</source>
        <translation>Projektion auf %1%2</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
</context>
<context>
    <name>SceneViewMesh</name>
    <message>
        <source>Mesh</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Ctrl+3</source>
        <translation>Ctrl+3</translation>
    </message>
    <message>
        <source>Export VTK order...</source>
        <translation>VTK-Ordnungen exportieren...</translation>
    </message>
    <message>
        <source>Export VTK mesh...</source>
        <translation>VTK-Netz exportieren...</translation>
    </message>
    <message>
        <source>Mesh and polynomial order view</source>
        <translation>Ansicht von Netz und Polynomgrad</translation>
    </message>
</context>
<context>
    <name>SceneViewParticleTracing</name>
    <message>
        <source>Particle
Tracing</source>
        <translation>Teilchen-
bahnen</translation>
    </message>
    <message>
        <source>Ctrl+7</source>
        <translation>Ctrl+7</translation>
    </message>
    <message>
        <source>Particle Tracing</source>
        <translation>Teilchenbahnen</translation>
    </message>
    <message>
        <source>Post View</source>
        <translation>Ergebnisansicht</translation>
    </message>
    <message>
        <source>Particle view</source>
        <translation>Ansicht der Teilchen</translation>
    </message>
    <message>
        <source>Particle tracing</source>
        <translation>Teilchenbahnen</translation>
    </message>
    <message>
        <source>Particle tracing failed (%1)</source>
        <translation>Berechnung der Teilchenbahnen fehlgeschlagen (%1)</translation>
    </message>
    <message>
        <source>Catched unknown exception in particle tracing</source>
        <translation>Unbekannte Ausnahme bei der Berechnung der Teilchenbahnen</translation>
    </message>
    <message>
        <source>Particle %1: %2 steps, final time %3 s</source>
        <translation>Teilchen %1: %2 Schritte, Endzeit %3 s</translation>
    </message>
    <message>
        <source>Total cpu time %1 ms</source>
        <translation>Gesamte Rechenzeit %1 ms</translation>
    </message>
    <message>
        <source>Vel.</source>
        <translation>Geschw.</translation>
    </message>
</context>
<context>
    <name>SceneViewPost2D</name>
    <message>
        <source>Post 2D</source>
        <translation>Post 2D</translation>
    </message>
    <message>
        <source>Ctrl+4</source>
        <translation>Ctrl+4</translation>
    </message>
    <message>
        <source>Local point value</source>
        <translation>Wert in einem Punkt</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Local Values</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>Surface Integrals</source>
        <translation>Randintegrale</translation>
    </message>
    <message>
        <source>Volume Integrals</source>
        <translation>Volumenintegrale</translation>
    </message>
    <message>
        <source>Export VTK scalar...</source>
        <translation>VTK-Skalarfeld exportieren...</translation>
    </message>
    <message>
        <source>Export VTK contours...</source>
        <translation>VTK-Höhenlinien exportieren...</translation>
    </message>
    <message>
        <source>Postprocessor 2D</source>
        <translation>Postprozessor 2D</translation>
    </message>
    <message>
        <source>Select by marker</source>
        <translation>Nach Marke auswählen</translation>
    </message>
    <message>
        <source>Deformed shape: displacements x %1</source>
        <translation>Verformte Gestalt: Verschiebungen x %1</translation>
    </message>
</context>
<context>
    <name>SceneViewPost3D</name>
    <message>
        <source>Post 3D</source>
        <translation>Post 3D</translation>
    </message>
    <message>
        <source>Ctrl+5</source>
        <translation>Ctrl+5</translation>
    </message>
    <message>
        <source>Postprocessor 3D</source>
        <translation>Postprozessor 3D</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
</context>
<context>
    <name>SceneViewPreprocessor</name>
    <message>
        <source>&amp;Select region</source>
        <translation>Bereich &amp;auswählen</translation>
    </message>
    <message>
        <source>Preprocessor</source>
        <translation>Präprozessor</translation>
    </message>
    <message>
        <source>Ctrl+2</source>
        <translation>Ctrl+2</translation>
    </message>
    <message>
        <source>Operate on &amp;nodes</source>
        <translation>Mit &amp;Knoten arbeiten</translation>
    </message>
    <message>
        <source>Operate on &amp;edges</source>
        <translation>Mit &amp;Kanten arbeiten</translation>
    </message>
    <message>
        <source>Operate on &amp;labels</source>
        <translation>Mit &amp;Marken arbeiten</translation>
    </message>
    <message>
        <source>Object properties</source>
        <translation>Eigenschaften des Objekts</translation>
    </message>
    <message>
        <source>Swap direction</source>
        <translation>Richtung umkehren</translation>
    </message>
    <message>
        <source>Operate on nodes</source>
        <translation>Mit Knoten arbeiten</translation>
    </message>
    <message>
        <source>Operate on edges</source>
        <translation>Mit Kanten arbeiten</translation>
    </message>
    <message>
        <source>Operate on labels</source>
        <translation>Mit Marken arbeiten</translation>
    </message>
    <message>
        <source>SVG export</source>
        <translation>SVG-Export</translation>
    </message>
    <message>
        <source>Could not write SVG file &apos;%1&apos;.</source>
        <translation>Die SVG-Datei &apos;%1&apos; konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Node&lt;/h3&gt;Point: [%1; %2]&lt;br/&gt;Index: %3</source>
        <translation>&lt;h3&gt;Knoten&lt;/h3&gt;Punkt: [%1; %2]&lt;br/&gt;Index: %3</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Edge&lt;/h3&gt;&lt;b&gt;Point:&lt;/b&gt; [%1; %2] - [%3; %4]&lt;br/&gt;&lt;b&gt;Boundary conditions:&lt;/b&gt; %5&lt;br/&gt;&lt;b&gt;Refinement:&lt;/b&gt; %6&lt;br/&gt;&lt;b&gt;Angle:&lt;/b&gt; %7 deg.&lt;br/&gt;&lt;b&gt;Index:&lt;/b&gt; %8</source>
        <translation>&lt;h3&gt;Kante&lt;/h3&gt;&lt;b&gt;Punkt:&lt;/b&gt; [%1; %2] - [%3; %4]&lt;br/&gt;&lt;b&gt;Randbedingungen:&lt;/b&gt; %5&lt;br/&gt;&lt;b&gt;Verfeinerung:&lt;/b&gt; %6&lt;br/&gt;&lt;b&gt;Winkel:&lt;/b&gt; %7 Grad&lt;br/&gt;&lt;b&gt;Index:&lt;/b&gt; %8</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Label&lt;/h3&gt;&lt;b&gt;Point:&lt;/b&gt; [%1; %2]&lt;br/&gt;&lt;b&gt;Material:&lt;/b&gt; %3&lt;br/&gt;&lt;b&gt;Area refinement:&lt;/b&gt; %4&lt;br/&gt;&lt;b&gt;Polynomial order:&lt;/b&gt; %5&lt;br/&gt;&lt;b&gt;Index:&lt;/b&gt; %6</source>
        <translation>&lt;h3&gt;Marke&lt;/h3&gt;&lt;b&gt;Punkt:&lt;/b&gt; [%1; %2]&lt;br/&gt;&lt;b&gt;Material:&lt;/b&gt; %3&lt;br/&gt;&lt;b&gt;Verfeinerung des Gebiets:&lt;/b&gt; %4&lt;br/&gt;&lt;b&gt;Polynomgrad:&lt;/b&gt; %5&lt;br/&gt;&lt;b&gt;Index:&lt;/b&gt; %6</translation>
    </message>
    <message>
        <source>Node</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>Radial component must be greater than or equal to zero.</source>
        <translation>Die radiale Komponente muss größer oder gleich null sein.</translation>
    </message>
    <message>
        <source>Radial component must be greater then or equal to zero.</source>
        <translation>Die radiale Komponente muss größer oder gleich null sein.</translation>
    </message>
    <message>
        <source>Geometry editor</source>
        <translation>Geometrie-Editor</translation>
    </message>
    <message>
        <source>Select edges by &amp;index...</source>
        <translation>Kanten nach &amp;Index auswählen...</translation>
    </message>
</context>
<context>
    <name>SceneViewWidget</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>ScriptEngineRemote</name>
    <message>
        <source>The server &apos;%1&apos; is running on IP: %2, port: %3</source>
        <translation>Der Server &apos;%1&apos; läuft auf IP: %2, Port: %3</translation>
    </message>
    <message>
        <source>Error: Unable to start the server (zarvo2d-server): %1.</source>
        <translation>Fehler: Der Server (zarvo2d-server) kann nicht gestartet werden: %1.</translation>
    </message>
    <message>
        <source>Server is busy.</source>
        <translation>Der Server ist beschäftigt.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>The request is larger than %1 bytes.</source>
        <translation>Die Anfrage ist größer als %1 Bytes.</translation>
    </message>
    <message>
        <source>Command: %1</source>
        <translation>Befehl: %1</translation>
    </message>
    <message>
        <source>Stdout: %1</source>
        <translation>Standardausgabe: %1</translation>
    </message>
    <message>
        <source>The request was not complete within %1 ms.</source>
        <translation>Die Anfrage war nach %1 ms nicht vollständig.</translation>
    </message>
    <message>
        <source>an unknown peer</source>
        <translation>einer unbekannten Gegenstelle</translation>
    </message>
    <message>
        <source>Error: the connection from %1 was refused: its process belongs to user %2, and the server serves only user %3.</source>
        <translation>Fehler: die Verbindung von %1 wurde abgewiesen: ihr Prozess gehört dem Benutzer %2, und der Server bedient nur den Benutzer %3.</translation>
    </message>
    <message>
        <source>Error: the connection from %1 was refused: the user of its process is not known.</source>
        <translation>Fehler: die Verbindung von %1 wurde abgewiesen: der Benutzer ihres Prozesses ist unbekannt.</translation>
    </message>
</context>
<context>
    <name>SearchWidget</name>
    <message>
        <source>Search for:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Replace all</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>SolverZarvo</name>
    <message>
        <source>Solver (Newton)</source>
        <translation>Löser (Newton)</translation>
    </message>
    <message>
        <source>Initial step, error: %1</source>
        <translation>Anfangsschritt, Fehler: %1</translation>
    </message>
    <message>
        <source>Iteration: %1 (res. norm: %3, rel. change of sol.: %4 %, Jacobian recalculated, damping: %2)</source>
        <translation>Iteration: %1 (Norm des Residuums: %3, rel. Änderung der Lösung: %4 %, Jacobi-Matrix neu berechnet, Dämpfung: %2)</translation>
    </message>
    <message>
        <source>Iteration: %1 (res. norm: %3, rel. change of sol.: %4 %, Jacobian reused, damping: %2)</source>
        <translation>Iteration: %1 (Norm des Residuums: %3, rel. Änderung der Lösung: %4 %, Jacobi-Matrix wiederverwendet, Dämpfung: %2)</translation>
    </message>
    <message>
        <source>Calculation finished (Jacobian recalculated %1x)</source>
        <translation>Berechnung beendet (Jacobi-Matrix %1-mal neu berechnet)</translation>
    </message>
    <message>
        <source>Solver (Picard)</source>
        <translation>Löser (Picard)</translation>
    </message>
    <message>
        <source>Initial step</source>
        <translation>Anfangsschritt</translation>
    </message>
    <message>
        <source>Iteration: %1 (rel. change of sol.: %3 %, damping: %2)</source>
        <translation>Iteration: %1 (rel. Änderung der Lösung: %3 %, Dämpfung: %2)</translation>
    </message>
    <message>
        <source>Calculation finished</source>
        <translation>Berechnung beendet</translation>
    </message>
</context>
<context>
    <name>StartupScriptQuestion</name>
    <message>
        <source>Start-up script</source>
        <translation>Startskript</translation>
    </message>
    <message>
        <source>The problem file &apos;%1&apos; has a start-up script. It is a Python program that runs with your rights whenever the problem is meshed or solved, and its names may be used by the values. Run it only when you trust the file.</source>
        <translation>Die Problemdatei &apos;%1&apos; hat ein Startskript. Es ist ein Python-Programm, das mit Ihren Rechten läuft, wann immer das Problem vernetzt oder gelöst wird, und dessen Namen die Werte verwenden dürfen. Führen Sie es nur aus, wenn Sie der Datei vertrauen.</translation>
    </message>
    <message>
        <source>Run the start-up script? Without it, values that use its names cannot be evaluated.</source>
        <translation>Das Startskript ausführen? Ohne es können Werte, die seine Namen verwenden, nicht ausgewertet werden.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Do not run</source>
        <translation>Nicht ausführen</translation>
    </message>
</context>
<context>
    <name>SystemOutputWidget</name>
    <message>
        <source>System shell</source>
        <translation>Systemkonsole</translation>
    </message>
    <message>
        <source>&lt;b&gt;Working directory:&lt;/b&gt; %1&lt;/br&gt;</source>
        <translation>&lt;b&gt;Arbeitsverzeichnis:&lt;/b&gt; %1&lt;/br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Command:&lt;/b&gt; %1&lt;/br&gt;&lt;/br&gt;</source>
        <translation>&lt;b&gt;Befehl:&lt;/b&gt; %1&lt;/br&gt;&lt;/br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Completed Successfully&lt;/b&gt;</source>
        <translation>&lt;b&gt;Erfolgreich abgeschlossen&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error&lt;/b&gt;</source>
        <translation>&lt;b&gt;Fehler&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>0, or %1</source>
        <translation>0 oder %1</translation>
    </message>
    <message>
        <source>greater than %1 and at most %2</source>
        <translation>größer als %1 und höchstens %2</translation>
    </message>
    <message>
        <source>any finite number</source>
        <translation>jede endliche Zahl</translation>
    </message>
    <message>
        <source>at most %1</source>
        <translation>höchstens %1</translation>
    </message>
    <message>
        <source>greater than %1</source>
        <translation>größer als %1</translation>
    </message>
    <message>
        <source>%1 or more</source>
        <translation>%1 oder mehr</translation>
    </message>
</context>
<context>
    <name>UnitTestsWidget</name>
    <message>
        <source>Unit tests</source>
        <translation>Modultests</translation>
    </message>
    <message>
        <source>Run tests</source>
        <translation>Tests ausführen</translation>
    </message>
    <message>
        <source>Scenarios...</source>
        <translation>Szenarien...</translation>
    </message>
    <message>
        <source>Uncheck tests</source>
        <translation>Tests abwählen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; cannot be written.</source>
        <translation>Datei &apos;%1&apos; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Gesamtzeit</translation>
    </message>
    <message>
        <source>Passed tests</source>
        <translation>Bestandene Tests</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color: red;&quot;&gt;ERROR&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;color: red;&quot;&gt;FEHLER&lt;/span&gt;</translation>
    </message>
</context>
<context>
    <name>ValueDataTableDialog</name>
    <message>
        <source>Data Table</source>
        <translation>Datentabelle</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Erste</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>Zweite</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Konstant</translation>
    </message>
    <message>
        <source>Linear function</source>
        <translation>Lineare Funktion</translation>
    </message>
    <message>
        <source>Spline properties</source>
        <translation>Eigenschaften des Splines</translation>
    </message>
    <message>
        <source>Derivative to be zero at endpoints</source>
        <translation>Ableitung an den Enden null</translation>
    </message>
    <message>
        <source>Extrapolate as</source>
        <translation>Extrapolieren als</translation>
    </message>
    <message>
        <source>Show markers</source>
        <translation>Punkte anzeigen</translation>
    </message>
    <message>
        <source>Derivative chart</source>
        <translation>Diagramm der Ableitung</translation>
    </message>
    <message>
        <source>Show extrapolation</source>
        <translation>Extrapolation anzeigen</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>Material browser</source>
        <translation>Materialbibliothek</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Zeichnen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Size doesn&apos;t match (%1 &gt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &gt; %2).</translation>
    </message>
    <message>
        <source>Size doesn&apos;t match (%1 &lt; %2).</source>
        <translation>Größe stimmt nicht überein (%1 &lt; %2).</translation>
    </message>
    <message>
        <source>%1: cannot parse number (line %2).</source>
        <translation>%1: Zahl kann nicht gelesen werden (Zeile %2).</translation>
    </message>
    <message>
        <source>%1: points must be in ascending order (line %2).</source>
        <translation>%1: die Punkte müssen aufsteigend geordnet sein (Zeile %2).</translation>
    </message>
</context>
<context>
    <name>ValueLineEdit</name>
    <message>
        <source>a number is needed (an empty field is not 0)</source>
        <translation>eine Zahl wird gebraucht (ein leeres Feld ist nicht 0)</translation>
    </message>
    <message>
        <source>far outside the plausible range: check the number</source>
        <translation>weit außerhalb des plausiblen Bereichs: prüfen Sie die Zahl</translation>
    </message>
    <message>
        <source>implausibly small for a relative value: is it an absolute one?</source>
        <translation>unplausibel klein für einen relativen Wert: ist es ein absoluter?</translation>
    </message>
    <message>
        <source>This textedit allows using variables.</source>
        <translation>Dieses Textfeld erlaubt Variablen.</translation>
    </message>
    <message>
        <source>nonlinear %1(%2)</source>
        <translation>nichtlinear %1(%2)</translation>
    </message>
    <message>
        <source>nonlinear</source>
        <translation>nichtlinear</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Condition couldn&apos;t be evaluated:
%1</source>
        <translation>Die Bedingung konnte nicht ausgewertet werden:
%1</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>keine Zahl</translation>
    </message>
    <message>
        <source>not a finite number</source>
        <translation>keine endliche Zahl</translation>
    </message>
    <message>
        <source>must be greater than %1</source>
        <translation>muss größer als %1 sein</translation>
    </message>
    <message>
        <source>must be less than %1</source>
        <translation>muss kleiner als %1 sein</translation>
    </message>
    <message>
        <source>must be at least %1</source>
        <translation>muss mindestens %1 sein</translation>
    </message>
    <message>
        <source>must be at most %1</source>
        <translation>muss höchstens %1 sein</translation>
    </message>
    <message>
        <source>must satisfy %1</source>
        <translation>muss %1 erfüllen</translation>
    </message>
</context>
<context>
    <name>ValueTimeDialog</name>
    <message>
        <source>Time function</source>
        <translation>Zeitfunktion</translation>
    </message>
    <message>
        <source>select a preset...</source>
        <translation>Vorlage auswählen...</translation>
    </message>
    <message>
        <source>constant</source>
        <translation>konstant</translation>
    </message>
    <message>
        <source>step</source>
        <translation>Sprung</translation>
    </message>
    <message>
        <source>sine wave</source>
        <translation>Sinusschwingung</translation>
    </message>
    <message>
        <source>exp. step</source>
        <translation>exp. Sprung</translation>
    </message>
    <message>
        <source>time</source>
        <translation>time</translation>
    </message>
    <message>
        <source>value</source>
        <translation>value</translation>
    </message>
    <message>
        <source>Function:</source>
        <translation>Funktion:</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Total time:</source>
        <translation>Gesamtzeit:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>VideoDialog</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Adaptive step:</source>
        <translation>Adaptivitätsschritt:</translation>
    </message>
    <message>
        <source>Time step:</source>
        <translation>Zeitschritt:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Save images to disk</source>
        <translation>Bilder auf der Festplatte speichern</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Gitter anzeigen</translation>
    </message>
    <message>
        <source>Show rulers</source>
        <translation>Lineale anzeigen</translation>
    </message>
    <message>
        <source>Show axes</source>
        <translation>Achsen anzeigen</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Show video</source>
        <translation>Video zeigen</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Video Dialog</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>The active field is not time dependent or adaptive.</source>
        <translation>Das aktive Feld ist weder zeitabhängig noch adaptiv.</translation>
    </message>
    <message>
        <source>%1 / %2 s</source>
        <translation>%1 / %2 s</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
</context>
<context>
    <name>Zarvo2D</name>
    <message>
        <source>Could not find &apos;zarvo2d_plugin_%1&apos;</source>
        <translation>&apos;zarvo2d_plugin_%1&apos; wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Could not load &apos;zarvo2d_plugin_%1&apos; (%2)</source>
        <translation>&apos;zarvo2d_plugin_%1&apos; konnte nicht geladen werden (%2)</translation>
    </message>
    <message>
        <source>the plug-in class has no invokable constructor</source>
        <translation>die Klasse des Plug-ins hat keinen aufrufbaren Konstruktor</translation>
    </message>
    <message>
        <source>Internal check failed (%1).</source>
        <translation>Interne Prüfung fehlgeschlagen (%1).</translation>
    </message>
</context>
<context>
    <name>ZarvoExternalSolverExternal</name>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Could not start external solver</source>
        <translation>Der externe Löser konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>External solver</source>
        <translation>Externer Löser</translation>
    </message>
</context>
<context>
    <name>LineEditDouble</name>
    <message>
        <source>a number</source>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>A number is needed: an empty field is not 0.</source>
        <translation>Eine Zahl wird gebraucht: ein leeres Feld ist nicht 0.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number.</source>
        <translation>&apos;%1&apos; ist keine Zahl.</translation>
    </message>
    <message>
        <source>The number must lie from %1 to %2.</source>
        <translation>Die Zahl muss zwischen %1 und %2 liegen.</translation>
    </message>
    <message>
        <source>The number must be at least %1.</source>
        <translation>Die Zahl muss mindestens %1 sein.</translation>
    </message>
    <message>
        <source>The number must be at most %1.</source>
        <translation>Die Zahl darf höchstens %1 sein.</translation>
    </message>
</context>
<context>
    <name>SceneScriptCommand</name>
    <message>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>The default %1 is used.</source>
        <translation>Der Standardwert %1 wird verwendet.</translation>
    </message>
</context>
<context>
    <name>HtmlPanel</name>
    <message>
        <source>en</source>
        <comment>the language code of the help and example pages in this language: their file names end in .&lt;code&gt;.html</comment>
        <translation>de</translation>
    </message>
</context>
<context>
    <name>PostVosmek</name>
    <message>
        <source>Vectorizer processing failed: %1</source>
        <translation>Aufbereitung der Vektoren fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Linearizer (scalar view) processing failed: %1</source>
        <translation>Aufbereitung des Skalarfelds fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Linearizer (contour view) processing failed: %1</source>
        <translation>Aufbereitung der Höhenlinien fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Orderizer processing failed: %1</source>
        <translation>Aufbereitung der Polynomgrade fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Linearizer (solution mesh) processing failed: %1</source>
        <translation>Aufbereitung des Netzes der Lösung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Linearizer (initial mesh) processing failed: %1</source>
        <translation>Aufbereitung des Anfangsnetzes fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Vector view (%1)</source>
        <translation>Vektoren (%1)</translation>
    </message>
    <message>
        <source>Scalar view (%1) has no finite values.</source>
        <translation>Das Skalarfeld (%1) hat keine endlichen Werte.</translation>
    </message>
    <message>
        <source>Scalar view (%1)</source>
        <translation>Skalarfeld (%1)</translation>
    </message>
    <message>
        <source>Contour view (%1)</source>
        <translation>Höhenlinien (%1)</translation>
    </message>
    <message>
        <source>Polynomial order</source>
        <translation>Polynomgrad</translation>
    </message>
    <message>
        <source>Solution mesh with %1 elements</source>
        <translation>Netz der Lösung mit %1 Elementen</translation>
    </message>
    <message>
        <source>Initial mesh with %1 elements</source>
        <translation>Anfangsnetz mit %1 Elementen</translation>
    </message>
    <message>
        <source>Order View</source>
        <translation>Ansicht der Polynomgrade</translation>
    </message>
    <message>
        <source>Mesh View</source>
        <translation>Netzansicht</translation>
    </message>
    <message>
        <source>Post View</source>
        <translation>Ergebnisansicht</translation>
    </message>
</context>
</TS>
