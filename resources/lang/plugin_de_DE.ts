<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AcousticInterface</name>
    <message>
        <source>Acoustics</source>
        <translation>Akustik</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonisch</translation>
    </message>
    <message>
        <source>Transient</source>
        <translation>Transient</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Normal acceleration</source>
        <translation>Normalbeschleunigung</translation>
    </message>
    <message>
        <source>Impedance boundary condition</source>
        <translation>Impedanzrandbedingung</translation>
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
        <source>Mass density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Speed of sound</source>
        <translation>Schallgeschwindigkeit</translation>
    </message>
    <message>
        <source>Pressure - real</source>
        <translation>Druck - Realteil</translation>
    </message>
    <message>
        <source>Pressure - imag</source>
        <translation>Druck - Imaginärteil</translation>
    </message>
    <message>
        <source>Normal acceleration - real</source>
        <translation>Normalbeschleunigung - Realteil</translation>
    </message>
    <message>
        <source>Normal acceleration - imag</source>
        <translation>Normalbeschleunigung - Imaginärteil</translation>
    </message>
    <message>
        <source>Impedance</source>
        <translation>Impedanz</translation>
    </message>
    <message>
        <source>Pressure - time der.</source>
        <translation>Druck - Zeitableitung</translation>
    </message>
    <message>
        <source>Pressure derivative</source>
        <translation>Zeitableitung des Drucks</translation>
    </message>
    <message>
        <source>Sound pressure level</source>
        <translation>Schalldruckpegel</translation>
    </message>
    <message>
        <source>Local acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>Local acceleration - real</source>
        <translation>Beschleunigung - Realteil</translation>
    </message>
    <message>
        <source>Local acceleration - imag</source>
        <translation>Beschleunigung - Imaginärteil</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Acoustics is the interdisciplinary science that deals with the study of all mechanical waves in gases, liquids and solids.</source>
        <translation>Die Akustik ist die fachübergreifende Wissenschaft von allen mechanischen Wellen in Gasen, Flüssigkeiten und Festkörpern.</translation>
    </message>
</context>
<context>
    <name>CurrentInterface</name>
    <message>
        <source>Current field</source>
        <translation>Strömungsfeld</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Fixed voltage</source>
        <translation>Feste Spannung</translation>
    </message>
    <message>
        <source>Current density</source>
        <translation>Stromdichte</translation>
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
        <source>Conductivity</source>
        <translation>Leitfähigkeit</translation>
    </message>
    <message>
        <source>Permittivity</source>
        <translation>Permittivität</translation>
    </message>
    <message>
        <source>Scalar potential - real</source>
        <translation>Skalares Potential - real</translation>
    </message>
    <message>
        <source>Electric field - real</source>
        <translation>Elektrische Feldstärke - real</translation>
    </message>
    <message>
        <source>Current density - conductive - real</source>
        <translation>Stromdichte - Leitung - real</translation>
    </message>
    <message>
        <source>Current density - total - real</source>
        <translation>Stromdichte - gesamt - real</translation>
    </message>
    <message>
        <source>Joule losses</source>
        <translation>Joulesche Verluste</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Current density - conductive - real - x</source>
        <translation>Stromdichte - Leitung - real - x</translation>
    </message>
    <message>
        <source>Current density - conductive - real - y</source>
        <translation>Stromdichte - Leitung - real - y</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Current - conductive - real</source>
        <translation>Strom - Leitung - real</translation>
    </message>
    <message>
        <source>Electric current is a flow of electric charge through a medium. This charge is typically carried by moving electrons in a conductor such as wire. It can also be carried by ions in an electrolyte, or by both ions and electrons in a plasma.        </source>
        <translation>Elektrischer Strom ist ein Fluss elektrischer Ladung durch ein Medium. Die Ladung tragen meist bewegte Elektronen in einem Leiter wie einem Draht, aber auch Ionen in einem Elektrolyten oder Ionen und Elektronen in einem Plasma.</translation>
    </message>
