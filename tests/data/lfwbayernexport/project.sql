-- The project of the LfW Bayern export tests without samples: wells (one
-- without agency key), parameters (one without key, one whose agency unit
-- has no conversion, one allowing negative values), units, a conversion,
-- laboratories and organoleptic terms. The round trip imports into a fresh
-- copy of it. UTF-8, valid on SQLite and PostgreSQL.
INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES
  (1, 'GWM 1', '1130000001', 'Isarauen'),
  (2, 'GWM 2', '1130000002', 'Moosach'),
  (3, 'GWM 3', '1130000003', 'Ohne Schlüssel');
INSERT INTO AQX_AnalyMethods (ID, MethodName) VALUES
  (1, 'DIN EN ISO 10304-1');
INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, AllowNegative, StdMethod_ID) VALUES
  (1, 'NO3', 'Nitrat', 'mg/l', 'N', 1),
  (2, 'Cl', 'Chlorid', 'mg/l', 'N', NULL),
  (3, 'T', 'Temperatur', '°C', 'Y', NULL),
  (4, 'Fe', 'Eisen', 'mg/l', 'N', NULL),
  (5, 'NH4', 'Ammonium', 'mg/l', 'N', NULL),
  (6, 'SO4', 'Sulfat', 'mg/l', 'N', NULL),
  (7, 'pH', 'pH-Wert', '-', 'N', NULL),
  (8, 'B', 'Bor', 'mg/l', 'N', NULL),
  (9, 'Mn', 'Mangan', 'mg/l', 'N', NULL);
INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES
  ('mg/l', '1', 1),
  ('µg/l', '2', 1),
  ('mmol/l', '3', 1),
  ('°C', '4', 0),
  ('-', '0', 0);
INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES
  ('mg/l', 'µg/l', 1000);
INSERT INTO AQX_Labors (Labor, KeyNr) VALUES
  ('Labor Süd', 'LS'),
  ('Labor Nord', 'LN');
INSERT INTO AQX_SampleColor (Color, KeyNr) VALUES ('farblos', '1');
INSERT INTO AQX_SampleTurbidity (Turbidity, KeyNr) VALUES ('klar', '1');
INSERT INTO AQX_SampleSmell (Smell, KeyNr) VALUES ('geruchlos', '1');
