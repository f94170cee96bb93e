-- The project the TEIS 3 import tests write into: four wells (two sharing
-- their second number), parameters with standard units and methods, units,
-- methods and laboratories. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '4711000001', 'Rheinaue Nord'),
  (2, 'GWM 2', '4711000002', 'Rheinaue Süd'),
  (3, 'GWM 3', '4711000003', 'Hardtwald'),
  (4, 'GWM 4', '4711000003', 'Durlach');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1 (2009)'),
  (4, 'DIN EN 27888');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID, AllowNegative) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1, 'N'),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL, 'N'),
  (3, 'SO4', 'Sulfat', 'mg/l', 'mg/kg', 1, 'N'),
  (9, 'pH', 'pH-Wert', '-', '-', NULL, 'N'),
  (10, 'LF', 'Elektrische Leitfähigkeit', 'µS/cm', 'µS/cm', 4, 'N'),
  (11, 'B', 'Bor', 'mg/l', 'mg/kg', NULL, 'N'),
  (12, 'Temp', 'Temperatur', '°C', '°C', NULL, 'Y');
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('µS/cm', '22', 2),
  ('°C', '30', 0),
  ('-', '0', 0);
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES
  ('Labor Nord', 'LN'),
  ('Labor Süd', 'LS');