</context>
<context>
    <name>EdgeSides</name>
    <message>
        <source>they do not close (open ends at %1)</source>
        <translation>sie schließen sich nicht (offene Enden bei %1)</translation>
    </message>
    <message>
        <source>the edges %1 have free space on neither side</source>
        <translation>die Kanten %1 grenzen auf keiner Seite an freien Raum</translation>
    </message>
    <message>
        <source>The Maxwell force of the selected edges is the force on a body only where they close around it with free space on their outer side, but %1. Select the whole outline of the body in free space, or a closed loop in free space around it; for a body that touches an electrode take the change of the energy as it moves (see the help of the field).</source>
        <translation>Die Maxwell-Kraft der gewählten Kanten ist nur dann die Kraft auf einen Körper, wenn sie sich um ihn schließen und außen an freien Raum grenzen, aber %1. Wählen Sie den ganzen Umriss des Körpers im freien Raum oder eine geschlossene Schleife im freien Raum um ihn; für einen Körper, der eine Elektrode berührt, nehmen Sie die Änderung der Energie bei seiner Bewegung (siehe die Hilfe des Feldes).</translation>
    </message>
    <message>
        <source>, and </source>
        <translation>, und </translation>
    </message>
</context>
<context>
    <name>EggShell</name>
    <message>
        <source>The torque on the selected areas cannot be computed from the field around them: they touch an edge of prescribed values (an electrode) that they would have to cross as they turn. Leave a layer of air between them and the edge, or take the change of the energy as the body turns at constant potentials (see the help of the field).</source>
        <translation>Das Drehmoment auf die gewählten Gebiete kann aus dem Feld um sie herum nicht berechnet werden: sie berühren eine Kante mit vorgegebenen Werten (eine Elektrode), die sie beim Drehen überqueren müssten. Lassen Sie eine Luftschicht zwischen ihnen und der Kante, oder nehmen Sie die Änderung der Energie, während sich der Körper bei festen Potentialen dreht (siehe die Hilfe des Feldes).</translation>
    </message>
    <message>
        <source>The force along %1 on the selected areas cannot be computed from the field around them: they touch an edge of prescribed values (an electrode) that they would have to cross as they move along %1. Leave a layer of air between them and the edge, or take the change of the energy as the body moves at constant potentials, F = dW/d%1 (see the help of the field).</source>
        <translation>Die Kraft in Richtung %1 auf die gewählten Gebiete kann aus dem Feld um sie herum nicht berechnet werden: sie berühren eine Kante mit vorgegebenen Werten (eine Elektrode), die sie bei einer Bewegung in Richtung %1 überqueren müssten. Lassen Sie eine Luftschicht zwischen ihnen und der Kante, oder nehmen Sie die Änderung der Energie, während sich der Körper bei festen Potentialen bewegt, F = dW/d%1 (siehe die Hilfe des Feldes).</translation>
    </message>
</context>
<context>
    <name>ElasticityInterface</name>
    <message>
        <source>The Young modulus of label %1 is %2: it must be greater than 0.</source>
        <translation>Der Elastizitätsmodul der Marke %1 ist %2: er muss größer als 0 sein.</translation>
    </message>
    <message>
        <source>The Poisson ratio of label %1 is %2: it must lie between -1 and 0.5 (both excluded).</source>
        <translation>Die Querkontraktionszahl der Marke %1 ist %2: sie muss zwischen -1 und 0,5 liegen (beide ausgeschlossen).</translation>
    </message>
    <message>
        <source>Structural analysis</source>
        <translation>Strukturmechanik</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Fixed - fixed</source>
        <translation>Fest - fest</translation>
    </message>
    <message>
        <source>Fixed - free</source>
        <translation>Fest - frei</translation>
    </message>
    <message>
        <source>Free - fixed</source>
        <translation>Frei - fest</translation>
    </message>
    <message>
        <source>Free - free</source>
        <translation>Frei - frei</translation>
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
        <source>Young modulus</source>
        <translation>Elastizitätsmodul</translation>
    </message>
    <message>
        <source>Poisson ratio</source>
        <translation>Querkontraktionszahl</translation>
    </message>
    <message>
        <source>Force - x</source>
        <translation>Kraft - x</translation>
    </message>
    <message>
        <source>Force - y</source>
        <translation>Kraft - y</translation>
    </message>
    <message>
        <source>Temperature coefficient</source>
        <translation>Wärmeausdehnungskoeffizient</translation>
    </message>
    <message>
        <source>Temperature difference</source>
        <translation>Temperaturdifferenz</translation>
    </message>
    <message>
        <source>Reference temperature</source>
        <translation>Bezugstemperatur</translation>
    </message>
    <message>
        <source>Fixed - x</source>
        <translation>Fest - x</translation>
    </message>
    <message>
        <source>Fixed - y</source>
        <translation>Fest - y</translation>
    </message>
    <message>
        <source>Free - x</source>
        <translation>Frei - x</translation>
    </message>
    <message>
        <source>Free - y</source>
        <translation>Frei - y</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Von Mises stress</source>
        <translation>Vergleichsspannung nach von Mises</translation>
    </message>
    <message>
        <source>Inner force</source>
        <translation>Innere Kraft</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Structural analysis is the determination of the effects of loads on physical structures and their components.    </source>
        <translation>Die Strukturmechanik bestimmt die Wirkung von Lasten auf Tragwerke und ihre Bauteile.</translation>
    </message>
    <message>
        <source>Volume force</source>
        <translation>Volumenkraft</translation>
    </message>
    <message>
        <source>Thermal load</source>
        <translation>Thermische Last</translation>
    </message>
    <message>
        <source>The Poisson ratio of label %1 is %2: the material is nearly incompressible, and elements of polynomial order %3 lock (the displacements come out too small). Use polynomial order %4 or more.</source>
        <translation>Die Querkontraktionszahl der Marke %1 ist %2: das Material ist nahezu inkompressibel, und Elemente des Polynomgrads %3 versteifen (die Verschiebungen werden zu klein). Verwenden Sie den Polynomgrad %4 oder höher.</translation>
    </message>
    <message>
        <source>Elasticity</source>
        <translation>Elastizität</translation>
    </message>
