-- The project the Labdüs import tests write into: wells (two sharing a
-- second well number, one named by municipality numbers and well key),
-- level comments, parameters keyed with and without reference temperature,
-- units, a laboratory, a sample type, a device and two methods. UTF-8, valid
-- on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GW-101', '0100/000-1', 'Brunnen Nord'),
  (2, 'GW-102', 'DUP', 'Brunnen Süd'),
  (3, 'GW-103', 'DUP', 'Quelle am Hang'),
  (4, '08150001TW-1', '0815/1', 'Hochbehälter');
INSERT INTO AQX_LevelComments (CommentID, CommentText, KeyNr) VALUES
  (1, 'trocken', '18'),
  (2, 'Notiz', ''),
  (3, 'Pumpe in Betrieb', '05');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN 38405'),
  (2, 'Hausverfahren');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, KeyNr, KeyNr2, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', '1234;20,5', 'N-1', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', '2000;20', 'N-2', NULL),
  (3, 'SO4', 'Sulfat', 'mg/l', '3000', 'N-3', NULL),
  (4, 'O2', 'Sauerstoff', 'mg/l', '4000;10', 'N-4', NULL),
  (5, 'Fe', 'Eisen', 'µg/l', '5000', 'N-5', NULL),
  (6, 'LF', 'Leitfähigkeit', 'µS/cm', '6000', 'N-6', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr) VALUES
  ('mg/l', '10'),
  ('µg/l', '11'),
  ('µS/cm', '20'),
  ('°C', '40'),
  ('-', '0');
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES ('Labor Stuttgart', '4711');
INSERT INTO AQX_SampleType (SampleType, KeyNr) VALUES ('Schöpfprobe', 'S1');
INSERT INTO AQX_Geraete (ProbennahmeGeraet, KeyNr) VALUES ('Unterwasserpumpe', 'P7');
