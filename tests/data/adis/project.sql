-- The project the ADIS import tests write into: four wells (two sharing a
-- second well number, one with a later last sampling date than the file),
-- four parameters, three units and one groundwater event that already holds
-- a chloride value. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, LetzteBeprobung) VALUES
  (1, 'GWM 1', '4711000001', 'Brunnen Nord', '2020-01-01 00:00:00'),
  (2, 'GWM 2', '4711000002', 'Brunnen Süd', NULL),
  (6, 'DUP 1', '4711000555', 'Doppelt A', NULL),
  (7, 'DUP 2', '4711000555', 'Doppelt B', NULL);
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StandardUnitSoil, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'mg/kg', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'mg/kg', NULL),
  (9, 'pH', 'pH-Wert', '-', '-', NULL),
  (10, 'LF', 'Elektrische Leitfähigkeit', 'µS/cm', 'µS/cm', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µS/cm', '22', 2),
  ('-', '0', 0);
INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Depth) VALUES
  (1, 2, '2019-03-01 00:00:00', '0', 0, '+', 0, 0);
INSERT INTO AQX_Proben (DatumID, ProgrammEingegeben) VALUES (1, '-');
INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES
  (1, 2, 10, 'mg/l', '0');
-- Designations are unique here, so a new well named like an existing one is
-- refused by the database.
CREATE UNIQUE INDEX IX_Test_Bezeichnung ON AQX_MSStamm (Bezeichnung);