</context>
<context>
    <name>ElectrostaticInterface</name>
    <message>
        <source>Electrostatic field</source>
        <translation>Elektrostatisches Feld</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Fixed voltage</source>
        <translation>Feste Spannung</translation>
    </message>
    <message>
        <source>Surface charge density</source>
        <translation>Flächenladungsdichte</translation>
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
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Permittivity</source>
        <translation>Permittivität</translation>
    </message>
    <message>
        <source>Charge density</source>
        <translation>Ladungsdichte</translation>
    </message>
    <message>
        <source>Scalar potential</source>
        <translation>Skalares Potential</translation>
    </message>
    <message>
        <source>Electric field</source>
        <translation>Elektrische Feldstärke</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Energy density</source>
        <translation>Energiedichte</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Maxwell torque</source>
        <translation>Maxwell-Drehmoment</translation>
    </message>
    <message>
        <source>Maxwell force - x</source>
        <translation>Maxwell-Kraft - x</translation>
    </message>
    <message>
        <source>Maxwell force - y</source>
        <translation>Maxwell-Kraft - y</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Ladung</translation>
    </message>
    <message>
        <source>Electrostatics is the branch of science that deals with the phenomena and properties of stationary or slow-moving (without acceleration) electric charges.</source>
        <translation>Die Elektrostatik ist das Teilgebiet der Physik, das die Erscheinungen und Eigenschaften ruhender oder langsam (ohne Beschleunigung) bewegter elektrischer Ladungen behandelt.</translation>
    </message>
