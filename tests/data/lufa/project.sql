-- The project the Lufa import tests write into: seven wells (two sharing a
-- second well number), five parameters, five units, two methods and one
-- groundwater event without its sample row. UTF-8, valid on SQLite and
-- PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 101', '4711000101', 'Heideweg Vorfeld Nord'),
  (2, 'GWM 102', '4711000102', 'Heideweg Vorfeld Süd'),
  (3, 'GWM 201', '4711000201', 'Kuhlenberg Anstrom'),
  (4, 'GWM 202', '4711000202', 'Kuhlenberg Abstrom'),
  (5, 'BR 1', '4711000901', 'Brunnen 1 Wasserwerk'),
  (6, 'DUP 1', '4711000555', 'Doppelt A'),
  (7, 'DUP 2', '4711000555', 'Doppelt B');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1'),
  (4, 'DIN EN 27888');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL),
  (3, 'SO4', 'Sulfat', 'mg/l', 'mg/kg', 1),
  (9, 'pH', 'pH-Wert', '-', '-', NULL),
  (10, 'LF', 'Elektrische Leitfähigkeit', 'µS/cm', 'µS/cm', 4);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('µS/cm', '22', 2),
  ('-', '0', 0),
  ('mg/kg', '61', 6);
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Depth) VALUES
  (1, 4, '2024-04-03 00:00:05', '0', 0, '+', 0, 0);
