-- The project the NiWaDaB import tests write into: four wells, nine
-- parameters (one with a detection limit for water), four units, two
-- methods, one sampling reason and one sampling procedure. UTF-8, valid on
-- SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, Lage) VALUES
  (1, 'BR 1', '4711000101', 'Brunnen 1', 'alte Lage'),
  (2, 'BR 2', '4711000202', 'Brunnen 2', NULL),
  (3, 'GWM 3', '4711000303', 'Messstelle 3', NULL),
  (4, 'DUP 1', '4711000555', 'Doppelt A', NULL),
  (5, 'DUP 2', '4711000555', 'Doppelt B', NULL);
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1'),
  (4, 'DIN EN 27888');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StdMethod_ID, DetectLimitWater) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 1, NULL),
  (2, 'Cl', 'Chlorid', 'mg/l', NULL, NULL),
  (3, 'SO4', 'Sulfat', 'mg/l', 1, 0),
  (4, 'NH4', 'Ammonium', 'mg/l', 4, 0.1),
  (5, 'Fe', 'Eisen', 'mg/l', NULL, NULL),
  (6, 'pH', 'pH-Wert', '-', NULL, NULL),
  (7, 'LF', 'Elektrische Leitfähigkeit', 'µS/cm', 4, NULL),
  (8, 'Mn', 'Mangan', 'mg/l', NULL, NULL),
  (9, 'B', 'Bor', 'mg/l', NULL, NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('µS/cm', '22', 2),
  ('-', '0', 0);
INSERT INTO AQX_SamplingReasons (ID, Reason, KeyNr) VALUES
  (1, 'Routine', 'A1');
INSERT INTO AQX_SampleType (SampleType, KeyNr) VALUES
  ('Schöpfprobe', 'PV1');