</context>
<context>
    <name>FlowInterface</name>
    <message>
        <source>The flow field&apos;s polynomial order is %1: Taylor-Hood elements take the pressure one order below the velocity and need an order of at least 2.</source>
        <translation>Der Polynomgrad des Strömungsfeldes ist %1: Taylor-Hood-Elemente nehmen den Druck einen Grad unter der Geschwindigkeit und brauchen mindestens den Grad 2.</translation>
    </message>
    <message>
        <source>Incompressible flow</source>
        <translation>Inkompressible Strömung</translation>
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
        <source>Velocity</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Outlet</source>
        <translation>Auslass</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Axial symmetry</source>
        <translation>Achsensymmetrie</translation>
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
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Viscosity</source>
        <translation>Viskosität</translation>
    </message>
    <message>
        <source>Force - x</source>
        <translation>Kraft - x</translation>
    </message>
    <message>
        <source>Force - y</source>
        <translation>Kraft - y</translation>
    </message>
    <message>
        <source>Velocity - x</source>
        <translation>Geschwindigkeit - x</translation>
    </message>
    <message>
        <source>Velocity - y</source>
        <translation>Geschwindigkeit - y</translation>
    </message>
    <message>
        <source>Vorticity</source>
        <translation>Wirbelstärke</translation>
    </message>
    <message>
        <source>Inner force</source>
        <translation>Innere Kraft</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Force X</source>
        <translation>Kraft X</translation>
    </message>
    <message>
        <source>Force Y</source>
        <translation>Kraft Y</translation>
    </message>
    <message>
        <source>Incompressible flow model using Navier-Stokes equations.</source>
        <translation>Modell der inkompressiblen Strömung mit den Navier-Stokes-Gleichungen.</translation>
    </message>
    <message>
        <source>The velocities prescribed on the edges of the flow field let %1 m%2/s more fluid %3 than %4 (the integral of v.n over the boundary; %5 m%2/s pass through it): no incompressible flow meets them. Give the fluid an Outlet or a Pressure boundary, or velocities whose inflow and outflow balance.</source>
        <translation>Die an den Kanten des Strömungsfeldes vorgegebenen Geschwindigkeiten lassen %1 m%2/s mehr Fluid %3 als %4 (das Integral von v.n über den Rand; %5 m%2/s fließen hindurch): keine inkompressible Strömung erfüllt sie. Geben Sie dem Fluid einen Auslass- oder Druckrand oder Geschwindigkeiten, deren Zu- und Abfluss sich ausgleichen.</translation>
    </message>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>The flow field is solved as Stokes flow (linear solver): the inertia rho (v.grad) v is left out, right for slow flow only. Newton&apos;s method or Picard&apos;s iteration solve the Navier-Stokes equations.</source>
        <translation>Das Strömungsfeld wird als Stokes-Strömung gelöst (linearer Löser): die Trägheit rho (v.grad) v bleibt weg, richtig nur für langsame Strömung. Das Newton-Verfahren oder die Picard-Iteration lösen die Navier-Stokes-Gleichungen.</translation>
    </message>
</context>
<context>
    <name>HeatInterface</name>
    <message>
        <source>Solver</source>
        <translation>Löser</translation>
    </message>
    <message>
        <source>Boundary &apos;%1&apos; radiates, and the linear solver takes the radiation linearised at the ambient temperature, 4 sigma eps Tamb^3 (T - Tamb): right only where T stays close to Tamb. Newton&apos;s method solves the radiation sigma eps (T^4 - Tamb^4) itself.</source>
        <translation>Rand &apos;%1&apos; strahlt, und der lineare Löser nimmt die Strahlung an der Umgebungstemperatur linearisiert, 4 sigma eps Tamb^3 (T - Tamb): richtig nur, wo T nahe bei Tamb bleibt. Das Newton-Verfahren löst die Strahlung sigma eps (T^4 - Tamb^4) selbst.</translation>
    </message>
    <message>
        <source>Point [%1, %2] does not lie in any element</source>
        <translation>Der Punkt [%1, %2] liegt in keinem Element</translation>
    </message>
    <message>
        <source>Heat transfer</source>
        <translation>Wärmeübertragung</translation>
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
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Heat flux</source>
        <translation>Wärmestrom</translation>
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
        <source>Thermal conductivity</source>
        <translation>Wärmeleitfähigkeit</translation>
    </message>
    <message>
        <source>Volume heat</source>
        <translation>Wärmequelle</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Specific heat</source>
        <translation>Spezifische Wärmekapazität</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Velocity - x</source>
        <translation>Geschwindigkeit - x</translation>
    </message>
    <message>
        <source>Velocity - y</source>
        <translation>Geschwindigkeit - y</translation>
    </message>
    <message>
        <source>Velocity - angular</source>
        <translation>Geschwindigkeit - Winkel</translation>
    </message>
    <message>
        <source>Heat transfer coefficient</source>
        <translation>Wärmeübergangskoeffizient</translation>
    </message>
    <message>
        <source>Convection - external temperature</source>
        <translation>Konvektion - äußere Temperatur</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissionsgrad</translation>
    </message>
    <message>
        <source>Radiation - ambient temperature</source>
        <translation>Strahlung - Umgebungstemperatur</translation>
    </message>
    <message>
        <source>Temperature (deg.)</source>
        <translation>Temperatur (Grad)</translation>
    </message>
    <message>
        <source>Temperature gradient</source>
        <translation>Temperaturgradient</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Heat transfer is a discipline of thermal engineering that concerns the exchange of thermal energy from one physical system to another. Heat transfer is classified into various mechanisms, such as heat conduction, convection and thermal radiation.</source>
        <translation>Die Wärmeübertragung ist ein Gebiet der Wärmetechnik, das den Austausch thermischer Energie zwischen physikalischen Systemen behandelt. Man unterscheidet verschiedene Mechanismen wie Wärmeleitung, Konvektion und Wärmestrahlung.</translation>
    </message>
