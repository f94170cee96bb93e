-- The project of the NiWaDaB export tests without samples: wells (one with
-- a place name of two words, one without location and designation, one
-- without agency key), parameters (one without key, one without standard
-- unit, one allowing negative values), units and conversions, methods,
-- sampling reasons and a sample type. The round trip imports into a fresh
-- copy of it. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung, Lage) VALUES
  (1, 'BR 1', '4711000101', 'Brunnen 1', 'Hauptstraße 1, 38667 Bad Harzburg'),
  (2, 'BR 2', '4711000202', '', NULL),
  (3, 'GWM 3', '4711000303', 'Ohne Schlüssel', 'Weg 2, 38640 Goslar');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1'),
  (2, 'Hausverfahren');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, AllowNegative, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'N', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'N', NULL),
  (3, 'T', 'Temperatur', '°C', 'y', NULL),
  (4, 'NH4', 'Ammonium', 'mg/l', 'N', NULL),
  (5, 'SO4', 'Sulfat', 'mg/l', 'N', NULL),
  (6, 'Fe', 'Eisen', 'mg/l', 'N', NULL),
  (7, 'pH', 'pH-Wert', '-', 'N', NULL),
  (8, 'B', 'Bor', 'mg/l', 'N', NULL),
  (9, 'Mn', 'Mangan', '', 'N', NULL),
  (10, 'Zn', 'Zink', 'µg/l', 'N', NULL),
  (11, 'Cu', 'Kupfer', 'mg/l', 'N', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('mmol/l', '3', 1),
  ('°C', '4', 0),
  ('-', '0', 0);
INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('mg/l', 'µg/l', 1000),
  ('µg/l', 'mg/l', 0.001);
INSERT INTO AQX_SamplingReasons (ID, Reason, KeyNr) VALUES
  (1, 'Routine', 'A1'),
  (2, 'Sonder', NULL);
INSERT INTO AQX_SampleType (SampleType, KeyNr) VALUES
  ('Schöpfprobe', 'PV1');
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES
  ('LUFA Nord', 'L7');
