-- The catalogs of the TEIS 3 export tests: three wells, nine parameters
-- (one allowing negative values), units with one conversion, methods and
-- laboratories. The round trip imports into a project holding only these.
-- UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GW-101', 'SH-0001', 'Brunnen Nord'),
  (2, 'GW-102', 'SH-0002', 'Brunnen Süd'),
  (3, 'GW-103', 'SH-0003', 'Pegel Ost');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1'),
  (2, 'Hausverfahren');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StdMethod_ID, AllowNegative) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', NULL, 'N'),
  (2, 'Cl', 'Chlorid', 'mg/l', NULL, 'N'),
  (3, 'Temp', 'Temperatur', '°C', NULL, 'Y'),
  (4, 'Fe', 'Eisen', 'mg/l', NULL, 'N'),
  (5, 'SO4', 'Sulfat', 'mg/l', NULL, 'N'),
  (6, 'Zn', 'Zink', 'mg/l', NULL, 'N'),
  (7, 'B', 'Bor', 'mg/l', NULL, 'N'),
  (8, 'Mn', 'Mangan', 'mg/l', NULL, 'N'),
  (9, 'pH', 'pH-Wert', '-', NULL, 'N');
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('mg/kg', '3', 1),
  ('°C', '30', 0),
  ('-', '0', 0);
INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('µg/l', 'mg/l', 0.001);
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES
  ('Labor Nord', 'LN'),
  ('Labor Süd', 'LS'),
  ('Fremdlabor', 'FL');