</context>
<context>
    <name>Kit</name>
    <message>
        <source>The %1 of label %2 is 0: the field cannot be solved with it.</source>
        <translation>Die Größe %1 der Marke %2 ist 0: das Feld kann damit nicht gelöst werden.</translation>
    </message>
    <message>
        <source>The %1 of boundary &quot;%2&quot; is 0: the field cannot be solved with it.</source>
        <translation>Der Wert %1 der Randbedingung &quot;%2&quot; ist 0: damit kann das Feld nicht gelöst werden.</translation>
    </message>
    <message>
        <source>The module file &apos;%1&apos; does not match its plug-in: the plug-in reads the volume quantities and functions &apos;%2&apos;, the file defines &apos;%3&apos;.</source>
        <translation>Die Moduldatei &apos;%1&apos; passt nicht zu ihrem Plug-in: Das Plug-in liest die Volumengrößen und -funktionen &apos;%2&apos;, die Datei definiert &apos;%3&apos;.</translation>
    </message>
</context>
<context>
    <name>MagneticInterface</name>
    <message>
        <source>Point [%1, %2] does not lie in any element</source>
        <translation>Der Punkt [%1, %2] liegt in keinem Element</translation>
    </message>
    <message>
        <source>Magnetic field</source>
        <translation>Magnetisches Feld</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonisch</translation>
    </message>
    <message>
        <source>Transient</source>
        <translation>Transient</translation>
    </message>
    <message>
        <source>Magnetic potential</source>
        <translation>Magnetisches Potential</translation>
    </message>
    <message>
        <source>Surface current</source>
        <translation>Flächenstrom</translation>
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
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Material properties</source>
        <translation>Materialeigenschaften</translation>
    </message>
    <message>
        <source>Permeability</source>
        <translation>Permeabilität</translation>
    </message>
    <message>
        <source>Electrical conductivity</source>
        <translation>Elektrische Leitfähigkeit</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Current dens. - ext. - real</source>
        <translation>Stromdichte - ext. - real</translation>
    </message>
    <message>
        <source>Current dens. - ext. - imag</source>
        <translation>Stromdichte - ext. - imag</translation>
    </message>
    <message>
        <source>Total current prescribed</source>
        <translation>Gesamtstrom vorgegeben</translation>
    </message>
    <message>
        <source>Total current - real</source>
        <translation>Gesamtstrom - real</translation>
    </message>
    <message>
        <source>Total current - imag</source>
        <translation>Gesamtstrom - imag</translation>
    </message>
    <message>
        <source>Permanent magnet</source>
        <translation>Dauermagnet</translation>
    </message>
    <message>
        <source>Remanent flux density</source>
        <translation>Remanente Flussdichte</translation>
    </message>
    <message>
        <source>Remanent flux density - angle</source>
        <translation>Remanente Flussdichte - Winkel</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Velocity - x</source>
        <translation>Geschwindigkeit - x</translation>
    </message>
    <message>
        <source>Velocity - y</source>
        <translation>Geschwindigkeit - y</translation>
    </message>
    <message>
        <source>Velocity - angular</source>
        <translation>Geschwindigkeit - Winkel</translation>
    </message>
    <message>
        <source>Vector potential - real</source>
        <translation>Vektorpotential - real</translation>
    </message>
    <message>
        <source>Vector potential - imag</source>
        <translation>Vektorpotential - imag</translation>
    </message>
    <message>
        <source>Surface current - real</source>
        <translation>Flächenstrom - real</translation>
    </message>
    <message>
        <source>Surface current - imag</source>
        <translation>Flächenstrom - imag</translation>
    </message>
    <message>
        <source>Vector potential</source>
        <translation>Vektorpotential</translation>
    </message>
    <message>
        <source>Vector potential lines</source>
        <translation>Feldlinien des Vektorpotentials</translation>
    </message>
    <message>
        <source>Vector potential lines - real</source>
        <translation>Feldlinien des Vektorpotentials - real</translation>
    </message>
    <message>
        <source>Vector potential lines - imag</source>
        <translation>Feldlinien des Vektorpotentials - imag</translation>
    </message>
    <message>
        <source>Flux density</source>
        <translation>Flussdichte</translation>
    </message>
    <message>
        <source>Flux density - real</source>
        <translation>Flussdichte - real</translation>
    </message>
    <message>
        <source>Flux density - imag</source>
        <translation>Flussdichte - imag</translation>
    </message>
    <message>
        <source>Magnetic field - real</source>
        <translation>Magnetische Feldstärke - real</translation>
    </message>
    <message>
        <source>Magnetic field - imag</source>
        <translation>Magnetische Feldstärke - imag</translation>
    </message>
    <message>
        <source>Energy density</source>
        <translation>Energiedichte</translation>
    </message>
    <message>
        <source>Conductivity</source>
        <translation>Leitfähigkeit</translation>
    </message>
    <message>
        <source>Current dens. - ext.</source>
        <translation>Stromdichte - ext.</translation>
    </message>
    <message>
        <source>Current dens. - ind. velocity</source>
        <translation>Stromdichte - ind. Bewegung</translation>
    </message>
    <message>
        <source>Current dens. - ind. velocity - real</source>
        <translation>Stromdichte - ind. Bewegung - real</translation>
    </message>
    <message>
        <source>Current dens. - ind. velocity - imag</source>
        <translation>Stromdichte - ind. Bewegung - imag</translation>
    </message>
    <message>
        <source>Current dens. - ind. transform</source>
        <translation>Stromdichte - ind. Transformation</translation>
    </message>
    <message>
        <source>Current dens. - ind. transform - real</source>
        <translation>Stromdichte - ind. Transformation - real</translation>
    </message>
    <message>
        <source>Current dens. - ind. transform - imag</source>
        <translation>Stromdichte - ind. Transformation - imag</translation>
    </message>
    <message>
        <source>Current dens. - total</source>
        <translation>Stromdichte - gesamt</translation>
    </message>
    <message>
        <source>Current dens. - total - real</source>
        <translation>Stromdichte - gesamt - real</translation>
    </message>
    <message>
        <source>Current dens. - total - imag</source>
        <translation>Stromdichte - gesamt - imag</translation>
    </message>
    <message>
        <source>Losses density</source>
        <translation>Verlustdichte</translation>
    </message>
    <message>
        <source>Lorentz force</source>
        <translation>Lorentzkraft</translation>
    </message>
    <message>
        <source>Lorentz torque</source>
        <translation>Lorentz-Drehmoment</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Current - ext. - real</source>
        <translation>Strom - ext. - real</translation>
    </message>
    <message>
        <source>Current - ext. - imag</source>
        <translation>Strom - ext. - imag</translation>
    </message>
    <message>
        <source>Current - ind. transform - real</source>
        <translation>Strom - ind. Transformation - real</translation>
    </message>
    <message>
        <source>Current - ind. transform - imag</source>
        <translation>Strom - ind. Transformation - imag</translation>
    </message>
    <message>
        <source>Current - velocity - real</source>
        <translation>Strom - Bewegung - real</translation>
    </message>
    <message>
        <source>Current - total - real</source>
        <translation>Strom - gesamt - real</translation>
    </message>
    <message>
        <source>Current - total - imag</source>
        <translation>Strom - gesamt - imag</translation>
    </message>
    <message>
        <source>Power losses</source>
        <translation>Verlustleistung</translation>
    </message>
    <message>
        <source>Lorentz force - x</source>
        <translation>Lorentzkraft - x</translation>
    </message>
    <message>
        <source>Lorentz force - y</source>
        <translation>Lorentzkraft - y</translation>
    </message>
    <message>
        <source>Maxwell torque</source>
        <translation>Maxwell-Drehmoment</translation>
    </message>
    <message>
        <source>Maxwell force - x</source>
        <translation>Maxwell-Kraft - x</translation>
    </message>
    <message>
        <source>Maxwell force - y</source>
        <translation>Maxwell-Kraft - y</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Magnetic field ...</source>
        <translation>Magnetisches Feld ...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The relative permeability of label %1 is 0: the field cannot divide by it.</source>
        <translation>Die relative Permeabilität der Marke %1 ist 0: das Feld kann nicht durch sie teilen.</translation>
    </message>
    <message>
        <source>Label %1 has no area: a total current cannot be prescribed in it.</source>
        <translation>Marke %1 hat keine Fläche: ein Gesamtstrom kann in ihr nicht vorgegeben werden.</translation>
    </message>
