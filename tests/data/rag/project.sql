-- The project the RAG import tests write into: three wells, parameters with
-- their external keys (one pair KeyNr/KeyNr2), three units and two sampling
-- reasons. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'BR 1', '4711000101', 'Brunnen 1'),
  (2, 'BR 2', '4711000202', 'Brunnen 2'),
  (3, 'GWM 3', '4711000303', 'Messstelle 3');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, StdMethod_ID, KeyNr, KeyNr2) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 1, '005', NULL),
  (2, 'Cl', 'Chlorid', 'mg/l', NULL, '010', 'B'),
  (3, 'Cl gel', 'Chlorid gelöst', 'mg/l', NULL, '010', 'A'),
  (4, 'SO4', 'Sulfat', 'mg/l', 1, '011', NULL),
  (5, 'Fe', 'Eisen', 'mg/l', NULL, '001', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('m', '3', 3),
  ('-', '0', 0);
INSERT INTO AQX_SamplingReasons (ID, Reason, KeyNr) VALUES
  (1, 'Routine', 'A1'),
  (2, 'Sonder', 'A2');
