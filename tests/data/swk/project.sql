-- The project the Stadtwerke Karlsruhe import tests write into: five wells,
-- seven parameters, four units, two methods, two laboratories, two sampling
-- reasons, two quality markers and one groundwater event without its sample
-- row. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '4711000001', 'Rheinaue Nord'),
  (2, 'GWM 2', '4711000002', 'Rheinaue Süd'),
  (3, 'GWM 3', '4711000003', 'Hardtwald'),
  (4, 'GWM 4', '4711000004', 'Durlach'),
  (5, 'GWM 5', '4711000005', 'Mörsch');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1'),
  (4, 'DIN EN 27888');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL),
  (3, 'SO4', 'Sulfat', 'mg/l', 'mg/kg', 1),
  (9, 'pH', 'pH-Wert', '-', '-', NULL),
  (10, 'LF', 'Elektrische Leitfähigkeit', 'µS/cm', 'µS/cm', 4),
  (11, 'B', 'Bor', 'mg/l', 'mg/kg', NULL),
  (12, 'Mg', 'Magnesium', 'mg/l', 'mg/kg', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('µS/cm', '22', 2),
  ('-', '0', 0);
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES
  ('Labor Nord', 'LN'),
  ('Labor Süd', 'LS');
INSERT INTO AQX_SamplingReasons (ID, Reason, KeyNr) VALUES
  (3, 'Routine', 'R'),
  (5, 'Beweissicherung', 'B');
INSERT INTO AQX_ValueMarkers (Marker, MarkerText) VALUES
  ('+', 'geprüft'),
  ('?', 'ungeprüft');
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Depth) VALUES
  (1, 4, '2024-04-03 00:00:05', '0', 0, '+', 0, 0);