</context>
<context>
    <name>Rf_teInterface</name>
    <message>
        <source>TE waves</source>
        <translation>TE-Wellen</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonisch</translation>
    </message>
    <message>
        <source>Electric field</source>
        <translation>Elektrische Feldstärke</translation>
    </message>
    <message>
        <source>Magnetic field</source>
        <translation>Magnetische Feldstärke</translation>
    </message>
    <message>
        <source>Surface current</source>
        <translation>Flächenstrom</translation>
    </message>
    <message>
        <source>Impedance boundary condition</source>
        <translation>Impedanzrandbedingung</translation>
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
        <source>Permittivity</source>
        <translation>Permittivität</translation>
    </message>
    <message>
        <source>Permeability</source>
        <translation>Permeabilität</translation>
    </message>
    <message>
        <source>Conductivity</source>
        <translation>Leitfähigkeit</translation>
    </message>
    <message>
        <source>Current dens. - ext. - real</source>
        <translation>Stromdichte - ext. - real</translation>
    </message>
    <message>
        <source>Current dens. - ext. - imag</source>
        <translation>Stromdichte - ext. - imag</translation>
    </message>
    <message>
        <source>Electric field - real</source>
        <translation>Elektrische Feldstärke - real</translation>
    </message>
    <message>
        <source>Time derivative electric field</source>
        <translation>Zeitableitung der elektrischen Feldstärke</translation>
    </message>
    <message>
        <source>Electric field - imag</source>
        <translation>Elektrische Feldstärke - imag</translation>
    </message>
    <message>
        <source>Magnetic field - real</source>
        <translation>Magnetische Feldstärke - real</translation>
    </message>
    <message>
        <source>Magnetic field - imag</source>
        <translation>Magnetische Feldstärke - imag</translation>
    </message>
    <message>
        <source>Surface current - real</source>
        <translation>Flächenstrom - real</translation>
    </message>
    <message>
        <source>Surface current - imag</source>
        <translation>Flächenstrom - imag</translation>
    </message>
    <message>
        <source>Impedance</source>
        <translation>Impedanz</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Elektrische Flussdichte</translation>
    </message>
    <message>
        <source>Displacement - real</source>
        <translation>Elektrische Flussdichte - real</translation>
    </message>
    <message>
        <source>Displacement - imag</source>
        <translation>Elektrische Flussdichte - imag</translation>
    </message>
    <message>
        <source>Current density - real</source>
        <translation>Stromdichte - real</translation>
    </message>
    <message>
        <source>Current density - imag</source>
        <translation>Stromdichte - imag</translation>
    </message>
    <message>
        <source>Flux density</source>
        <translation>Flussdichte</translation>
    </message>
    <message>
        <source>Flux density - real</source>
        <translation>Flussdichte - real</translation>
    </message>
    <message>
        <source>Flux density - imag</source>
        <translation>Flussdichte - imag</translation>
    </message>
    <message>
        <source>Poynting vector</source>
        <translation>Poynting-Vektor</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Solving TE waves in RF field.</source>
        <translation>Lösung von TE-Wellen im Hochfrequenzfeld.</translation>
    </message>
    <message>
        <source>External current density</source>
        <translation>Externe Stromdichte</translation>
    </message>
