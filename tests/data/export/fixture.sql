-- A small project for the export tests: two sub-projects, five wells (one in
-- both sub-projects, one in none), five parameters and groundwater, soil and
-- edge-of-range sampling events. Valid on SQLite and PostgreSQL.

INSERT INTO AQX_PROJECTS (ID, Group_ID, Owner_ID, ProjectDescr, ProjectComment) VALUES
  (1, 0, 0, 'Alle Messstellen', 'Projektgruppe'),
  (2, 1, 0, 'Heideweg', 'Vorfeld'),
  (3, 1, 0, 'Kuhlenberg', 'Deponie'),
  (4, 1, 2, 'Privat', 'persönliche Auswahl');

INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, HoeheMP, QArt, QEinheit) VALUES
  (1, 'GW-101', 'SH-0001', 'Brunnen Nord', 12.5, 'W', 'M'),
  (2, 'GW-102', 'SH-0002', 'Brunnen Süd; alt', 10.25, 'W', 'M'),
  (3, 'GW-103', 'SH-0003', 'Pegel Ost', NULL, 'P', 'M'),
  (4, 'GW-104', 'SH-0004', 'Pegel West', 9, 'P', 'M'),
  (5, 'Projects7', 'SH-0005', 'Sonderfall', 8, 'P', 'M');

INSERT INTO AQX_Wells_Projects (Well_ID, Project_ID) VALUES
  (1, 2),
  (2, 2),
  (2, 3),
  (3, 3),
  (4, 4);

INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES
  (1, 'NO3', 'Nitrat', 'N'),
  (2, 'Cl', 'Chlorid', 'N'),
  (3, 'T', 'Temperatur', 'J'),
  (4, 'Fe', 'Eisen', 'N'),
  (5, 'SO4', 'Sulfat', 'N');

INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES
  (10, 1, '2010-05-03 00:00:00', '0'),
  (11, 1, '2010-05-03 14:30:00', '2'),
  (12, 1, '2010-06-01 08:15:00', '0'),
  (13, 2, '2010-05-31 23:59:59', '0'),
  (14, 2, '2010-06-01 00:00:00', '0'),
  (15, 3, '2010-05-01 00:00:00', '0'),
  (16, 3, '2010-04-30 23:59:59', '0');

INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES
  (10, 1, 12.5, 'mg/l', '0', 'N'),
  (10, 2, -0.05, 'mg/l', '0', 'N'),
  (10, 3, -1.5, '°C', '0', 'N'),
  (10, 4, 0, 'µg/l', '1', 'N'),
  (10, 5, 3, 'mg/l', '2', 'N'),
  (11, 1, 99, 'mg/kg', '0', 'N'),
  (12, 1, 11, 'mg/l', '0', 'Y'),
  (12, 2, 20.25, 'mg/l', '0', NULL),
  (12, 4, 0.125, 'mg/l', '0', ''),
  (12, 5, 45, 'mg/l', '0', 'N'),
  (13, 1, 8, 'mg/l', '0', 'N'),
  (14, 1, 7.5, 'mg/l', '0', 'N'),
  (15, 1, 6.25, 'mg/l', '0', 'N'),
  (16, 1, 5, 'mg/l', '0', 'N');

INSERT INTO AQX_Proben (DatumID, Truebung, Farbe, Geruch, Bodensatz, Taste) VALUES
  (10, 'klar; leicht', '', NULL, 'ohne', 'metallisch'),
  (11, 'trüb', 'braun', NULL, NULL, NULL),
  (13, NULL, NULL, NULL, NULL, 'salzig');
