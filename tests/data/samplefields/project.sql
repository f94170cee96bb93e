-- The project the sample-field and unit tests of the imports write into
-- (tests/import/gui/samplefieldsimport_test.cpp): one well, one parameter
-- and the units "mg/l" and "-". UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '4711000001', 'Brunnen 1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StdMethod_ID, DetectLimitWater, KeyNr) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', NULL, NULL, '001');
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('-', '0', 0);