</context>
<context>
    <name>Rf_tmInterface</name>
    <message>
        <source>TM waves</source>
        <translation>TM-Wellen</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonisch</translation>
    </message>
    <message>
        <source>Magnetic field</source>
        <translation>Magnetische Feldstärke</translation>
    </message>
    <message>
        <source>Electric field</source>
        <translation>Elektrische Feldstärke</translation>
    </message>
    <message>
        <source>Surface current</source>
        <translation>Flächenstrom</translation>
    </message>
    <message>
        <source>Impedance boundary condition</source>
        <translation>Impedanzrandbedingung</translation>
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
        <source>Permittivity</source>
        <translation>Permittivität</translation>
    </message>
    <message>
        <source>Permeability</source>
        <translation>Permeabilität</translation>
    </message>
    <message>
        <source>Conductivity</source>
        <translation>Leitfähigkeit</translation>
    </message>
    <message>
        <source>Current dens. - ext. - real</source>
        <translation>Stromdichte - ext. - real</translation>
    </message>
    <message>
        <source>Current dens. - ext. - imag</source>
        <translation>Stromdichte - ext. - imag</translation>
    </message>
    <message>
        <source>Electric field - real</source>
        <translation>Elektrische Feldstärke - real</translation>
    </message>
    <message>
        <source>Electric field - imag</source>
        <translation>Elektrische Feldstärke - imag</translation>
    </message>
    <message>
        <source>Magnetic field - real</source>
        <translation>Magnetische Feldstärke - real</translation>
    </message>
    <message>
        <source>Magnetic field - imag</source>
        <translation>Magnetische Feldstärke - imag</translation>
    </message>
    <message>
        <source>Surface current - real</source>
        <translation>Flächenstrom - real</translation>
    </message>
    <message>
        <source>Surface current - imag</source>
        <translation>Flächenstrom - imag</translation>
    </message>
    <message>
        <source>Impedance</source>
        <translation>Impedanz</translation>
    </message>
    <message>
        <source>Flux density</source>
        <translation>Flussdichte</translation>
    </message>
    <message>
        <source>Flux density - real</source>
        <translation>Flussdichte - real</translation>
    </message>
    <message>
        <source>Flux density - imag</source>
        <translation>Flussdichte - imag</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Elektrische Flussdichte</translation>
    </message>
    <message>
        <source>Displacement - real</source>
        <translation>Elektrische Flussdichte - real</translation>
    </message>
    <message>
        <source>Displacement - imag</source>
        <translation>Elektrische Flussdichte - imag</translation>
    </message>
    <message>
        <source>Current density - real</source>
        <translation>Stromdichte - real</translation>
    </message>
    <message>
        <source>Current density - imag</source>
        <translation>Stromdichte - imag</translation>
    </message>
    <message>
        <source>Poynting vector</source>
        <translation>Poynting-Vektor</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Solving TM waves in RF field.</source>
        <translation>Lösung von TM-Wellen im Hochfrequenzfeld.</translation>
    </message>
