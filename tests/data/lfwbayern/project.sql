-- The project the LfW Bayern import tests write into: two wells, three
-- parameters, three units. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '1130000001', 'Isarauen'),
  (2, 'GWM 2', '1130000002', 'Moosach');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL),
  (9, 'pH', 'pH-Wert', '-', '-', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('-', '0', 0);
