-- The project the UIS Düsseldorf import tests write into: two wells, the
-- parameters of the laboratory file and of three on-site measurements, and
-- their units. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '4711000001', 'Brunnen Nord'),
  (2, 'GWM 2', '4711000002', 'Brunnen Süd');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL),
  (20, 'TW', 'Wassertemperatur', '°C', '°C', NULL),
  (21, 'RDX', 'Redoxpotential', 'mV', 'mV', NULL),
  (22, 'LF', 'Leitfähigkeit', 'µS/cm', 'µS/cm', NULL),
  (23, 'TL', 'Lufttemperatur', '°C', '°C', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µS/cm', '22', 2),
  ('°C', '30', 3),
  ('mV', '31', 3),
  ('-', '0', 0);