</context>
<context>
    <name>RichardsInterface</name>
    <message>
        <source>the pressure head %1 m at (%2, %3) puts the total head (h + y) out of the range %4 to %5 m that the initial and boundary values keep it in</source>
        <translation>die Druckhöhe %1 m bei (%2, %3) bringt die Gesamthöhe (h + y) aus dem Bereich %4 bis %5 m, in dem die Anfangs- und Randwerte sie halten</translation>
    </message>
    <message>
        <source>Richard&apos;s equation</source>
        <translation>Richards-Gleichung</translation>
    </message>
    <message>
        <source>Steady state</source>
        <translation>Stationär</translation>
    </message>
    <message>
        <source>Transient</source>
        <translation>Instationär</translation>
    </message>
    <message>
        <source>Pressure head</source>
        <translation>Druckhöhe</translation>
    </message>
    <message>
        <source>Darcy velocity</source>
        <translation>Darcy-Geschwindigkeit</translation>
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
        <source>Saturated hydraulic conductivity</source>
        <translation>Gesättigte hydraulische Leitfähigkeit</translation>
    </message>
    <message>
        <source>Van Genuchten&apos;s parameter</source>
        <translation>Van-Genuchten-Parameter</translation>
    </message>
    <message>
        <source>Storativity</source>
        <translation>Speicherkoeffizient</translation>
    </message>
    <message>
        <source>Saturated water content</source>
        <translation>Sättigungswassergehalt</translation>
    </message>
    <message>
        <source>Residual water content</source>
        <translation>Residualwassergehalt</translation>
    </message>
    <message>
        <source>Constitutive relations</source>
        <translation>Konstitutive Beziehungen</translation>
    </message>
    <message>
        <source>van Genuchten</source>
        <translation>van Genuchten</translation>
    </message>
    <message>
        <source>Hydraulic conductivity</source>
        <translation>Hydraulische Leitfähigkeit</translation>
    </message>
    <message>
        <source>Specific moisture capacity</source>
        <translation>Spezifische Feuchtekapazität</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Cross section</source>
        <translation>Querschnitt</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>The Richards equation represents the movement of water in unsaturated soils.</source>
        <translation>Die Richards-Gleichung beschreibt die Bewegung des Wassers in ungesättigten Böden.</translation>
    </message>
    <message>
        <source>The analysis does not use the function %1: its local variable is shown as 0.</source>
        <translation>Die Analyse verwendet die Funktion %1 nicht: ihre lokale Variable wird als 0 angezeigt.</translation>
    </message>
</context>
</TS>
